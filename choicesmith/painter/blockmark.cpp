// Marking a block: see blockmark.h.
#include "choicesmith/painter/blockmark.h"

#include <algorithm>

#include "choicesmith/painter/attrs.h"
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

// Lets the user stretch a rectangle from a fixed corner to the cursor and returns it as an area.
// mark_block runs the key loop: a handler moves the cursor or sets the result, then mark_show
// replaces the old highlight with the new one. The highlight exists on the screen only, so
// redrawing from the page removes it.
constexpr int HELP_MARK = 175;

struct mark_run {
    int key = 0;
    int op = 0;
    // The fixed corner, in page coordinates; the opposite corner is the cursor's cell.
    int arow = 1, acol = 1;
    uint8_t highlight = REVVID;
    // The area now highlighted, kept so that the next step knows what to redraw.
    area shown{1, 1, 1, 1};
    int result = 0;  // 1 accepted, -1 cancelled
};

// The corners may lie in any order: anchor (5, 10) and cursor (3, 20) give top 3, left 10, height
// 3 and width 11.
area marked(const mark_run& m) {
    int r = cursor_page_row(), c = typing.paint_col;
    int top = std::min(r, m.arow), left = std::min(c, m.acol);
    return {top, left, std::max(r, m.arow) - top + 1, std::max(c, m.acol) - left + 1};
}

void mark_show(mark_run& m) {
    redraw_area(m.shown);
    draw_prompts();  // the page cells put back wrote over them
    m.shown = marked(m);
    show_area(m.shown, m.highlight);
}

void mark_accept(mark_run& m) { m.result = 1; }
void mark_cancel(mark_run& m) { m.result = -1; }
void mark_swap(mark_run& m) { swap_with_cursor(m.arow, m.acol); }
void mark_attr(mark_run& m) {
    if (m.op != BLK_SHADE) return;
    // The chooser sets typing.cur_attr itself, so a colour picked here stays current even when the
    // marking is cancelled.
    choose_attr();
    // The chooser opened its own window; the paint window must be selected again before the
    // highlight is drawn.
    select_w(&view.paint_handle);
    m.highlight = typing.cur_attr;
}
void mark_help(mark_run&) { show_help(HELP_MARK); }

// A press moves the corner to the pointer; the release that ends it accepts, the other
// button cancels.
void mark_mouse(mark_run& m) {
    cursor_to_pointer();
    for (;;) {
        mark_show(m);
        int k = get_key();
        if (k == M_RELEASE) {
            m.result = 1;
            return;
        }
        if (k == K_ESC) {
            m.result = -1;
            return;
        }
        if (k == M_PRESS) cursor_to_pointer();
    }
}

constexpr key_row<mark_run> mark_keys[] = {
    {K_ENTER, mark_accept}, {M_RELEASE, mark_accept}, {M_PRESS, mark_mouse}, {K_ESC, mark_cancel},
    {K_BS, mark_swap},      {K_F4, mark_attr},        {K_F1, mark_help},
};

void mark_other(mark_run& m) { move_as_text(m.key); }

}  // namespace

bool mark_block(int op, area& out, uint8_t& highlight) {
    mark_run m;
    m.op = op;
    m.arow = cursor_page_row();
    m.acol = typing.paint_col;
    m.highlight = op == BLK_SHADE ? typing.cur_attr : uint8_t{REVVID};
    m.shown = marked(m);
    paint_status(" BLOCK ");
    zone_scope level;
    mark_show(m);
    while (m.result == 0) {
        show_cursor_pos();
        m.key = get_key();
        act_on_key(mark_keys, m, mark_other);
        if (m.result != 0) break;
        mark_show(m);
        // After a mouse event the pointer is left where the user holds it; other keys bring it
        // along to the cursor.
        if (m.key != M_PRESS && m.key != M_RELEASE) pointer_to_cursor();
    }
    redraw_area(m.shown);
    // Only a cancel resets the status here. On acceptance it still reads BLOCK, and the caller
    // changes it when the operation ends.
    if (m.result < 0) {
        if (typing.prompt_display) draw_prompts();
        paint_status(" TEXT ");
        return false;
    }
    out = marked(m);
    highlight = m.highlight;
    return true;
}

}  // namespace korva
