// The dBASE III header read and written through one layout: the reader checks every offset
// against the bytes at hand, the writer composes the whole file for the caller to save.
#include "fieldsmith/elements/dbf.h"

#include <cstdio>
#include <cstring>

#include "fieldsmith/elements/readers.h"
#include "foundation/bytes.h"

namespace korva {

namespace {

// The version bytes of the tables whose header and 32-byte field descriptors are dBASE III's:
// dBASE III with and without memo, dBASE IV and FoxPro 2.
constexpr uint8_t dbf_versions[] = {0x03, 0x83, 0x04, 0x8B, 0x8E, 0x43, 0x63, 0xCB, 0xF5};
constexpr uint8_t DBF_PLAIN = 0x03, DBF_MEMO = 0x83;

// The header: the version, the date (years since 1900, month, day), the record count (an
// exported table has none), the header length, the record length.
constexpr size_t VERSION_AT = 0, DATE_AT = 1, HEADER_LEN_AT = 8, RECORD_LEN_AT = 10;
// A descriptor: the name, the type character, the length, the decimals.
constexpr size_t NAME_AT = 0, NAME_W = 10, TYPE_AT = 11, LEN_AT = 16, DEC_AT = 17;
// The byte after the last descriptor, and the end-of-file byte that an empty table ends with.
constexpr uint8_t HEADER_END = 0x0D, FILE_END = 0x1A;

dbf_field get_descriptor(const uint8_t* d) {
    dbf_field f{};
    const std::string name = text_of(d + NAME_AT, NAME_W);
    std::memcpy(f.name, name.data(), name.size());
    f.type = static_cast<char>(d[TYPE_AT]);
    f.len = d[LEN_AT];
    f.dec = d[DEC_AT];
    return f;
}

void put_descriptor(uint8_t* d, const dbf_field& f) {
    std::memcpy(d + NAME_AT, f.name, NAME_W);
    d[TYPE_AT] = static_cast<uint8_t>(f.type);
    d[LEN_AT] = f.len;
    d[DEC_AT] = f.dec;
}

}  // namespace

uint8_t dbf_byte(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

bool parse_dbf(const uint8_t* p, size_t n, const char* shown, std::vector<dbf_field>& fields,
               std::string& err) {
    fields.clear();
    if (n == 0) return refuse_file(err, FILE_NO_FIELDS, shown);
    bool known = false;
    for (uint8_t v : dbf_versions) known = known || v == p[VERSION_AT];
    if (!known) {
        char what[64];
        std::snprintf(what, sizeof what, "(its version byte is %02Xh)", p[VERSION_AT]);
        refuse_file(err, "File %s is not a dBASE III table\n", shown);
        err += what;
        return false;
    }
    if (n < DBF_REC) return refuse_file(err, FILE_CUT_SHORT, shown);
    const size_t hdrlen = get16(p + HEADER_LEN_AT);
    if (hdrlen > n) return refuse_file(err, FILE_CUT_SHORT, shown);
    const size_t count = hdrlen / DBF_REC >= 1 ? hdrlen / DBF_REC - 1 : 0;
    for (size_t k = 1; k <= count; ++k) {
        const uint8_t* d = p + DBF_REC * k;
        if (DBF_REC * (k + 1) > n) {
            // The end of the header can be the descriptor area's last byte.
            if (DBF_REC * k < n && d[0] == HEADER_END) break;
            fields.clear();
            return refuse_file(err, FILE_CUT_SHORT, shown);
        }
        // Versions that count more bytes in the header end their descriptors early.
        if (d[0] == HEADER_END) break;
        fields.push_back(get_descriptor(d));
    }
    if (fields.empty()) return refuse_file(err, FILE_NO_FIELDS, shown);
    return true;
}

bool read_dbf(const char* path, const char* shown, std::vector<dbf_field>& fields,
              std::string& err) {
    std::vector<uint8_t> b;
    if (!read_import_file(path, shown, b, err, HEADER_MAX)) return false;
    return parse_dbf(b.data(), b.size(), shown, fields, err);
}

std::string dbf_table_bytes(const std::vector<dbf_field>& fields, int year, int month, int day) {
    const size_t n = fields.size();
    std::string out((n + 1) * DBF_REC + 2, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    bool memo = false;
    unsigned reclen = 1;  // the deletion mark of each record
    for (const dbf_field& f : fields) {
        memo = memo || f.type == 'M';
        reclen += f.len;
    }
    p[VERSION_AT] = memo ? DBF_MEMO : DBF_PLAIN;
    p[DATE_AT] = dbf_byte(year - 1900);
    p[DATE_AT + 1] = dbf_byte(month);
    p[DATE_AT + 2] = dbf_byte(day);
    put16(p + HEADER_LEN_AT, static_cast<uint16_t>((n + 1) * DBF_REC + 1));
    put16(p + RECORD_LEN_AT, static_cast<uint16_t>(reclen));
    for (size_t k = 0; k < n; ++k) put_descriptor(p + (k + 1) * DBF_REC, fields[k]);
    p[(n + 1) * DBF_REC] = HEADER_END;
    p[(n + 1) * DBF_REC + 1] = FILE_END;
    return out;
}

}  // namespace korva
