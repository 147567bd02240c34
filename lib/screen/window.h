// The window manager: windows composed in memory and stacked over one another, each with its
// key bars, and the refresh that composes only the changed screen rows and hands the cells that
// differ to the screen writer (video.h). Drawing primitives beyond put_w live in text.h and
// frames.h; key bars are painted by keys.h.
#pragma once
#include <cstdint>

namespace korva {

// state bits
constexpr uint8_t W_NEW = 1;     // not on the screen yet: drawn whole at the next refresh
constexpr uint8_t W_GONE = 2;    // erased and freed at the next refresh
constexpr uint8_t W_ROWHIT = 8;  // covers the screen row being composed (work bit of refresh_w)

// kind
constexpr uint8_t W_WINDOW = 0;
constexpr uint8_t W_KEYBAR = 1;

// Widest composed row: windows lie within image columns 0..IMAGE_CELLS-1.
constexpr int IMAGE_CELLS = 500;

struct winrec {
    winrec* next;        // next window up the stack, or the next key bar of a key-bar list
    winrec* prev;        // previous window down the stack; null for first_w and key bars
    winrec* child;       // first key bar, null when none
    int16_t orow, ocol;  // position at creation, 0-based
    int16_t rows;
    int16_t rowbytes;    // 2 x columns
    int16_t row0, col0;  // position on the screen now, 0-based
    int16_t nrows, nrowbytes;
    uint16_t* handle;    // owner's handle word, null for anonymous windows
    int16_t saverow;     // 1-based row whose before-image is in row 0; 0 none
    uint32_t bufsize;    // (rows + 1) x rowbytes
    uint8_t state;
    uint8_t options;
    uint8_t kind;
    uint8_t* cells;      // rows 0..rows; row 0 holds the before-image
};

extern winrec* first_w;
extern winrec* cur_w;

// Screen position is 1-based. The new window is on top, current, and blank in colour index 1.
winrec* creat_w(int row, int col, int rows, int cols);
// As creat_w; a non-zero handle word places the window: row0 = high byte, col0 = low byte - 1.
winrec* hcreat_w(int row, int col, int rows, int cols, uint16_t* handle);
void delete_w();
// Deletes the window owned by the handle variable and zeroes the variable; nothing when the
// window cannot be selected.
void remove_w(uint16_t* handle);
int select_w(uint16_t* handle);
int raise_w(uint16_t* handle);
winrec* find_w(uint16_t* handle);
void touch_w();
// Moves the current window; it is kept on the screen.
void move_w(int drow, int dcol);
// One cell of the current window (1-based); cells outside the window are not written.
void put_w(int row, int col, uint8_t colour, uint8_t ch);
void cursor_w(int row, int col);
void refresh_w();
void redraw_w();
void geom_w(int16_t* row0, int16_t* col0, int16_t* cols, int16_t* rows);
int hgeom_w(int16_t* row0, int16_t* col0, int16_t* rows, int16_t* cols, uint16_t* handle);
void scroll_w(uint16_t* handle, int drows, int dcols);
int opts_w(uint16_t* handle, uint8_t bits);

// Columns of a window.
inline int cols_of(const winrec* w) { return w->rowbytes / 2; }
// The cell (character byte, then colour byte) at window row r, column c (1-based), or null
// outside the window's rows 1..rows and columns 1..cols.
uint8_t* cell_w(winrec* w, int r, int c);

// A window record not linked anywhere (state W_NEW, zero cells); key bars are made with it.
winrec* alloc_w(int row, int col, int rows, int cols, uint8_t kind);
// Frees every window and key bar (end_w).
void free_all_w();

}  // namespace korva
