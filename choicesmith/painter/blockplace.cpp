// Placing a block: see blockplace.h.
#include "choicesmith/painter/blockplace.h"

#include <algorithm>

#include "choicesmith/painter/blocks.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace korva {

namespace {

// Carries a block-sized rectangle with the cursor as its top-left corner until it is put down or
// cancelled. The caller must have read the block into blocks.last_block_buf, because a text move
// blanks the source first and that buffer is then what gets shown and pasted. Each key moves the
// cursor within the limits set by the block's size, and place_show redraws the old place before
// showing the new one. The page gets the text back only after the loop, at the new place or the
// old.
constexpr int HELP_PLACE = 174;

struct place_run {
    int key = 0;
    int op = 0;
    // The source area; its height and width also give the size of the carried rectangle.
    area from{};
    area shown{};
    int result = 0;
};

area at_cursor(const place_run& p) { return {cursor_page_row(), typing.paint_col, p.from.height, p.from.width}; }

// The order matters: the old place is redrawn while p.shown still holds it, and the prompts come
// after the highlight, which would otherwise cover them.
void place_show(place_run& p) {
    redraw_area(p.shown);
    // The page cells put back wrote over the prompts there: those that stay are drawn again.
    bool elements = p.op == BLK_MOVE_ELEMENTS || p.op == BLK_MOVE_BOTH;
    if (elements) block_prompts(p.from.top, p.from.left, to_view_row(p.shown.top), p.shown.left,
                                p.from.height, p.from.width, 1);
    else draw_prompts();
    p.shown = at_cursor(p);
    // When only prompts move, the highlight shows the page's own characters; otherwise it shows
    // the carried text from the buffer.
    if (p.op == BLK_MOVE_ELEMENTS) show_area(p.shown, REVVID);
    else show_area(p.shown, REVVID, &blocks.last_block_buf);
    if (elements) block_prompts(p.from.top, p.from.left, typing.paint_row, typing.paint_col, p.from.height,
                                p.from.width, 2);
}

void place_accept(place_run& p) { p.result = 1; }
void place_cancel(place_run& p) { p.result = -1; }
void place_help(place_run&) { show_help(HELP_PLACE); }
void place_up(place_run&) { cur_up(); }
void place_left(place_run&) { cur_left(); }
void place_home(place_run&) { cur_home(); }
void place_down(place_run& p) {
    // The bottom row must stay on the page: a block 3 high on a page of 25 rows stops with its top
    // at row 23.
    if (cursor_page_row() + p.from.height - 1 < pages.page_rows) cur_down();
}
void place_right(place_run& p) {
    if (typing.paint_col + p.from.width - 1 < pages.page_cols) ++typing.paint_col;
}
// Places the block by its right edge. With width 10 on 80 columns, a wanted edge of 85 is held to
// 80 and the cursor goes to column 71.
void place_right_to(place_run& p, int right) {
    right = std::min<int>(right, pages.page_cols);
    typing.paint_col = static_cast<int16_t>(std::max(1, right - p.from.width + 1));
}
void place_tab(place_run& p) { place_right_to(p, typing.paint_col + p.from.width - 1 + typing.tab_width); }
void place_end(place_run& p) {
    // End as TEXT mode takes it, from the block's right edge on its bottom row.
    int row = cursor_page_row() + p.from.height - 1, right = typing.paint_col + p.from.width - 1;
    int last = 0;
    for (int c = pages.page_cols; c >= 1 && !last; --c)
        if (get_page_cell(row, c).ch != ' ') last = c;
    // If the last character is in column 40, a right edge at 30 goes to 41, and one already at 41
    // goes to the page's edge. A blank row goes straight to the page's edge.
    place_right_to(p, last == 0 || right > last ? pages.page_cols : last + 1);
}

// A press walks the block towards the pointer, one cell at a time; the release places it.
void place_mouse(place_run& p) {
    // The press that led here is handled as the first key of the loop, before another is read.
    for (int k = M_PRESS;; k = get_key()) {
        if (k == M_RELEASE) {
            p.result = 1;
            return;
        }
        if (k == K_ESC) {
            p.result = -1;
            return;
        }
        int r, c;
        if (k != M_PRESS || !pointer_cell(&r, &c)) continue;
        // The column is matched before the row, with a redraw after each cell. The walk ends when
        // a step changes nothing, either at the pointer or at a limit; without that test a pointer
        // beyond a limit would keep it running forever.
        for (bool moved = true; moved;) {
            int before_r = cursor_page_row(), before_c = typing.paint_col;
            if (typing.paint_col < c) place_right(p);
            else if (typing.paint_col > c) place_left(p);
            else if (typing.paint_row < r) place_down(p);
            else if (typing.paint_row > r) place_up(p);
            moved = cursor_page_row() != before_r || typing.paint_col != before_c;
            if (moved) place_show(p);
        }
    }
}

constexpr key_row<place_run> place_keys[] = {
    {K_ENTER, place_accept}, {M_RELEASE, place_accept}, {M_PRESS, place_mouse},
    {K_ESC, place_cancel},   {K_F1, place_help},        {K_UP, place_up},
    {K_LEFT, place_left},    {K_HOME, place_home},      {K_DOWN, place_down},
    {K_RIGHT, place_right},  {K_TAB, place_tab},        {K_END, place_end},
};

}  // namespace

void place_block(int op, const area& a) {
    place_run p;
    p.op = op;
    p.from = a;
    bool elements = op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH;
    bool text = op != BLK_MOVE_ELEMENTS;
    // The source is blanked before the first showing, so the text does not appear twice. A copy
    // leaves it in place.
    if (op == BLK_MOVE || op == BLK_MOVE_BOTH) blank_area(a);
    // The cursor starts on the block's own corner, so accepting at once puts the block back where
    // it was.
    cursor_to_page(a.top, a.left);
    blocks.moving_elements = elements;
    p.shown = at_cursor(p);
    zone_scope level;
    place_show(p);
    while (p.result == 0) {
        show_cursor_pos();
        p.key = get_key();
        act_on_key(place_keys, p);
        if (p.result == 0) place_show(p);
    }
    redraw_area(p.shown);
    if (p.result > 0) {
        area to = at_cursor(p);
        if (text) paste_block(blocks.last_block_buf, to.top, to.left);
        if (elements) block_prompts(a.top, a.left, typing.paint_row, typing.paint_col, a.height, a.width, 3);
        blocks.block_top = static_cast<int16_t>(to.top);
        blocks.block_left = static_cast<int16_t>(to.left);
        blocks.block_had_prompts = elements;
    } else {
        // Esc pastes the buffer over the source, which restores the text blanked for a move. The
        // last block's position was not changed and still matches.
        if (text) paste_block(blocks.last_block_buf, a.top, a.left);
        blocks.block_had_prompts = false;
    }
    blocks.moving_elements = false;
    if (typing.prompt_display) draw_prompts();
    paint_status(" TEXT ");
}

}  // namespace korva
