// The prompt overlay: see overlay.h.
#include "choicesmith/painter/overlay.h"

#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/textmode.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Draws menu records on top of the page and moves them with block commands, without writing them
// into the page's cells. That is why erasing a record means redrawing the page cells under it.
// Record positions are page cells, turned into view cells as they are drawn. Callers draw the page
// first and the records after it. The saved positions are the records' half of undo: take_undo and
// undo_last call save_prmpos and swap_prmpos beside their page copies.
working_list design_list;

void reset_working_list() { design_list = working_list{}; }

namespace {

constexpr const char* NUMBER_MARK = "### ";
constexpr int NUMBER_WIDTH = 4;

bool numbered(const design_rec& r) { return design_list.numbered_menu && r.kind == 0; }

// Text at a page cell, drawn over the view where it shows; returns whether anything showed.
void draw_text(int row, int col, uint8_t colour, const std::string& text) {
    int vrow = view_row_of(row);
    if (!vrow) return;
    bool first = true;
    for (size_t i = 0; i < text.size(); ++i) {
        int vcol = col + static_cast<int>(i) - view.col_offset;
        if (vcol < 1) continue;
        if (vcol > pages.page_cols) break;
        put_w(vrow, vcol, colour, static_cast<uint8_t>(text[i]));
        if (first) {
            cursor_w(vrow, vcol);
            first = false;
        }
    }
}

// Clips on the left by shortening the run: a first view column of -1 with width 6 becomes column 1
// with width 4. The right edge is clipped in draw_row.
void erase_text(int row, int col, int width) {
    int vrow = view_row_of(row);
    if (!vrow) return;
    int first = col - view.col_offset;
    int count = width;
    if (first < 1) {
        count -= 1 - first;
        first = 1;
    }
    if (count > 0) draw_row(vrow, first, count);
}

// Inside a rectangle of page rows and columns (inclusive).
bool box_within(const design_rec& r, int top, int left, int bottom, int right) {
    return r.row >= top && r.row <= bottom && r.col >= left && r.col + rec_width(r) - 1 <= right;
}

}  // namespace

int rec_width(const design_rec& r) {
    return r.length + (design_list.numbered_menu ? NUMBER_WIDTH : 0);
}

bool on_screen(const design_rec& r) { return r.screen == view.cur_screen + 1; }

void draw_record(const design_rec& r, bool highlight) {
    paintwin_scope w;
    if (!w) return;
    uint8_t own = r.attr & ATTR_CODE;
    // The mark is drawn after the text because draw_text puts the cursor on the first cell it
    // shows, so the cursor ends on the record's first column.
    if (numbered(r)) {
        draw_text(r.row, r.col + NUMBER_WIDTH, own, r.text);
        draw_text(r.row, r.col, highlight ? 2 : own, NUMBER_MARK);
    } else {
        draw_text(r.row, r.col, highlight ? 2 : own, r.text);
    }
    cursor_shape(CURSOR_NORMAL);
}

void erase_record(const design_rec& r) {
    paintwin_scope w;
    if (!w) return;
    erase_text(r.row, r.col, rec_width(r));
}

void draw_prompts() {
    if (!typing.prompt_display) return;
    paintwin_scope w;
    if (!w) return;
    for (const design_rec& r : design_list.recs)
        if (on_screen(r)) draw_record(r, false);
    print_w(status_row(), STATUS_SCREEN_COL, 1, "%-2d", view.cur_screen + 1);
}

void erase_prompts() {
    for (const design_rec& r : design_list.recs)
        if (on_screen(r)) erase_record(r);
}

void save_prmpos() {
    for (design_rec& r : design_list.recs)
        if (on_screen(r)) {
            r.saved_row = r.row;
            r.saved_col = r.col;
        }
}

// Exchanging instead of copying lets a second undo bring the newer positions back.
void swap_prmpos() {
    for (design_rec& r : design_list.recs)
        if (on_screen(r)) {
            std::swap(r.row, r.saved_row);
            std::swap(r.col, r.saved_col);
        }
}

// The block's top and left are page cells. With top 5, left 10, destination row 3, column 20 and a
// row offset of 1, prow is 4, so a record at (6, 12) goes to (5, 22).
void block_prompts(int top, int left, int drow, int dcol, int height, int width, int mode) {
    int prow = page_row_of(drow), pcol = dcol + view.col_offset;
    int bottom = top + height - 1, right = left + width - 1;
    for (design_rec& r : design_list.recs) {
        if (!on_screen(r)) continue;
        bool inside = box_within(r, top, left, bottom, right);
        switch (mode) {
        case 0:
            if (!inside) draw_record(r, false);
            break;
        case 1:
            if (!inside && !box_within(r, prow, pcol, prow + height - 1, pcol + width - 1))
                draw_record(r, false);
            break;
        case 2:
            if (inside) {
                // Mode 2 works on a copy, so the preview leaves the record's own position and
                // attribute alone; mode 3 changes the record.
                design_rec moved = r;
                moved.row = static_cast<int16_t>(r.row - top + prow);
                moved.col = static_cast<int16_t>(r.col - left + pcol);
                moved.attr = REVVIDBLINK;
                draw_record(moved, false);
            }
            break;
        case 3:
            if (inside) {
                r.row = static_cast<int16_t>(r.row - top + prow);
                r.col = static_cast<int16_t>(r.col - left + pcol);
                draw_record(r, false);
            }
            break;
        }
    }
}

}  // namespace korva
