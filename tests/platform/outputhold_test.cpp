// The held terminal output: a held refresh reaches the writer at the deadline with no further
// call, refreshes within one hold write only the last screen, a wait for input (release) or a
// stop writes what is held at once and only once, and the screen written carries every cell
// stored since the last one written. The hold runs on a clock the test moves, so every time
// below is exact; one case runs on the steady clock, as the terminal does.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/outputhold.h"

namespace korva {
namespace {

using namespace std::chrono_literals;

// A clock that stands still until the test moves it. advance() (after a hold has started the
// timer thread) returns only once the thread has looked at the new time and is waiting again,
// so what it wrote is there to be read.
class test_clock : public hold_clock {
public:
    time_point now() override {
        std::lock_guard<std::mutex> g(mu_);
        return now_;
    }
    void wait_until(std::unique_lock<std::mutex>& g, std::condition_variable& wake, time_point) override {
        {
            std::lock_guard<std::mutex> c(mu_);
            wake_ = &wake;
            ++waits_;
        }
        settled_.notify_all();
        wake.wait(g);
    }
    void advance(output_hold& hold, std::chrono::milliseconds d) {
        int seen = 0;
        std::condition_variable* wake = nullptr;
        hold.locked([&] {  // under the hold's lock, so the thread cannot miss the change
            std::lock_guard<std::mutex> c(mu_);
            now_ += d;
            seen = waits_;
            wake = wake_;
        });
        if (wake) wake->notify_all();  // else the thread has not waited yet: it will see the time
        std::unique_lock<std::mutex> c(mu_);
        settled_.wait(c, [&] { return waits_ > seen; });
    }

private:
    std::mutex mu_;
    std::condition_variable settled_;
    time_point now_{};
    int waits_ = 0;
    std::condition_variable* wake_ = nullptr;
};

screen_snapshot screen(uint16_t first, int stored_row = -1) {
    screen_snapshot s{};
    s.cells[0] = first;
    s.stored.add(stored_row, 0, 1);
    return s;
}

// Each screen written, by its first cell, and the rows it says were stored.
struct written {
    uint16_t first;
    std::vector<int> rows;
};

class OutputHold : public ::testing::Test {
protected:
    test_clock clock;
    std::mutex mu;
    std::vector<written> log;
    output_hold hold{[this](const screen_snapshot& s) {
                         written w{s.cells[0], {}};
                         for (int r = 0; r < VIDEO_ROWS; ++r)
                             if (s.stored.any(r)) w.rows.push_back(r);
                         std::lock_guard<std::mutex> g(mu);
                         log.push_back(w);
                     },
                     50ms, clock};

