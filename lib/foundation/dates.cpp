// Time stamps and dates (see dates.h).
#include "foundation/dates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "platform/clock.h"

namespace korva {

namespace {

// Converts between texts laid out by a picture and second counts, walking the picture letter by
// letter in both directions. Parsing takes digits off the text as the letters ask for them, then
// adds up the days from 1970; formatting takes whole months off the count and prints what is left.
// Both share one month table and one leap rule, so they have to change together. The current time
// enters as a 14-digit stamp and goes through the same parser.
constexpr int month_days[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

int leap(int64_t year) { return year % 4 == 0 ? 1 : 0; }

// Two digits of the text, moving it on; negative when the text ends or holds no digit there.
int two_digits(const char*& t) {
    if (t[0] < '0' || t[0] > '9') return -1;
    if (t[1] < '0' || t[1] > '9') {
        ++t;
        return -1;
    }
    int v = (t[0] - '0') * 10 + (t[1] - '0');
    t += 2;
    return v;
}

int run_of(const char* p, char c) {
    int n = 0;
    while (p[n] == c) ++n;
    return n;
}

// Passes the -1 of a failed read through, so that the year check in parse_time catches it with the
// other bad years.
int year_of_two(int v) { return v < 0 ? -1 : v < 70 ? 2000 + v : 1900 + v; }

char today_buf[15];
std::string format_buf;

}  // namespace

void time_stamp(char* buf) {
    clock_local t = clock_local_time(clock_now());
    char full[64];
    std::snprintf(full, sizeof full, "%04d%02d%02d%02d%02d%02d", t.year % 10000, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::memcpy(buf, full, STAMP_LEN);
    buf[STAMP_LEN] = 0;
}

const char* today_ymd() {
    char stamp[STAMP_LEN + 1];
    time_stamp(stamp);
    // Drops the century: 20240307090530 gives 240307.
    std::memcpy(today_buf, stamp + 2, 6);
    today_buf[6] = 0;
    return today_buf;
}

int64_t now_time() {
    char stamp[STAMP_LEN + 1];
    time_stamp(stamp);
    return parse_time(stamp, "YYYYMMDDHHNNSS");
}

int64_t parse_time(const char* text, const char* picture) {
    if (!text || !*text) return 0;
    int64_t year = 0;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    const char* t = text;
    for (const char* p = picture; *p;) {
        char c = *p;
        if (c == 'Y') {
            int run = run_of(p, 'Y');
            if (run >= 4) {
                int century = two_digits(t);
                int yy = two_digits(t);
                year = century < 0 || yy < 0 ? -1 : century * 100 + yy;
                p += 4;
            } else if (run == 3) {
                // Three letters pass over one leading character: "095" skips the 0 and gives 1995.
                if (*t) ++t;
                year = year_of_two(two_digits(t));
                p += 3;
            } else if (run == 2) {
                year = year_of_two(two_digits(t));
                p += 2;
            } else {
                p += 1;
            }
            if (year < 1970) {
                report_error("Invalid Year");
                return 0;
            }
            continue;
        }
        if (!std::strchr("MDHNS", c)) {
            // Any other picture character moves only the picture on, not the text, so a text to be
            // parsed holds its digits without separators.
            ++p;
            continue;
        }
        p += p[1] == c ? 2 : 1;
        int v = two_digits(t);
        switch (c) {
            case 'M':
                if (v < 1 || v > 12) {
                    report_error("Invalid Month");
                    return 0;
                }
                month = v;
                break;
            // The day waits for the check after the loop, since the picture may name it before the
            // month and year that limit it.
            case 'D': day = v; break;
            case 'H':
                if (v < 0 || v > 23) {
                    report_error("Invalid Hours");
                    v = 0;
                }
                hour = v;
                break;
            case 'N':
                if (v < 0 || v > 59) {
                    report_error("Invalid Minutes");
                    v = 0;
                }
                minute = v;
                break;
            case 'S':
                if (v < 0 || v > 59) {
                    report_error("Invalid Seconds");
                    v = 0;
                }
                second = v;
                break;
        }
    }
    // A failed read left day at -1 and ends here too. Without a year in the picture, year is 0 and
    // passes as a leap year, so 29 February is accepted.
    if (day < 1 || day > month_days[leap(year)][month - 1]) {
        report_error("Invalid Days");
        return 0;
    }
    // The day is added as it stands, not less one. 1 March 1972 takes 730 days for two years, 60
    // for January and February and 1 for the day: 791 days, or 68342400 seconds at midnight.
    int64_t days = 0;
    for (int64_t y = 1970; y < year; ++y) days += 365 + leap(y);
    for (int m = 1; m < month; ++m) days += month_days[leap(year)][m - 1];
    days += day;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

const char* format_time(int64_t count, const char* picture) {
    format_buf.clear();
    if (count <= 0) return format_buf.c_str();
    int64_t days = count / 86400, rest = count % 86400;
    int64_t year = 1970;
    int month = 1;
    // What remains is a day of the month counted from 1, so a remainder equal to the month's
    // length stays in that month. 791 falls to 61 at January 1972, 30 at February and 1 at March.
    while (days > month_days[leap(year)][month - 1]) {
        days -= month_days[leap(year)][month - 1];
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // In the order of the letters in "MDHNS", because a letter's position there is the index used
    // below.
    const int64_t values[] = {month, days, rest / 3600, (rest % 3600) / 60, rest % 60};
    char digits[24];
    for (const char* p = picture; *p;) {
        char c = *p;
        if (c == 'Y') {
            int run = run_of(p, 'Y');
            if (run >= 4) {
                std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(year));
                p += 4;
            } else {
                std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(year % 100));
                p += run;
            }
            format_buf += digits;
            continue;
        }
        const char* letter = std::strchr("MDHNS", c);
        if (!letter || !c) {
            ++p;
            continue;
        }
        p += p[1] == c ? 2 : 1;
        std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(values[letter - "MDHNS"]));
        format_buf += digits;
    }
    return format_buf.c_str();
}

}  // namespace korva
