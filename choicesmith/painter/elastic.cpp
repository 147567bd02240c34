// The elastic box: see elastic.h.
#include "choicesmith/painter/elastic.h"

#include "choicesmith/painter/blockbuf.h"
#include "choicesmith/painter/boxdialog.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "menus/menubar.h"
#include "screen/boxes.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int HELP_ELASTIC = 190;

// Calls fn once for each border cell, corners included; a box of one row or one column is all
// border. Rows 2-4 by columns 3-6 give 10 calls, leaving out (3,4) and (3,5). The rectangle must
// be ordered, or nothing is visited.
template <typename Fn>
void for_outline(const page_rect& r, Fn fn) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            if (row == r.top || row == r.bottom || col == r.left || col == r.right) fn(row, col);
}
// Covers the whole rectangle, border cells too.
template <typename Fn>
void for_inside(const page_rect& r, Fn fn) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) fn(row, col);
}


struct elastic_run {
    int key = 0;
    int arow = 1, acol = 1;  // anchor, page cell
    page_cell anchor{' ', NORMAL};
    bool drawn = false;      // a box of the preview is on the page
    // Means something only while drawn is set.
    page_rect last{};
    bool done = false;
};

// The cursor may stand above or left of the anchor, while the loops over a page_rect need top and
// left to be the smaller values.
page_rect cursor_rect(const elastic_run& e) { return ordered(e.arow, e.acol, cursor_page_row(), typing.paint_col); }

// Puts back the outline cells only, from the copy elastic_box made before the first preview; it
// must not run when that copy was not made.
void restore_from_scratch(const page_rect& r) {
    for_outline(r, [](int row, int col) {
        int32_t i = page_index(row, col);
        set_page_cell(row, col, chars_of(pages.scratch_page)[i], attrs_of(pages.scratch_page)[i]);
    });
}

// Both ends of a page_rect are inclusive, hence the + 1: rows 2 to 4 make a height of 3.
area area_of(const page_rect& r) { return {r.top, r.left, r.bottom - r.top + 1, r.right - r.left + 1}; }

// The preview follows the cursor: the last outline taken back, the new box drawn.
void elastic_preview(elastic_run& e) {
    // Without undo_ok the scratch page holds no copy to erase a preview with, so the box first
    // shows when it is finished. This also keeps drawn false, which guards every restore.
    if (!pages.undo_ok) return;
    if (e.drawn) {
        restore_from_scratch(e.last);
        // The restore covers the outline only, so the coloured inside of the old box needs its
        // whole area redrawn.
        if (typing.auto_fill) redraw_area(area_of(e.last));
        // The page cells put back wrote over the prompts the outline left.
        draw_prompts();
    }
    page_rect r = cursor_rect(e);
    if (typing.auto_fill) show_area(area_of(r), typing.cur_attr);
    draw_box(e.arow, e.acol, cursor_page_row(), typing.paint_col);
    e.last = r;
    e.drawn = true;
}

void elastic_finish(elastic_run& e) {
    // A box needs two different corners: on the anchor itself the key only rings the bell and the
    // stretching goes on.
    if (cursor_page_row() == e.arow && typing.paint_col == e.acol) {
        ring_bell();
        return;
    }
    // The preview comes off first, so the final box is drawn over the page's own cells and not
    // over its own outline.
    if (e.drawn) restore_from_scratch(e.last);
    draw_box(e.arow, e.acol, cursor_page_row(), typing.paint_col);
    // Here the fill goes into the page cells. It follows draw_box and keeps each cell's BOXCELL
    // bit, so the new border takes the colour and stays a box.
    if (typing.auto_fill)
        for_inside(cursor_rect(e), [](int row, int col) {
            page_cell c = get_page_cell(row, col);
            set_page_cell(row, col, static_cast<uint8_t>(c.ch),
                          static_cast<uint8_t>((c.attr & BOXCELL) | (typing.cur_attr & ATTR_CODE)));
        });
    draw_prompts();
    show_boxtype(false);
    e.done = true;
}

void elastic_cancel(elastic_run& e) {
    if (e.drawn) {
        if (typing.auto_fill) redraw_area(area_of(e.last));
        restore_from_scratch(e.last);
    }
    // The anchor has its own saved cell, so it is put back even when no scratch copy exists.
    set_page_cell(e.arow, e.acol, static_cast<uint8_t>(e.anchor.ch), static_cast<uint8_t>(e.anchor.attr));
    show_boxtype(false);
    if (typing.prompt_display) draw_prompts();
    e.done = true;
}

void elastic_swap(elastic_run& e) { swap_with_cursor(e.arow, e.acol); }

// A new attribute or box set leaves the cursor where it was, and the loop previews only after a
// move, so these commands redraw the preview themselves.
void elastic_redraw(elastic_run& e) {
    select_w(&view.paint_handle);
    elastic_preview(e);
    show_boxtype(true);
}

void elastic_attrs(elastic_run& e) {
    box_attrs();
    elastic_redraw(e);
}
void elastic_sets(elastic_run& e) {
    select_boxset();
    elastic_redraw(e);
}
// Needs no preview call: the loop in elastic_box compares cursor positions and sees any move made
// from the menu.
void elastic_cursor(elastic_run&) {
    pull_menu(cursor_menu, 1, 1, 0, painter_pulls);
    select_w(&view.paint_handle);
}
void elastic_help(elastic_run&) { show_help(HELP_ELASTIC); }

void elastic_mouse(elastic_run&) { cursor_to_pointer(); }

constexpr key_row<elastic_run> elastic_keys[] = {
    {K_ENTER, elastic_finish}, {K_F3, elastic_finish},   {M_RELEASE, elastic_finish},
    {K_ESC, elastic_cancel},   {K_BS, elastic_swap},     {K_F4, elastic_attrs},
    {K_F5, elastic_sets},      {K_F9, elastic_cursor},   {'?', elastic_help},
    {K_F1, elastic_help},      {M_PRESS, elastic_mouse},
};

void elastic_other(elastic_run& e) { move_as_text(e.key); }

}  // namespace

void elastic_box() {
    select_w(&view.paint_handle);
    take_undo();
    elastic_run e;
    e.arow = cursor_page_row();
    e.acol = typing.paint_col;
    e.anchor = get_page_cell(e.arow, e.acol);
    paint_status(" ELASTIC ");
    show_boxtype(true);
    // Copied while the page is still untouched; a copy made after a preview would bring that
    // outline back at each erase.
    if (pages.undo_ok) copy_page(pages.scratch_page, pages.cur_page);
    zone_scope level;
    while (!e.done) {
        show_cursor_pos();
        int r = cursor_page_row(), c = typing.paint_col;
        e.key = get_key();
        act_on_key(elastic_keys, e, elastic_other);
        // Once finished or cancelled no preview may follow, since it would draw over the result.
        if (!e.done && (cursor_page_row() != r || typing.paint_col != c)) elastic_preview(e);
    }
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
}

}  // namespace korva
