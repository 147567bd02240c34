// The drag engine: see drag.h.
#include "choicesmith/painter/drag.h"

#include "choicesmith/painter/attrs.h"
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

void color_cell() {
    page_cell c = get_cell(typing.paint_row, typing.paint_col);
    put_cell(typing.paint_row, typing.paint_col, static_cast<uint8_t>(c.ch),
             static_cast<uint8_t>((c.attr & BOXCELL) | (typing.cur_attr & ATTR_CODE)));
}

void repeat_cell() { type_key(typing.last_typed); }

// The cursor walked to the pointer's cell, columns first, the action at every step.
void follow_pointer(void (*action)()) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return;
    int r = mouse_row - w->row0, c = mouse_col - w->col0;
    if (r < 1 || r > view_rows() || c < 1 || c > pages.page_cols) return;
    while (typing.paint_col != c) {
        if (typing.paint_col < c) cur_right();
        else cur_left();
        action();
    }
    while (typing.paint_row != r) {
        if (typing.paint_row < r) cur_down();
        else cur_up();
        action();
    }
}

struct drag_move {
    int key;
    void (*move)();
};
const drag_move drag_moves[] = {
    {K_UP, cur_up}, {K_DOWN, cur_down}, {K_LEFT, cur_left}, {K_RIGHT, cur_right}};

}  // namespace

void drag_paint(void (*action)(), int help) {
    select_w(&view.paint_handle);
    take_undo();
    paint_status(" DRAG ");
    action();
    for (;;) {
        select_w(&view.paint_handle);
        show_rowcol(typing.paint_row, typing.paint_col);
        int k = get_key();
        bool moved = false;
        for (const drag_move& m : drag_moves)
            if (m.key == k) {
                m.move();
                action();
                moved = true;
            }
        if (moved) continue;
        if (k == M_PRESS) {
            follow_pointer(action);
        } else if (k == K_F4) {
            choose_attr();
            select_w(&view.paint_handle);
            action();
        } else if (k == K_F1) {
            show_help(static_cast<int16_t>(help));
        } else if (k == K_ENTER || k == M_RELEASE || k == K_ESC) {
            if (k == K_ESC) undo_last();
            select_w(&view.paint_handle);
            paint_status(" TEXT ");
            if (typing.prompt_display) draw_prompts();
            refresh_w();
            return;
        }
    }
}

void color_drag() { drag_paint(color_cell, 145); }

void repeat_drag() {
    if (typing.last_typed == 0) return;
    typing.no_advance = true;
    drag_paint(repeat_cell, 176);
    typing.no_advance = false;
}

}  // namespace korva
