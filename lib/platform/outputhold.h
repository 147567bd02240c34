// Terminal output held while the program works: a refresh keeps a copy of the screen instead of
// writing it, and the copy is written when the program next waits for input, or by a timer thread
// at a deadline counted from the first held refresh, so that screens drawn and replaced within one
// key's work never reach the terminal while a long piece of work still shows its last screen.
// When the program writes and waits is terminal.cpp's; the time comes from a clock it is given.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/machine.h"

namespace korva {

// The screen as one refresh left it: the cells, the adapter, the cursor, and the cells stored
// since the snapshot before it.
struct screen_snapshot {
    uint16_t cells[VIDEO_ROWS * VIDEO_COLS];
    bool mono = false;
    bool cursor_visible = false;
    int cursor_row = 0, cursor_col = 0;
    cell_spans stored;
};

// The hold's time: the steady clock, or in tests one that stands still until the test moves it.
// The timer thread reads the time and waits for the deadline only through it.
class hold_clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~hold_clock() = default;
    virtual time_point now() = 0;
    // Called with g locked, as a condition variable's wait: returns when `wake` is notified or,
    // at the latest, at t (never, for time_point::max()).
    virtual void wait_until(std::unique_lock<std::mutex>& g, std::condition_variable& wake,
                            time_point t) = 0;
};
hold_clock& steady_hold_clock();

class output_hold {
public:
    // `write` turns a snapshot into bytes on the terminal; it is always called with the lock held,
    // from the caller's thread or from the timer thread.
    output_hold(std::function<void(const screen_snapshot&)> write, std::chrono::milliseconds delay,
                hold_clock& clock = steady_hold_clock());
    ~output_hold();  // ends the timer thread without writing
    output_hold(const output_hold&) = delete;
    output_hold& operator=(const output_hold&) = delete;

    // A snapshot that replaces one never written takes in its stored cells, so that the writer
    // always gets every cell stored since the last screen it wrote.
    void hold(const screen_snapshot& s);       // keeps s, replacing what was held
    void release();                            // writes what is held now, if anything
    void write_now(const screen_snapshot& s);  // drops what is held and writes s
    void stop();                               // release, then end the timer thread
    bool holding();
    // Runs f under the lock that every terminal write takes.
    void locked(const std::function<void()>& f);

private:
    void timer_loop();
    void release_locked();
    // s replaces the snapshot; one still held passes on the cells it had stored.
    void take_locked(const screen_snapshot& s);

    std::function<void(const screen_snapshot&)> write_;
    std::chrono::milliseconds delay_;
    hold_clock& clock_;
    std::mutex mu_;
    std::condition_variable wake_;
    std::thread timer_;
    bool quit_ = false;
    bool held_ = false;
    hold_clock::time_point deadline_;
    screen_snapshot snap_;
};

}  // namespace korva
