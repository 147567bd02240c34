// The choice of backend behind the BIOS calls, and the memory backend that unit tests drive: it
// holds the same video memory and queues as the terminal, takes its input from mem_push_key and
// mem_push_mouse and reads cells back. The terminal itself is terminal.cpp's.
#include <cstdlib>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/terminal.h"

namespace korva {

namespace {

// What a console does for the BIOS calls: a display and an input source. Each backend fills one
// row; the calls above go through the current one. A null entry does nothing.
struct console_ops {
    void (*open)();
    void (*gather)();   // input that has arrived, without waiting
    void (*wait)();     // flush, then block until a key or a mouse state is queued
    void (*flush)();
    void (*suspend)();
    void (*resume)();
    void (*handoff)();
};

bool memory_ready = false;

void memory_open() {
    if (!memory_ready) mem_reset(3);
}

[[noreturn]] void memory_wait() {
    static const char msg[] = "memory backend: no input left\n";
    if (write(STDERR_FILENO, msg, sizeof msg - 1) < 0) {
        // nothing more can be done about a closed error stream
    }
    std::exit(1);
}

constexpr console_ops terminal_ops = {terminal_open,    terminal_gather, terminal_wait,
                                      terminal_flush,   terminal_suspend, terminal_resume,
                                      terminal_handoff};
constexpr console_ops memory_ops = {memory_open, nullptr, memory_wait, nullptr,
                                    nullptr,     nullptr, nullptr};

backend current = backend::terminal;
const console_ops* ops = &terminal_ops;

void call(void (*op)()) {
    if (op) op();
}

}  // namespace

void console_use(backend b) {
    current = b;
    ops = b == backend::terminal ? &terminal_ops : &memory_ops;
}
backend console_backend() { return current; }

void console_open() { call(ops->open); }
void console_gather() { call(ops->gather); }
void console_wait() { call(ops->wait); }
void console_flush() { call(ops->flush); }
// The terminal is given back whichever backend is current: a program that used it and then
// switched (or a signal) still leaves it as it was found.
void console_restore() { terminal_restore(); }
void console_suspend() { call(ops->suspend); }
void console_resume() { call(ops->resume); }
void console_handoff() { call(ops->handoff); }

void mem_reset(int mode) {
    console_use(backend::memory);
    memory_ready = true;
    video_reset(mode == 7 ? 7 : 3);
    key_queue_clear();
    mouse_driver_clear();
}

void mem_push_key(uint16_t bios_key) { key_queue_push(bios_key); }

void mem_push_mouse(int buttons, int x, int y) { mouse_queue_push(buttons, x, y); }

uint16_t mem_cell(int row, int col) {
    if (row < 0 || row >= VIDEO_ROWS || col < 0 || col >= VIDEO_COLS) return 0;
    return shown_cells()[row * VIDEO_COLS + col];
}

int mem_cursor_row() { return video.cursor_row; }
int mem_cursor_col() { return video.cursor_col; }
uint16_t mem_cursor_shape() { return video.cursor_shape; }
bool mem_mouse_shown() { return mouse_counter() == 0; }

}  // namespace korva
