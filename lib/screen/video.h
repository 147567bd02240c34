// The program's view of the text screen: adapter mode, usable size, the attribute sets that turn
// a cell's colour index into a video attribute, the cursor shapes, the one writer that stores
// cells into video memory, and the start-up and hand-back of the screen. Windows are composed
// by window.cpp; only screen_write here touches video memory.
#pragma once
#include <cstdint>

namespace korva {

// Rows and columns the window system uses (at least 24 and 80). Key bars sit on row scr_rows.
extern int16_t scr_rows;
extern int16_t scr_cols;

// Bit 4 of a cell's colour byte: the character byte indexes the frame table (frames.h).
constexpr uint8_t A_FRAME = 0x10;

// Cursor selectors of cursor_shape.
constexpr int16_t CURSOR_STARTUP = -1;
constexpr int16_t CURSOR_NORMAL = 1;
constexpr int16_t CURSOR_HIDDEN = 0;

struct screen_info {
    uint8_t mode = 0;
    uint8_t page = 0;
    uint16_t video = 0xB800;          // segment of text video memory
    uint16_t startup_shape = 0x0607;
    uint16_t normal_shape = 0x010D;
    uint16_t hidden_shape = 0x2000;
    int16_t cur_sel = -999;           // so that the first cursor_shape always acts
    int16_t kept_sel = -999;          // restored by redraw_w; -999 hides the cursor
    uint16_t clear_rect = 0x184F;     // high byte scr_rows, low byte scr_cols
    int16_t initialised = 0;          // 1 between init_w and end_w
};
extern screen_info screen_state;

// Attribute byte per colour index: the current set (used by the writer) and the alternate one.
extern uint8_t attrset[16];
extern uint8_t alt_attrset[16];
extern const uint8_t colour_attrs[16];
extern const uint8_t mono_attrs[16];

// Column where the next text of the title line goes; init_screen leaves it after the title.
extern int16_t title_col;
// Handle word of the main window that init_screen creates.
extern uint16_t main_handle;

// Start-up of a program's screen: critical-error handler, window system, environment file,
// main window, title line and a key bar with F1 Help.
void init_screen(const char* title);

// Video set-up, then the first window over the whole screen. The arguments are not read.
void init_w(int rows = 24, int cols = 80);
// Mode 1: leave_screen; otherwise refresh and the start-up cursor. Then every window is freed.
void end_w(int mode);
// Before another program takes the screen: refresh, clear, start-up cursor at row 1 column 1.
void leave_screen();

int16_t cursor_shape(int16_t selector);  // returns the previous selector
void swap_colours();
void clear_screen();
void set_cursor(int row, int col);       // screen row and column, 0-based

// Stores the cells of row image new_img (from its index 0) that differ from old_img into video
// row `row` from column `col`, n cells. Called only by refresh_w.
void screen_write(int row, int col, int n, const uint8_t* new_img, const uint8_t* old_img);

// Number of cells screen_write has stored since start (for measuring refresh cost).
extern long cells_written;

}  // namespace korva
