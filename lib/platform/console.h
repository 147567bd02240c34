// The console behind the BIOS calls of bios.h: a real terminal, or memory for unit tests.
// Every way out of a program gives the terminal back through console_restore.
#pragma once
#include <cstdint>

namespace korva {

enum class backend { terminal, memory };

// Chooses the backend before the first BIOS call (default: terminal). The terminal is opened
// lazily, on the first video, keyboard or mouse call.
void console_use(backend b);
backend console_backend();

// Sends what changed in video memory to the terminal. The keyboard and mouse calls flush
// before they wait, so a caller flushes only when it works on without reading input.
void console_flush();

// Gives the terminal back completely (modes, mouse reporting, alternate screen, cursor).
// Async-signal-safe and done at most once; safe to call when the terminal was never opened.
void console_restore();

// Around a command that takes the terminal (run_shell, an outside editor): normal modes while it
// runs, then raw modes again and the whole screen sent anew.
void console_suspend();
void console_resume();

// Just before the process is replaced by another KORVA program: flushes, keeps the alternate
// screen and hands the screen's contents to the next program, which starts from them.
void console_handoff();

// Memory backend, for tests: keys as the BIOS gives them (scan code << 8 | character), mouse
// events in pixels, and the cells read back.
void mem_reset(int mode = 3);
void mem_push_key(uint16_t bios_key);
void mem_push_mouse(int buttons, int x, int y);
uint16_t mem_cell(int row, int col);
int mem_cursor_row();
int mem_cursor_col();
uint16_t mem_cursor_shape();
// Whether the driver's show/hide counter shows the pointer.
bool mem_mouse_shown();

}  // namespace korva
