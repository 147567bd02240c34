// Screen pages: the painted menu screen as two planes (characters, attribute codes), the page's
// geometry and the view of it in the painter window, the five page blocks (current, preview,
// undo, scratch, save buffer) with the rule that decides which of them exist, the screen
// records of the work file, and the routines that load, store, blank, copy and redraw a page.
// The state lives in two structs: the page set kept for the run and the view of Design's
// session, each with its reset. The prompt overlay drawn over a page belongs to overlay.h.
#pragma once
#include <cstdint>

#include "screen/window.h"

namespace korva {

// Attribute codes of a page cell (bits 0-3); BOXCELL marks a cell whose character byte is a
// box index (set x 11 + part), drawn through the window layer's frame table.
enum : uint8_t {
    NORMAL = 1, REVVID, UNDERLINED, BLINK, BOLD, REVVIDBLINK, BOLDUNDER, BOLDBLINK,
    USRCOL1, USRCOL2, USRCOL3, USRCOL4, USRCOL5, USRCOL6, USRCOL7,
};
constexpr uint8_t BOXCELL = 0x10;
constexpr uint8_t ATTR_CODE = 0x0F;

// The page set: the geometry, the five blocks and the work file, kept for the run. The menu
// program sizes the pages (reset_pages takes rows and columns from the screen), opens the work
// file and sets importing around a load of a menu being imported.
struct page_set {
    // Rows R (screen rows less one), columns C, size S = R x C bytes per plane; alloc_pages
    // sets page_size.
    int16_t page_rows = 23;
    int16_t page_cols = 80;
    int32_t page_size = 23 * 80;
    // A page block: characters at [0, S), attribute codes at [S, 2S), one spare byte.
    uint8_t* cur_page = nullptr;
    uint8_t* preview_page = nullptr;
    uint8_t* undo_page = nullptr;
    uint8_t* scratch_page = nullptr;
    uint8_t* save_page = nullptr;
    bool undo_ok = false;       // undo and scratch copies exist
    bool save_ok = false;       // save buffer exists
    bool copies_taken = false;  // the first load_page of the run has run
    // The work file (record length S): screen n is record 2n (its characters) and 2n + 1 (its
    // attribute codes).
    int16_t work_fd = -1;
    bool importing = false;     // init_screens loads through the host's import loader
};
extern page_set pages;

// The set as a run starts: blocks freed, the geometry of the screen, no work file.
void reset_pages();

// The view of Design's session: the current screen (from 0), the offsets of the page in the
// painter window (window row r, column c shows page cell (r + row_offset, c + col_offset); the
// view has one row less than the page, so row_offset is 0 or 1 and col_offset stays 0), and
// the painter's two windows: the painter window (screen row 2, R rows, C columns; its last row
// is the status line) and the painter bar (paintbar.h).
struct page_view {
    int16_t cur_screen = 0;
    int16_t row_offset = 0;
    int16_t col_offset = 0;
    uint16_t paint_handle = 0;
    uint16_t paintbar_handle = 0;
    bool paintbar_open = false;
};
extern page_view view;

// The view as Design starts: the first screen from its top, no painter windows.
void reset_view();

// Page rows and view rows: the view row of page row `row` (to_view_row, wherever it falls;
// view_row_of, 0 when the view does not show it) and the page row of view row `vrow`.
inline int to_view_row(int row) { return row - view.row_offset; }
inline int view_row_of(int row) {
    int v = to_view_row(row);
    return v >= 1 && v <= pages.page_rows - 1 ? v : 0;
}
inline int page_row_of(int vrow) { return vrow + view.row_offset; }

// Whether page cell (row, col) lies on the page.
inline bool in_page(int row, int col) {
    return row >= 1 && row <= pages.page_rows && col >= 1 && col <= pages.page_cols;
}

constexpr int STATUS_SCREEN_COL = 57;

// Makes the painter window current for a while (when it exists) and puts the caller's window
// back after, so the page can be drawn from dialogs over it.
// A write can replace the painter window's record by a fresh copy (the screen layer keeps the
// old one until the next refresh), so a caller that had the painter window current gets it
// back by its handle, never the record it held before.
class paintwin_scope {
public:
    paintwin_scope() : old_(cur_w), ok_(select_w(&view.paint_handle) != 0), was_paint_(ok_ && old_ == cur_w) {}
    ~paintwin_scope() {
        if (!ok_) return;
        if (was_paint_) select_w(&view.paint_handle);
        else cur_w = old_;
    }
    paintwin_scope(const paintwin_scope&) = delete;
    paintwin_scope& operator=(const paintwin_scope&) = delete;
    explicit operator bool() const { return ok_; }

private:
    winrec* old_;
    bool ok_;
    bool was_paint_;
};

// Sets S = R x C and allocates the blocks that memory allows: 1 when the current and preview
// pages exist, else 0 (the current page may exist; the caller must not paint). The undo copy
// and the save buffer are seeded from the blank current page every time.
int alloc_pages();
void free_pages();

// Cell index of a 1-based page cell, and the planes of a block.
inline int32_t page_index(int row, int col) { return (row - 1) * pages.page_cols + (col - 1); }
inline uint8_t* chars_of(uint8_t* block) { return block; }
inline uint8_t* attrs_of(uint8_t* block) { return block + pages.page_size; }

void blank_page();
void init_screens(int first, int end);
void load_page();
void store_page();
void write_screen(int n);  // the current page as screen n of the work file
void read_screen(int n);   // screen n of the work file into the current page

void take_undo();
void undo_last();
void save_buffer();
void restore_buffer();

void draw_page();
void draw_row(int row, int first, int count);
void clear_paintwin();

// Rows of the page the view shows (R - 1) and the status line's window row (R).
inline int view_rows() { return pages.page_rows - 1; }
inline int status_row() { return pages.page_rows; }

// Cell access. The put routines refuse character 0 ("Invalid Character !") and return 0; the
// view form also writes the painter window's cell.
struct page_cell {
    uint16_t ch;
    uint16_t attr;
};
int put_cell(int vrow, int vcol, uint8_t ch, uint8_t attr);
int put_page_cell(int row, int col, uint8_t ch, uint8_t attr);
page_cell get_cell(int vrow, int vcol);
page_cell get_page_cell(int row, int col);

// A page cell written and drawn where the view shows it, and drawn again from the page.
void set_page_cell(int row, int col, uint8_t ch, uint8_t attr);
void draw_page_cell(int row, int col);
// The view scrolled so that page rows top to bottom show (as far as the view allows).
void show_page_rows(int top, int bottom);

// A byte copy of one block into another (both planes and the spare byte).
void copy_page(uint8_t* to, const uint8_t* from);

}  // namespace korva
