// The mouse driver (interrupt 33h) over a queue of pointer states. The backends queue the states
// as they arrive (SGR reports from the terminal, mem_push_mouse in tests); each state query hands
// out the next queued state, so a press and release between two queries are both seen. Which
// button is primary, and what a click means, is left to the screen library.
#include <deque>

#include "platform/bios.h"
#include "platform/machine.h"

namespace korva {

namespace {

constexpr int MAX_X = VIDEO_COLS * 8 - 1, MAX_Y = VIDEO_ROWS * 8 - 1;

struct pointer_state {
    int buttons = 0, x = 0, y = 0;
};

struct release_data {
    int count = 0, x = 0, y = 0;
};

struct driver {
    std::deque<pointer_state> queue;
    pointer_state now{0, VIDEO_COLS * 4, VIDEO_ROWS * 4};  // what the last query saw
    release_data releases[3];                               // left, right, middle
    int counter = -1;                                       // show/hide: 0 shows
    // Whether the next query may answer at once with nothing new; a second query in a row with
    // nothing new waits for input, so polling loops block instead of spinning.
    bool fresh = true;
} drv;

constexpr int button_bits[3] = {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE};

int clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// Makes s the current state, counting the buttons it lets go.
void advance(const pointer_state& s) {
    for (int b = 0; b < 3; ++b)
        if ((drv.now.buttons & button_bits[b]) && !(s.buttons & button_bits[b]))
            drv.releases[b] = {drv.releases[b].count + 1, s.x, s.y};
    drv.now = s;
}

// A reset forgets the counters and centres the pointer but keeps queued states: no click is lost.
void reset(regs& r) {
    std::deque<pointer_state> kept;
    kept.swap(drv.queue);
    drv = driver{};
    drv.queue.swap(kept);
    r.ax = 0xFFFF;
    r.bx = 2;
}

void show(regs&) {
    if (drv.counter < 0) ++drv.counter;
}

void hide(regs&) { --drv.counter; }

void state(regs& r) {
    if (drv.queue.empty() && !drv.fresh) console_wait();
    if (!drv.queue.empty()) {
        advance(drv.queue.front());
        drv.queue.pop_front();
        drv.fresh = true;
    } else {
        drv.fresh = false;
    }
    r.bx = uint16_t(drv.now.buttons);
    r.cx = uint16_t(drv.now.x);
    r.dx = uint16_t(drv.now.y);
}

void set_position(regs& r) {
    drv.now.x = clamp(int16_t(r.cx), MAX_X);
    drv.now.y = clamp(int16_t(r.dx), MAX_Y);
    drv.fresh = true;
}

void release(regs& r) {
    const int b = r.bx < 3 ? r.bx : 0;
    r.ax = uint16_t(drv.now.buttons);
    r.bx = uint16_t(drv.releases[b].count);
    r.cx = uint16_t(drv.releases[b].x);
    r.dx = uint16_t(drv.releases[b].y);
    drv.releases[b].count = 0;
}

struct int33_function {
    uint16_t ax;
    void (*run)(regs&);
};
constexpr int33_function int33_functions[] = {
    {0x00, reset}, {0x21, reset},        {0x01, show},    {0x02, hide},
    {0x03, state}, {0x04, set_position}, {0x06, release},
};

}  // namespace

void mouse_queue_push(int buttons, int x, int y) {
    drv.queue.push_back({buttons & 7, clamp(x, MAX_X), clamp(y, MAX_Y)});
}

bool mouse_queue_empty() { return drv.queue.empty(); }

void mouse_driver_clear() { drv = driver{}; }

int mouse_counter() { return drv.counter; }
int driver_buttons() { return drv.now.buttons; }

void int33(regs& r) {
    console_open();
    for (const auto& f : int33_functions)
        if (f.ax == r.ax) {
            f.run(r);
            return;
        }
}

}  // namespace korva
