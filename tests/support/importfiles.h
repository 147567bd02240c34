// Small writers of the import formats that no Debian tool writes: Paradox 3 table headers,
// dBASE index headers and template files, laid out byte for byte as the readers take them.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace korva::test {

inline void put_le16(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The bytes of a writer below as a whole file, through the shared file writer.
inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& b) {
    write_bytes(path, std::string(b.begin(), b.end()));
}

struct px_spec {
    std::string name;
    uint8_t type;  // 1 alpha, 2 date, 3 short, 5 money, 6 number
    uint8_t size;
};

// A Paradox table header: the field count at 33, key fields at 35, version at 57, the (type,
// size) pairs at 88, then after the field name pointers the table name and, 62 bytes past its
// end, the field names.
inline std::vector<uint8_t> paradox_bytes(const std::vector<px_spec>& fields, int keys,
                                          uint8_t version = 3, const std::string& table = "cust.db") {
    const size_t n = fields.size();
    const size_t texts = 88 + 6 * n + 4;
    size_t at = texts + table.size() + 62;
    std::vector<uint8_t> b(at, 0);
    b[33] = static_cast<uint8_t>(n);
    b[35] = static_cast<uint8_t>(keys);
    b[57] = version;
    for (size_t k = 0; k < n; ++k) {
        b[88 + 2 * k] = fields[k].type;
        b[88 + 2 * k + 1] = fields[k].size;
    }
    std::memcpy(b.data() + texts, table.data(), table.size());
    for (const px_spec& f : fields) {
        b.insert(b.end(), f.name.begin(), f.name.end());
        b.push_back(0);
    }
    b.resize(b.size() + 16, 0);
    put_le16(b, 2, static_cast<unsigned>(b.size()));
    return b;
}

// A dBASE index header of 512 bytes: the unique flag at 23, the key expression from 24.
inline std::vector<uint8_t> ndx_bytes(int unique, const std::string& expr) {
    std::vector<uint8_t> b(512, 0);
    b[23] = static_cast<uint8_t>(unique);
    std::memcpy(b.data() + 24, expr.data(), expr.size() < 100 ? expr.size() : 100);
    return b;
}

struct tpl_spec {
    std::string name, desc;
    char type;
    std::string length;  // decimal text
    uint8_t width = 0, decimals = 0;
    char key40 = 0, key41 = 0;  // key markers
};

// A template file: a 72-byte header with the record count (header included) at 4, then one
// 72-byte record per field. count overrides the header's count when not negative.
inline std::vector<uint8_t> tpl_bytes(const std::vector<tpl_spec>& recs, int count = -1) {
    std::vector<uint8_t> b(72 * (recs.size() + 1), 0);
    put_le16(b, 4, count < 0 ? static_cast<unsigned>(recs.size() + 1) : static_cast<unsigned>(count));
    for (size_t k = 0; k < recs.size(); ++k) {
        uint8_t* r = b.data() + 72 * (k + 1);
        const tpl_spec& s = recs[k];
        std::memcpy(r, s.name.data(), s.name.size() < 10 ? s.name.size() : 10);
        std::memcpy(r + 10, s.desc.data(), s.desc.size() < 30 ? s.desc.size() : 30);
        r[40] = static_cast<uint8_t>(s.key40);
        r[41] = static_cast<uint8_t>(s.key41);
        r[42] = static_cast<uint8_t>(s.type);
        std::memcpy(r + 43, s.length.data(), s.length.size() < 12 ? s.length.size() : 12);
        r[56] = s.width;
        r[57] = s.decimals;
    }
    return b;
}

}  // namespace korva::test
