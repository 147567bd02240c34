// Export of a table definition: the field list written as an empty dBASE III table (header and
// one field descriptor per field, no records) with an empty memo file beside it when the table
// has a memo field, or as ASCII delimited text through the element module's export. Both files
// are written whole through the safe save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// One field descriptor as exported.
struct dbf_out {
    char name[11];  // upper case, NUL-padded
    char type;      // 'C', 'N', 'D', 'M'
    uint8_t len;
    uint8_t dec;
};

// The descriptors of the field list (slot 1): live plain fields in list order.
std::vector<dbf_out> dbf_descriptors();
// The whole .dbf file for the descriptors and the date (year as 1900 + the stored byte).
std::string dbf_file_bytes(const std::vector<dbf_out>& fields, int year, int month, int day);
// The empty memo file.
std::string dbt_file_bytes();

// The dialog and the writing; 1 written, 0 not (cancelled, empty list, or reported failure).
int export_dbf();
// Runs the export of the kind: 0 dBASE III, 1 ASCII delimited.
void export_tbl_by(int kind);

void act_export_dbf();
void act_export_asc_fields();

}  // namespace korva
