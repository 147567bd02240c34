// Routines on NUL-terminated strings and on the fixed-width character fields of records:
// blank trimming, ASCII case changes (the upper half of code page 437 is left alone), NUL-padded
// fields and bounded copies. Record layouts themselves belong to the modules that own the records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace korva {

// Flag bits of clean_str, applied in this order.
constexpr int CLEAN_LEAD = 1;
constexpr int CLEAN_TRAIL = 2;
constexpr int CLEAN_UPPER = 4;

char* clean_str(char* s, int flags);
char* trim_lead(char* s);   // leading blanks (32 only), in place
char* trim_trail(char* s);  // trailing blanks (32 only), in place
char* upper_str(char* s);   // a-z to A-Z, in place
inline int upper_char(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }  // a-z only
std::string upper_text(const char* s);  // an upper-cased copy (null = empty)
char* lower_str(char* s);   // A-Z to a-z, in place

// Copies src (null = empty) into a field of w bytes, NUL-filling the rest; a text of w or more
// characters fills the field without terminator. Returns dest + w.
char* pad_field(char* dest, const char* src, uint16_t w);
uint8_t* pad_field(uint8_t* dest, const char* src, uint16_t w);

// At most n characters of src (null = empty) and a NUL; dest needs n + 1 bytes.
char* copy_max(char* dest, const char* src, size_t n);
// Reads a field of w bytes back as a string: at most w characters; dest needs w + 1 bytes.
char* copy_max(char* dest, const uint8_t* field, size_t w);
size_t len_max(const char* s, size_t n);  // strlen counting at most n; 0 for null

// The digit places of a numeric picture: 'z', 'Z', '9', '.', '$'.
int mask_digits(const char* mask);

// n copies of c (n limited to 0..80) in a static buffer that the next call overwrites.
const char* repeat_char(char c, int n);

}  // namespace korva
