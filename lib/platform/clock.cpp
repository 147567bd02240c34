// The clock of clock.h: time(), a fixed value, nanosleep for waits, and localtime_r for the
// local calendar.
#include "platform/clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace korva {

namespace {

// One shared state, built on first use, decides whether time is real or fixed. While it is fixed,
// clock_now returns the stored second and clock_wait_ms adds to a counter instead of sleeping.
// Calendar conversion does not touch that state.
struct fixed_clock {
    bool fixed = false;
    int64_t at = 0;
    int64_t waited_ms = 0;
    fixed_clock() {
        const char* env = std::getenv("KORVA_CLOCK");
        if (!env || !*env) return;
        char* end = nullptr;
        long long v = std::strtoll(env, &end, 10);
        // A value such as 12x stops at the x and leaves the real clock running.
        if (*end == 0) {
            fixed = true;
            at = v;
        }
    }
};

fixed_clock& the_clock() {
    static fixed_clock c;
    return c;
}

}  // namespace

int64_t clock_now() {
    fixed_clock& c = the_clock();
    return c.fixed ? c.at : int64_t(std::time(nullptr));
}

void clock_set(int64_t t) {
    the_clock().fixed = true;
    the_clock().at = t;
    the_clock().waited_ms = 0;
}

void clock_wait_ms(int ms) {
    if (ms <= 0) return;
    fixed_clock& c = the_clock();
    if (c.fixed) {
        c.waited_ms += ms;
        return;
    }
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    // nanosleep stores the unslept remainder in ts, so after a signal only the rest is waited.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int64_t clock_waited_ms() { return the_clock().waited_ms; }

// The wait count stays readable until the next clock_set.
void clock_release() { the_clock().fixed = false; }

clock_local clock_local_time(int64_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm tm {};
    clock_local r;
    // localtime_r need not read TZ itself.
    tzset();
    if (!localtime_r(&tt, &tm)) return r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    return r;
}

}  // namespace korva
