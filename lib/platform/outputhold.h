// Terminal output held while the program works: a refresh keeps a copy of the screen instead of
// writing it, and the copy is written when the program next waits for input, or by a timer thread
// at a deadline counted from the first held refresh, so that screens drawn and replaced within one
// key's work never reach the terminal while a long piece of work still shows its last screen.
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

class output_hold {
public:
    // `write` turns a snapshot into bytes on the terminal; it is always called with the lock held,
    // from the caller's thread or from the timer thread.
    output_hold(std::function<void(const screen_snapshot&)> write, std::chrono::milliseconds delay);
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

    std::function<void(const screen_snapshot&)> write_;
    std::chrono::milliseconds delay_;
    std::mutex mu_;
    std::condition_variable wake_;
    std::thread timer_;
    bool quit_ = false;
    bool held_ = false;
    std::chrono::steady_clock::time_point deadline_;
    screen_snapshot snap_;
};

}  // namespace korva
