// Time stamps and dates: the current local time as the stamp "YYYYMMDDHHNNSS", today as
// "YYMMDD", and texts laid out by a picture of letters (Y year, M month, D day, H hour,
// N minute, S second) converted to and from second counts, with the system's own calendar
// (1 January 1970 00:00:00 counts 86400; every year divisible by 4 is a leap year). The time
// itself comes from the platform clock (platform/clock.h).
#pragma once
#include <cstdint>

namespace korva {

constexpr int STAMP_LEN = 14;

void time_stamp(char* buf);        // at least STAMP_LEN + 1 bytes
const char* today_ymd();           // static buffer
int64_t now_time();                // parse_time of a fresh stamp

// The text's second count by the picture, or 0 after the error box of a bad year, month or day
// ("Invalid Year", "Invalid Month", "Invalid Days"); a bad hour, minute or second shows its box
// and counts as 0. An empty text gives 0 without a message. Two-digit years 00-69 are 2000-2069,
// 70-99 are 1970-1999.
int64_t parse_time(const char* text, const char* picture);

// The count's date and time laid out by the picture (in a buffer that the next call reuses);
// 0 or a negative count gives the empty text.
const char* format_time(int64_t count, const char* picture);

}  // namespace korva
