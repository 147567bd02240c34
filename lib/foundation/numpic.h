// Numeric pictures: an integer shown through a mask such as "z,zzz,zz9.99", read as a fixed-point
// number with the mask's decimal places. The result always has the mask's width (masks of at
// most 40 characters); a value that does not fit starts with '?'.
#pragma once
#include <cstdint>

namespace korva {

constexpr int PIC_MAX = 40;

// Mask characters: 'z'/'Z' digit or blank, '9' digit or '0', '.' decimal point, ',' thousands
// separator, '-'/'+' sign place at either end of a part; anything else is copied.
// The text lives in a static buffer that the next call overwrites.
const char* pic_long(int64_t value, const char* picture);
const char* pic_int(int16_t value, const char* picture);

}  // namespace korva
