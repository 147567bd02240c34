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
backend current = backend::terminal;
bool memory_ready = false;
}  // namespace

void console_use(backend b) { current = b; }
backend console_backend() { return current; }

void console_open() {
    if (current == backend::terminal) {
        terminal_open();
    } else if (!memory_ready) {
        mem_reset(3);
    }
}

void console_gather() {
    if (current == backend::terminal) terminal_gather();
}

void console_wait() {
    if (current == backend::terminal) {
        terminal_wait();
        return;
    }
    static const char msg[] = "memory backend: no input left\n";
    if (write(STDERR_FILENO, msg, sizeof msg - 1) < 0) {
        // nothing more can be done about a closed error stream
    }
    std::exit(1);
}

void console_flush() {
    if (current == backend::terminal) terminal_flush();
}

void console_restore() { terminal_restore(); }

void console_suspend() {
    if (current == backend::terminal) terminal_suspend();
}

void console_resume() {
    if (current == backend::terminal) terminal_resume();
}

void console_handoff() {
    if (current == backend::terminal) terminal_handoff();
}

void mem_reset(int mode) {
    current = backend::memory;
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
