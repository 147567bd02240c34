/*
 * Checks the program's clock in its two modes: set to a fixed second, where waits are added up
 * instead of slept, and released, where it follows system time. Local time is checked by changing
 * TZ, which is put back afterwards.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <ctime>

namespace korva {
namespace {

TEST(Clock, FixedClockStandsStillUntilReleased) {
    clock_set(1000);
    EXPECT_EQ(clock_now(), 1000);
    EXPECT_EQ(clock_now(), 1000);
    clock_release();
    int64_t now = int64_t(std::time(nullptr));
    // The two clocks are read one after the other, so a small difference is allowed.
    EXPECT_LE(std::llabs(clock_now() - now), 2);
}

TEST(Clock, LocalTimeFollowsTz) {
    const char* old = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer getenv gave.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC0", 1);
    clock_local u = clock_local_time(86400 + 3600 * 14 + 5 * 60 + 9);  // 2 Jan 1970 14:05:09 UTC
    EXPECT_EQ(u.year, 1970);
    EXPECT_EQ(u.month, 1);
    EXPECT_EQ(u.day, 2);
    EXPECT_EQ(u.hour, 14);
    EXPECT_EQ(u.minute, 5);
    EXPECT_EQ(u.second, 9);
    setenv("TZ", "EST5", 1);
    // EST5 is five hours behind UTC, so 14:00 becomes 9:00.
    EXPECT_EQ(clock_local_time(86400 + 3600 * 14).hour, 9);
    // Past 2038: second counts are 64-bit.
    setenv("TZ", "UTC0", 1);
    EXPECT_EQ(clock_local_time(int64_t(4102444800)).year, 2100);
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
}

TEST(ClockWait, AFixedClockCountsTheWaitsAndARealOneSleeps) {
    clock_set(1000);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) clock_wait_ms(10);
    EXPECT_EQ(clock_waited_ms(), 2000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    clock_set(1000);
    EXPECT_EQ(clock_waited_ms(), 0) << "setting the clock starts the count again";
    clock_release();
    const auto t1 = std::chrono::steady_clock::now();
    clock_wait_ms(20);
    EXPECT_GE(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace korva
