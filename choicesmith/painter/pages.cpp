// Screen pages and painter memory: see pages.h.
#include "choicesmith/painter/pages.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/painter/host.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "screen/boxes.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Holds the painted page in memory and moves it between three places: the work file, the undo and
// save copies, and the painter window. alloc_pages must succeed before any painting. After that
// load_page reads the current screen and store_page writes it back. Edits go to cur_page, and the
// drawing routines show the window from it, with the prompts laid over the cells. The blocks
// beyond the current and preview pages are optional, so the routines that use them test undo_ok or
// save_ok first.
page_set pages;
page_view view;

void reset_pages() {
    // The blocks are freed before the assignment, which would otherwise overwrite their only
    // pointers.
    free_pages();
    pages = page_set{};
    pages.page_rows = static_cast<int16_t>(scr_rows - 1);
    pages.page_cols = scr_cols;
    pages.page_size = static_cast<int32_t>(pages.page_rows) * pages.page_cols;
}

void reset_view() { view = page_view{}; }

namespace {

// For 23 rows of 80 columns a plane is 1840 bytes, so a block is 3681.
int32_t block_size() { return 2 * pages.page_size + 1; }

// Room for n bytes: the free memory is at least n + 2000.
bool room_for(uint32_t n) {
    if (!paint_host.avail_mem) return true;
    return paint_host.avail_mem() >= n + 2000u;
}

uint8_t* new_block() { return static_cast<uint8_t*>(getmem(static_cast<size_t>(block_size()))); }

// Nulling the pointer matters because the other routines take a null cur_page to mean that there
// is no page.
void free_block(uint8_t*& block) {
    free(block);
    block = nullptr;
}

void put_view(int vrow, int vcol, uint8_t ch, uint8_t attr) { put_w(vrow, vcol, attr, ch); }

void draw_view_rows() {
    for (int r = 1; r <= view_rows(); ++r) draw_row(r, 1, pages.page_cols);
}

void overlay_if_shown() {
    if (typing.prompt_display) draw_prompts();
}

}  // namespace

void copy_page(uint8_t* to, const uint8_t* from) {
    if (to && from) std::memcpy(to, from, static_cast<size_t>(block_size()));
}

// Flags are cleared before the first early return, so a failed call never leaves them claiming
// copies. After a return of 0 the current page may stay allocated; the next call or free_pages
// releases it.
int alloc_pages() {
    if (pages.cur_page) free_pages();
    pages.page_size = static_cast<int32_t>(pages.page_rows) * pages.page_cols;
    const uint32_t b = static_cast<uint32_t>(block_size());
    pages.undo_ok = false;
    pages.save_ok = false;
    if (!room_for(b)) return 0;
    pages.cur_page = new_block();
    blank_page();
    if (!room_for(b)) return 0;
    pages.preview_page = new_block();
    // Undo and scratch come as a pair, since undo_last needs both for its exchange. With blocks of
    // 3681 bytes this asks for 9362 bytes free; with less, painting still works but without undo
    // and save buffer.
    if (!room_for(2 * b)) return 1;
    pages.undo_page = new_block();
    pages.scratch_page = new_block();
    pages.undo_ok = true;
    // Seeded every time, so that Undo before any change puts back a blank page, never zeros.
    copy_page(pages.undo_page, pages.cur_page);
    copy_page(pages.scratch_page, pages.cur_page);
    if (room_for(b)) {
        pages.save_page = new_block();
        pages.save_ok = true;
        copy_page(pages.save_page, pages.cur_page);
    }
    return 1;
}

void free_pages() {
    free_block(pages.cur_page);
    free_block(pages.preview_page);
    free_block(pages.undo_page);
    free_block(pages.scratch_page);
    free_block(pages.save_page);
}

void blank_page() {
    if (!pages.cur_page) return;
    std::memset(chars_of(pages.cur_page), ' ', static_cast<size_t>(pages.page_size));
    std::memset(attrs_of(pages.cur_page), NORMAL, static_cast<size_t>(pages.page_size));
}

// Screen 3, for example, occupies records 6 and 7. read_screen must use the same numbering.
void write_screen(int n) {
    put_rec(pages.work_fd, 2 * n, chars_of(pages.cur_page));
    put_rec(pages.work_fd, 2 * n + 1, attrs_of(pages.cur_page));
}

void read_screen(int n) {
    get_rec(pages.work_fd, 2 * n, chars_of(pages.cur_page));
    get_rec(pages.work_fd, 2 * n + 1, attrs_of(pages.cur_page));
}

// The end is exclusive: first 2 and end 5 write screens 2, 3 and 4, all from the one current page.
// Without an import that page is blanked, so its earlier contents must be stored beforehand.
void init_screens(int first, int end) {
    if (pages.importing && paint_host.import_load) paint_host.import_load(first);
    else blank_page();
    for (int k = first; k < end; ++k) write_screen(k);
}

void load_page() {
    if (!pages.cur_page) return;
    read_screen(view.cur_screen);
    // Runs on the first load only, so later screen changes keep the existing copies. save_prmpos
    // is called on its own because take_undo returns before it when there is no undo block.
    if (!pages.copies_taken) {
        take_undo();
        save_prmpos();
        save_buffer();
        pages.copies_taken = true;
    }
    draw_page();
    // Printed here too, because draw_prompts writes the number only while the prompts are
    // displayed.
    if (paintwin_scope w; w) print_w(status_row(), STATUS_SCREEN_COL, 1, "%-2d", view.cur_screen + 1);
}

