// Export of a table definition: the field list written as an empty dBASE III table (header and
// one field descriptor per field, no records) with an empty memo file beside it when the table
// has a memo field, or as ASCII delimited text through the element module's export. Both files
// are written whole through the safe save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fieldsmith/elements/dbf.h"

namespace korva {

// The descriptors of the field list (slot 1): live plain fields in list order, each name in
// upper case and the type one of 'C', 'N', 'D' and 'M'. The file is dbf_table_bytes (dbf.h).
std::vector<dbf_field> dbf_descriptors();
// The empty memo file.
std::string dbt_file_bytes();

// The dialog and the writing; 1 written, 0 not (cancelled, empty list, or reported failure).
int export_dbf();
// Runs the export of the kind: 0 dBASE III, 1 ASCII delimited.
void export_tbl_by(int kind);

void act_export_dbf();
void act_export_asc_fields();

}  // namespace korva
