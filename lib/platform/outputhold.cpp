// The held terminal output and its timer thread. The thread starts with the first hold and ends
// on stop(), so that none runs across a fork or an exec; the snapshot, the deadline and every call
// of the writer are under one mutex.
#include "platform/outputhold.h"

#include <csignal>
#include <pthread.h>
#include <utility>

namespace korva {

namespace {

class steady_source : public hold_clock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void wait_until(std::unique_lock<std::mutex>& g, std::condition_variable& wake,
                    time_point t) override {
        if (t == time_point::max()) {
            wake.wait(g);
        } else {
            wake.wait_until(g, t);
        }
    }
};

}  // namespace

hold_clock& steady_hold_clock() {
    static steady_source clock;
    return clock;
}

output_hold::output_hold(std::function<void(const screen_snapshot&)> write,
                         std::chrono::milliseconds delay, hold_clock& clock)
    : write_(std::move(write)), delay_(delay), clock_(clock) {}

output_hold::~output_hold() {
    {
        std::lock_guard<std::mutex> g(mu_);
        quit_ = true;
        held_ = false;
    }
    wake_.notify_all();
    if (timer_.joinable()) timer_.join();
}

void output_hold::take_locked(const screen_snapshot& s) {
    const cell_spans unwritten = snap_.stored;
    snap_ = s;
    if (held_) snap_.stored.add(unwritten);
}

void output_hold::hold(const screen_snapshot& s) {
    std::unique_lock<std::mutex> g(mu_);
    take_locked(s);
    if (held_) return;  // the deadline counts from the first held refresh
    held_ = true;
    deadline_ = clock_.now() + delay_;
    if (!timer_.joinable()) {
        quit_ = false;
        // The thread starts with every signal blocked, so signals keep going to the program's
        // own thread as before: its handlers and its interrupted waits stay as they were.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        timer_ = std::thread([this] { timer_loop(); });
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    g.unlock();
    wake_.notify_all();
}

void output_hold::release_locked() {
    if (!held_) return;
    held_ = false;
    write_(snap_);
}

void output_hold::release() {
    std::lock_guard<std::mutex> g(mu_);
    release_locked();
}

void output_hold::write_now(const screen_snapshot& s) {
    std::lock_guard<std::mutex> g(mu_);
    if (!held_) {
        write_(s);
        return;
    }
    take_locked(s);
    release_locked();
}

bool output_hold::holding() {
    std::lock_guard<std::mutex> g(mu_);
    return held_;
}

void output_hold::stop() {
    {
        std::lock_guard<std::mutex> g(mu_);
        release_locked();
        quit_ = true;
    }
    wake_.notify_all();
    if (timer_.joinable()) timer_.join();
}

void output_hold::locked(const std::function<void()>& f) {
    std::lock_guard<std::mutex> g(mu_);
    f();
}

void output_hold::timer_loop() {
    std::unique_lock<std::mutex> g(mu_);
    while (!quit_) {
        if (held_ && clock_.now() >= deadline_) {
            release_locked();
            continue;
        }
        clock_.wait_until(g, wake_, held_ ? deadline_ : hold_clock::time_point::max());
    }
}

}  // namespace korva