// Writes under view.cur_screen, so it must run before that number changes to another screen.
void store_page() {
    if (!pages.cur_page) return;
    cursor_shape(CURSOR_HIDDEN);
    write_screen(view.cur_screen);
    if (paintwin_scope w; w) overlay_if_shown();
    cursor_shape(CURSOR_NORMAL);
}

// Called before a change, not after it. cur_page is tested as well because free_pages leaves
// undo_ok set.
void take_undo() {
    if (!pages.undo_ok || !pages.cur_page) return;
    copy_page(pages.undo_page, pages.cur_page);
    save_prmpos();
}

// Swaps the page and its undo copy through scratch, so a second call redoes what the first undid.
// The positions are swapped before the overlay is drawn, or the prompts would appear at their old
// cells.
void undo_last() {
    if (!pages.undo_ok || !pages.cur_page) return;
    copy_page(pages.scratch_page, pages.cur_page);
    copy_page(pages.cur_page, pages.undo_page);
    copy_page(pages.undo_page, pages.scratch_page);
    if (paintwin_scope w; w) draw_view_rows();
    swap_prmpos();
    if (paintwin_scope w; w) overlay_if_shown();
}

void save_buffer() {
    if (!pages.cur_page) return;
    if (!pages.save_ok) {
        int16_t old = cursor_shape(CURSOR_HIDDEN);
        error_box("Not Enough Memory !\n Save Screen NOT Active");
        cursor_shape(old < 0 ? CURSOR_NORMAL : old);
        return;
    }
    copy_page(pages.save_page, pages.cur_page);
}

void restore_buffer() {
    if (!pages.save_ok || !pages.cur_page) return;
    // Makes the restore itself undoable. The save buffer holds page cells only, so prompt
    // positions stay as they are.
    take_undo();
    copy_page(pages.cur_page, pages.save_page);
    if (paintwin_scope w; w) {
        draw_view_rows();
        overlay_if_shown();
    }
}

void draw_page() {
    if (!pages.cur_page) return;
    paintwin_scope w;
    if (!w) return;
    draw_view_rows();
    overlay_if_shown();
}

// Rows past view_rows() are refused, which keeps page cells off the status line. Columns are cut
// to the page: first 78 with count 10 draws 78 to 80 on an 80-column page.
void draw_row(int row, int first, int count) {
    if (!pages.cur_page || row < 1 || row > view_rows()) return;
    int prow = page_row_of(row);
    if (prow > pages.page_rows) return;
    int last = first + count - 1;
    if (last > pages.page_cols) last = pages.page_cols;
    paintwin_scope w;
    if (!w) return;
    for (int c = first < 1 ? 1 : first; c <= last; ++c) {
        int32_t i = page_index(prow, c + view.col_offset);
        put_view(row, c, chars_of(pages.cur_page)[i], attrs_of(pages.cur_page)[i]);
    }
}

void clear_paintwin() {
    paintwin_scope w;
    if (!w) return;
    fill_w(1, 1, 1, view_rows(), pages.page_cols, ' ');
}

int put_page_cell(int row, int col, uint8_t ch, uint8_t attr) {
    if (ch == 0) {
        error_box("Invalid Character !");
        return 0;
    }
    if (!pages.cur_page || row < 1 || row > pages.page_rows || col < 1 || col > pages.page_cols) return 0;
    int32_t i = page_index(row, col);
    chars_of(pages.cur_page)[i] = ch;
    attrs_of(pages.cur_page)[i] = attr;
    return 1;
}

int put_cell(int vrow, int vcol, uint8_t ch, uint8_t attr) {
    if (!put_page_cell(page_row_of(vrow), vcol + view.col_offset, ch, attr)) return 0;
    if (paintwin_scope w; w) put_view(vrow, vcol, ch, attr);
    return 1;
}

// A cell off the page reads as a normal blank, so callers may look past the edges.
page_cell get_page_cell(int row, int col) {
    if (!pages.cur_page || row < 1 || row > pages.page_rows || col < 1 || col > pages.page_cols) return {' ', NORMAL};
    int32_t i = page_index(row, col);
    return {chars_of(pages.cur_page)[i], attrs_of(pages.cur_page)[i]};
}

void set_page_cell(int row, int col, uint8_t ch, uint8_t attr) {
    if (put_page_cell(row, col, ch, attr)) draw_page_cell(row, col);
}

void draw_page_cell(int row, int col) {
    if (int v = view_row_of(row)) draw_row(v, col, 1);
}

// The top row is tested after the bottom one, so it wins when both cannot fit. With 24 page rows
// the view shows 23: asking for row 24 at offset 0 gives offset 1, and the clamp allows nothing
// beyond that.
void show_page_rows(int top, int bottom) {
    int off = view.row_offset;
    if (bottom - off > view_rows()) off = bottom - view_rows();
    if (top - off < 1) off = top - 1;
    off = std::clamp(off, 0, pages.page_rows - view_rows());
    if (off == view.row_offset) return;
    view.row_offset = static_cast<int16_t>(off);
    draw_page();
}

page_cell get_cell(int vrow, int vcol) { return get_page_cell(page_row_of(vrow), vcol + view.col_offset); }

}  // namespace korva
