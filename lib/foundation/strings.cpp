// String and fixed-width field routines shared by every record layout and display.
#include "foundation/strings.h"

#include <cstring>

namespace korva {

// Edits NUL-terminated text in place and moves it to and from fixed-width fields. len_max sets the
// bound for pad_field and copy_max, which is why they accept a null source and read no further
// than the width given. clean_str chains the trimming and upper-casing routines according to its
// flags.
char* trim_lead(char* s) {
    size_t i = 0;
    while (s[i] == ' ') ++i;
    // The areas overlap, hence memmove, and the + 1 brings the terminator along: two blanks before
    // "ab" move 3 bytes down by 2.
    if (i) memmove(s, s + i, strlen(s + i) + 1);
    return s;
}

char* trim_trail(char* s) {
    size_t n = strlen(s);
    while (n && s[n - 1] == ' ') --n;
    s[n] = '\0';
    return s;
}

char* upper_str(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

std::string upper_text(const char* s) {
    std::string u = s ? s : "";
    upper_str(u.data());
    return u;
}

char* lower_str(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

char* clean_str(char* s, int flags) {
    if (flags & CLEAN_LEAD) trim_lead(s);
    if (flags & CLEAN_TRAIL) trim_trail(s);
    if (flags & CLEAN_UPPER) upper_str(s);
    return s;
}

char* pad_field(char* dest, const char* src, uint16_t w) {
    size_t n = len_max(src, w);
    // A field of 5 bytes takes "AB" as 2 bytes followed by 3 NULs.
    if (n) memcpy(dest, src, n);
    memset(dest + n, 0, w - n);
    return dest + w;
}

uint8_t* pad_field(uint8_t* dest, const char* src, uint16_t w) {
    return reinterpret_cast<uint8_t*>(pad_field(reinterpret_cast<char*>(dest), src, w));
}

char* copy_max(char* dest, const char* src, size_t n) {
    size_t k = len_max(src, n);
    if (k) memcpy(dest, src, k);
    dest[k] = '\0';
    return dest;
}

char* copy_max(char* dest, const uint8_t* field, size_t w) {
    return copy_max(dest, reinterpret_cast<const char*>(field), w);
}

size_t len_max(const char* s, size_t n) {
    if (!s) return 0;
    // The count is tested before the byte, so a full field without a terminator is not read past
    // its end.
    size_t k = 0;
    while (k < n && s[k]) ++k;
    return k;
}

int mask_digits(const char* mask) {
    int n = 0;
    // The point counts as a place too: "zz9.99" gives 6.
    for (const char* p = mask; p && *p; ++p)
        if (strchr("zZ9.$", *p)) ++n;
    return n;
}

const char* repeat_char(char c, int n) {
    static char buf[81];
    if (n < 0) n = 0;
    if (n > 80) n = 80;
    memset(buf, c, static_cast<size_t>(n));
    buf[n] = '\0';
    return buf;
}

}  // namespace korva
