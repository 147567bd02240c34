// One record of an element file as the element program stores it, composed byte by byte for tests
// that set up a user's files without the record layer: 138 bytes of NUL-padded texts (name 11,
// description 31, type 1, length 4, mask 81), the id little-endian at 132 and the deletion mark
// at 136.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace korva::test {

constexpr size_t ELT_RECORD = 138;

inline std::string element_record(const std::string& name, const std::string& desc, char type,
                                  const std::string& length, const std::string& mask, int32_t id,
                                  bool deleted = false) {
    std::string r(ELT_RECORD, '\0');
    auto text = [&r](size_t at, size_t width, const std::string& t) {
        std::memcpy(&r[at], t.data(), std::min(t.size(), width - 1));
    };
    text(0, 11, name);
    text(11, 31, desc);
    r[42] = type;
    text(43, 4, length);
    text(47, 81, mask);
    for (int i = 0; i < 4; ++i) r[132 + i] = char(uint32_t(id) >> (8 * i) & 0xFF);
    r[136] = deleted ? 1 : 0;
    return r;
}

// Elements as a test lists them, each given its place in the file (from 1) as its id.
struct element_text {
    const char* name;
    const char* desc;
    char type;
    const char* len;
    std::string mask;
    bool deleted = false;
};
inline std::string element_records(const std::vector<element_text>& elts) {
    std::string bytes;
    int32_t id = 1;
    for (const element_text& e : elts) bytes += element_record(e.name, e.desc, e.type, e.len, e.mask, id++, e.deleted);
    return bytes;
}

}  // namespace korva::test
