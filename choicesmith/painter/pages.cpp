// Screen pages and painter memory: see pages.h.
#include "choicesmith/painter/pages.h"

#include <cstring>

#include "choicesmith/painter/overlay.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "screen/boxes.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

int16_t page_rows = 23;
int16_t page_cols = 80;
int32_t page_size = 23 * 80;
int16_t row_offset = 0;
int16_t col_offset = 0;

uint8_t* cur_page = nullptr;
uint8_t* preview_page = nullptr;
uint8_t* undo_page = nullptr;
uint8_t* scratch_page = nullptr;
uint8_t* save_page = nullptr;
bool undo_ok = false;
bool save_ok = false;
bool copies_taken = false;

int16_t work_fd = -1;
int16_t cur_screen = 0;
uint16_t paint_handle = 0;

uint32_t (*avail_mem_fn)() = nullptr;
void (*import_load_fn)(int) = nullptr;
bool importing = false;

namespace {

int32_t block_size() { return 2 * page_size + 1; }

// Room for n bytes: the free memory is at least n + 2000.
bool room_for(uint32_t n) {
    if (!avail_mem_fn) return true;
    return avail_mem_fn() >= n + 2000u;
}

uint8_t* new_block() { return static_cast<uint8_t*>(getmem(static_cast<size_t>(block_size()))); }

void free_block(uint8_t*& block) {
    free(block);
    block = nullptr;
}

void put_view(int vrow, int vcol, uint8_t ch, uint8_t attr) { put_w(vrow, vcol, attr, ch); }

void draw_view_rows() {
    for (int r = 1; r <= view_rows(); ++r) draw_row(r, 1, page_cols);
}

void overlay_if_shown() {
    if (prompt_display) draw_prompts();
}

}  // namespace

void copy_page(uint8_t* to, const uint8_t* from) {
    if (to && from) std::memcpy(to, from, static_cast<size_t>(block_size()));
}

int alloc_pages() {
    if (cur_page) free_pages();
    page_size = static_cast<int32_t>(page_rows) * page_cols;
    const uint32_t b = static_cast<uint32_t>(block_size());
    undo_ok = false;
    save_ok = false;
    if (!room_for(b)) return 0;
    cur_page = new_block();
    blank_page();
    if (!room_for(b)) return 0;
    preview_page = new_block();
    if (!room_for(2 * b)) return 1;
    undo_page = new_block();
    scratch_page = new_block();
    undo_ok = true;
    // Seeded every time, so that Undo before any change puts back a blank page, never zeros.
    copy_page(undo_page, cur_page);
    copy_page(scratch_page, cur_page);
    if (room_for(b)) {
        save_page = new_block();
        save_ok = true;
        copy_page(save_page, cur_page);
    }
    return 1;
}

void free_pages() {
    free_block(cur_page);
    free_block(preview_page);
    free_block(undo_page);
    free_block(scratch_page);
    free_block(save_page);
}

void blank_page() {
    if (!cur_page) return;
    std::memset(chars_of(cur_page), ' ', static_cast<size_t>(page_size));
    std::memset(attrs_of(cur_page), NORMAL, static_cast<size_t>(page_size));
}

void write_screen(int n) {
    put_rec(work_fd, 2 * n, chars_of(cur_page));
    put_rec(work_fd, 2 * n + 1, attrs_of(cur_page));
}

void read_screen(int n) {
    get_rec(work_fd, 2 * n, chars_of(cur_page));
    get_rec(work_fd, 2 * n + 1, attrs_of(cur_page));
}

void init_screens(int first, int end) {
    if (importing && import_load_fn) import_load_fn(first);
    else blank_page();
    for (int k = first; k < end; ++k) write_screen(k);
}

void load_page() {
    if (!cur_page) return;
    read_screen(cur_screen);
    if (!copies_taken) {
        take_undo();
        save_prmpos();
        save_buffer();
        copies_taken = true;
    }
    draw_page();
    if (paintwin_scope w; w) print_w(status_row(), STATUS_SCREEN_COL, 1, "%-2d", cur_screen + 1);
}

void store_page() {
    if (!cur_page) return;
    cursor_shape(CURSOR_HIDDEN);
    write_screen(cur_screen);
    if (paintwin_scope w; w) overlay_if_shown();
    cursor_shape(CURSOR_NORMAL);
}

void take_undo() {
    if (!undo_ok || !cur_page) return;
    copy_page(undo_page, cur_page);
    save_prmpos();
}

void undo_last() {
    if (!undo_ok || !cur_page) return;
    copy_page(scratch_page, cur_page);
    copy_page(cur_page, undo_page);
    copy_page(undo_page, scratch_page);
    if (paintwin_scope w; w) draw_view_rows();
    swap_prmpos();
    if (paintwin_scope w; w) overlay_if_shown();
}

void save_buffer() {
    if (!cur_page) return;
    if (!save_ok) {
        int16_t old = cursor_shape(CURSOR_HIDDEN);
        error_box("Not Enough Memory !\n Save Screen NOT Active");
        cursor_shape(old < 0 ? CURSOR_NORMAL : old);
        return;
    }
    copy_page(save_page, cur_page);
}

void restore_buffer() {
    if (!save_ok || !cur_page) return;
    take_undo();
    copy_page(cur_page, save_page);
    if (paintwin_scope w; w) {
        draw_view_rows();
        overlay_if_shown();
    }
}

void draw_page() {
    if (!cur_page) return;
    paintwin_scope w;
    if (!w) return;
    draw_view_rows();
    overlay_if_shown();
}

void draw_row(int row, int first, int count) {
    if (!cur_page || row < 1 || row > view_rows()) return;
    int prow = row + row_offset;
    if (prow > page_rows) return;
    int last = first + count - 1;
    if (last > page_cols) last = page_cols;
    paintwin_scope w;
    if (!w) return;
    for (int c = first < 1 ? 1 : first; c <= last; ++c) {
        int32_t i = page_index(prow, c + col_offset);
        put_view(row, c, chars_of(cur_page)[i], attrs_of(cur_page)[i]);
    }
}

void clear_paintwin() {
    paintwin_scope w;
    if (!w) return;
    fill_w(1, 1, 1, view_rows(), page_cols, ' ');
}

int put_page_cell(int row, int col, uint8_t ch, uint8_t attr) {
    if (ch == 0) {
        error_box("Invalid Character !");
        return 0;
    }
    if (!cur_page || row < 1 || row > page_rows || col < 1 || col > page_cols) return 0;
    int32_t i = page_index(row, col);
    chars_of(cur_page)[i] = ch;
    attrs_of(cur_page)[i] = attr;
    return 1;
}

int put_cell(int vrow, int vcol, uint8_t ch, uint8_t attr) {
    if (!put_page_cell(vrow + row_offset, vcol + col_offset, ch, attr)) return 0;
    if (paintwin_scope w; w) put_view(vrow, vcol, ch, attr);
    return 1;
}

page_cell get_page_cell(int row, int col) {
    if (!cur_page || row < 1 || row > page_rows || col < 1 || col > page_cols) return {' ', NORMAL};
    int32_t i = page_index(row, col);
    return {chars_of(cur_page)[i], attrs_of(cur_page)[i]};
}

page_cell get_cell(int vrow, int vcol) { return get_page_cell(vrow + row_offset, vcol + col_offset); }

}  // namespace korva
