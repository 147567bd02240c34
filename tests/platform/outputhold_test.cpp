// The held terminal output: a held refresh reaches the writer by the deadline with no further
// call, refreshes within one hold write only the last screen, and a wait for input (release) or
// a stop writes what is held at once and only once.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/outputhold.h"

namespace korva {
namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// Records each screen written (by its first cell) and when.
struct written_log {
    std::mutex mu;
    std::vector<uint16_t> firsts;
    std::vector<clock_type::time_point> times;
    size_t count() {
        std::lock_guard<std::mutex> g(mu);
        return firsts.size();
    }
    // Waits up to `limit` for n screens to have been written.
    bool wait_for(size_t n, std::chrono::milliseconds limit) {
        const auto end = clock_type::now() + limit;
        while (clock_type::now() < end) {
            if (count() >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return count() >= n;
    }
};

screen_snapshot screen(uint16_t first) {
    screen_snapshot s{};
    s.cells[0] = first;
    return s;
}

class OutputHold : public ::testing::Test {
protected:
    written_log log;
    output_hold hold{[this](const screen_snapshot& s) {
                         std::lock_guard<std::mutex> g(log.mu);
                         log.firsts.push_back(s.cells[0]);
                         log.times.push_back(clock_type::now());
                     },
                     50ms};
};

TEST_F(OutputHold, HeldRefreshIsWrittenByTheDeadlineWithNoFurtherCall) {
    const auto start = clock_type::now();
    hold.hold(screen(0x0741));
    EXPECT_EQ(log.count(), 0u) << "a refresh while the program works is held, not written";
    ASSERT_TRUE(log.wait_for(1, 2000ms)) << "the held screen never reached the terminal";
    const auto after = log.times[0] - start;
    EXPECT_GE(after, 45ms);
    EXPECT_LT(after, 500ms);
    EXPECT_EQ(log.firsts[0], 0x0741);
    EXPECT_FALSE(hold.holding());
    // Nothing more is written while nothing more is held.
    std::this_thread::sleep_for(120ms);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(OutputHold, RefreshesWithinOneHoldWriteOnlyTheLastScreen) {
    hold.hold(screen(0x0741));
    hold.hold(screen(0x0742));
    hold.hold(screen(0x0743));
    ASSERT_TRUE(log.wait_for(1, 2000ms));
    std::this_thread::sleep_for(120ms);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.firsts[0], 0x0743);
}

TEST_F(OutputHold, LaterRefreshesDoNotPushTheDeadlineBack) {
    // A program that keeps refreshing still shows its screen within the hold's time.
    const auto start = clock_type::now();
    uint16_t c = 0x0741;
    while (log.count() == 0 && clock_type::now() - start < 2000ms) {
        hold.hold(screen(c++));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(log.count(), 1u);
    EXPECT_LT(log.times[0] - start, 500ms);
}

TEST_F(OutputHold, ReleaseWritesAtOnceAndTheTimerDoesNotWriteAgain) {
    hold.hold(screen(0x0741));
    hold.hold(screen(0x0742));
    hold.release();
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.firsts[0], 0x0742);
    hold.release();  // nothing held: nothing written
    std::this_thread::sleep_for(120ms);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(OutputHold, WriteNowDropsWhatIsHeld) {
    hold.hold(screen(0x0741));
    hold.write_now(screen(0x0742));
    std::this_thread::sleep_for(120ms);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.firsts[0], 0x0742);
}

TEST_F(OutputHold, StopWritesWhatIsHeldAndAHoldAfterItStartsTheTimerAgain) {
    hold.hold(screen(0x0741));
    hold.stop();
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.firsts[0], 0x0741);
    hold.stop();  // twice is harmless
    hold.hold(screen(0x0742));
    ASSERT_TRUE(log.wait_for(2, 2000ms)) << "no timer after a stop";
    EXPECT_EQ(log.firsts[1], 0x0742);
}

}  // namespace
}  // namespace korva
