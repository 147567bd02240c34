// The header of a dBASE III table, the one part of such a table this system reads or writes:
// the version byte, the date of the last change, the header and record lengths, the 32-byte
// field descriptors and the 0x0D that ends them. The element and table imports read the
// descriptors of any table whose header is laid out as dBASE III's; the table program's export
// writes the header of an empty table (no records). What the descriptors mean as elements or
// fields is left to the imports (import.h) and to the table program's export.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// One field descriptor: the name (up to 10 characters, NUL-padded), the type character
// ('C', 'D', 'L', 'M', 'N' ...), the length and the decimals.
struct dbf_field {
    char name[11];
    char type;
    uint8_t len;
    uint8_t dec;
};

// The size of the header's fixed part and of each descriptor.
constexpr size_t DBF_REC = 32;

// The descriptors of a table: false with a message naming the file (shown) when the bytes are
// not a table of a version with dBASE III's header, are cut short or hold no field.
bool parse_dbf(const uint8_t* p, size_t n, const char* shown, std::vector<dbf_field>& fields,
               std::string& err);
// The same from the file at path; only the header is read, however many records follow it.
bool read_dbf(const char* path, const char* shown, std::vector<dbf_field>& fields,
              std::string& err);

// A value as a one-byte field of the header holds it: below 0 as 0, above 255 as 255.
uint8_t dbf_byte(long v);

// The whole file of an empty table with these descriptors, dated year (four digits), month and
// day: version 0x83 when a field is a memo ('M'), else 0x03; then the descriptors, 0x0D and the
// end-of-file byte 0x1A.
std::string dbf_table_bytes(const std::vector<dbf_field>& fields, int year, int month, int day);

}  // namespace korva
