// The system's one time source, in whole seconds: the real clock, or a time that tests (and the
// KORVA_CLOCK environment variable, for end-to-end runs) fix. Local time goes through the C
// library's time-zone handling (TZ). Formatting dates is left to the modules above.
#pragma once
#include <cstdint>

namespace korva {

// Seconds since 1 January 1970 UTC.
int64_t clock_now();

// Fixes the clock at t (it then stands still until set again); clock_release returns to the
// real clock. At start the clock is fixed when KORVA_CLOCK holds a decimal second count.
void clock_set(int64_t t);
void clock_release();

// Waits ms milliseconds (a device that is not ready yet). While the clock is fixed the wait
// takes no real time: it is only counted, and clock_waited_ms tells how long the waits since the
// clock was fixed would have taken.
void clock_wait_ms(int ms);
int64_t clock_waited_ms();

// Local calendar time of a second count.
struct clock_local {
    int year = 1970;   // e.g. 2024
    int month = 1;     // 1-12
    int day = 1;       // 1-31
    int hour = 0, minute = 0, second = 0;
};
clock_local clock_local_time(int64_t t);

}  // namespace korva