    size_t count() {
        std::lock_guard<std::mutex> g(mu);
        return log.size();
    }
    uint16_t first(size_t i) {
        std::lock_guard<std::mutex> g(mu);
        return log.at(i).first;
    }
};

TEST_F(OutputHold, HeldRefreshIsWrittenAtTheDeadlineWithNoFurtherCall) {
    hold.hold(screen(0x0741));
    EXPECT_EQ(count(), 0u) << "a refresh while the program works is held, not written";
    clock.advance(hold, 49ms);
    EXPECT_EQ(count(), 0u) << "written before the deadline";
    EXPECT_TRUE(hold.holding());
    clock.advance(hold, 1ms);
    ASSERT_EQ(count(), 1u) << "the held screen never reached the terminal";
    EXPECT_EQ(first(0), 0x0741);
    EXPECT_FALSE(hold.holding());
    // Nothing more is written while nothing more is held.
    clock.advance(hold, 500ms);
    EXPECT_EQ(count(), 1u);
}

TEST_F(OutputHold, RefreshesWithinOneHoldWriteOnlyTheLastScreen) {
    hold.hold(screen(0x0741));
    hold.hold(screen(0x0742));
    hold.hold(screen(0x0743));
    clock.advance(hold, 50ms);
    clock.advance(hold, 500ms);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(first(0), 0x0743);
}

TEST_F(OutputHold, LaterRefreshesDoNotPushTheDeadlineBack) {
    // A program that keeps refreshing still shows its screen within the hold's time.
    uint16_t c = 0x0741;
    for (int i = 0; i < 9; ++i) {
        hold.hold(screen(c++));
        clock.advance(hold, 5ms);
    }
    hold.hold(screen(c));
    EXPECT_EQ(count(), 0u);
    clock.advance(hold, 5ms);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(first(0), c);
    hold.hold(screen(0x0761));  // the next hold counts its own time from here
    clock.advance(hold, 49ms);
    EXPECT_EQ(count(), 1u);
    clock.advance(hold, 1ms);
    EXPECT_EQ(count(), 2u);
}

TEST_F(OutputHold, ReleaseWritesAtOnceAndTheTimerDoesNotWriteAgain) {
    hold.hold(screen(0x0741));
    hold.hold(screen(0x0742));
    hold.release();
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(first(0), 0x0742);
    hold.release();  // nothing held: nothing written
    clock.advance(hold, 500ms);
    EXPECT_EQ(count(), 1u);
}

TEST_F(OutputHold, WriteNowDropsWhatIsHeld) {
    hold.hold(screen(0x0741));
    hold.write_now(screen(0x0742));
    clock.advance(hold, 500ms);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(first(0), 0x0742);
}

TEST_F(OutputHold, StopWritesWhatIsHeldAndAHoldAfterItStartsTheTimerAgain) {
    hold.hold(screen(0x0741));
    hold.stop();
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(first(0), 0x0741);
    hold.stop();  // twice is harmless
    hold.hold(screen(0x0742));
    clock.advance(hold, 50ms);
    ASSERT_EQ(count(), 2u) << "no timer after a stop";
    EXPECT_EQ(first(1), 0x0742);
}

// A screen that replaces one never written brings that one's stored cells with it, whichever
// way it goes out; a screen already written passes on nothing.
TEST_F(OutputHold, TheScreenWrittenCarriesEveryCellStoredSinceTheLastOneWritten) {
    struct step {
        const char* name;
        void (*go)(output_hold&, test_clock&);
        std::vector<int> rows;
    };
    const step steps[] = {
        {"held twice, then released",
         [](output_hold& h, test_clock&) {
             h.hold(screen(1, 3));
             h.hold(screen(2, 7));
             h.release();
         },
         {3, 7}},
        {"held, then written at once",
         [](output_hold& h, test_clock&) {
             h.hold(screen(3, 4));
             h.write_now(screen(4, 9));
         },
         {4, 9}},
        {"held twice, then due",
         [](output_hold& h, test_clock& c) {
             h.hold(screen(5, 1));
             h.hold(screen(6, 2));
             c.advance(h, 50ms);
         },
         {1, 2}},
        {"after a written one",
         [](output_hold& h, test_clock&) {
             h.hold(screen(7, 5));
             h.release();
             h.hold(screen(8, 6));
             h.release();
         },
         {6}},
    };
    for (const step& s : steps) {
        s.go(hold, clock);
        std::lock_guard<std::mutex> g(mu);
        ASSERT_FALSE(log.empty()) << s.name;
        EXPECT_EQ(log.back().rows, s.rows) << s.name;
    }
}

// The terminal's own clock: the thread writes by the steady clock, with no call after the hold.
TEST(OutputHoldSteady, HeldRefreshIsWrittenByTheTimerThread) {
    std::mutex mu;
    std::condition_variable done;
    int writes = 0;
    output_hold hold(
        [&](const screen_snapshot&) {
            {
                std::lock_guard<std::mutex> g(mu);
                ++writes;
            }
            done.notify_all();
        },
        5ms);
    hold.hold(screen(0x0741));
    std::unique_lock<std::mutex> g(mu);
    EXPECT_TRUE(done.wait_for(g, 10s, [&] { return writes == 1; })) << "never written";
}

}  // namespace
}  // namespace korva
