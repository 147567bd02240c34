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

// Only the ATTR_CODE bits change: the character and its BOXCELL bit are written back, so a box
// cell painted over still counts as one.
void color_cell() {
    page_cell c = get_cell(typing.paint_row, typing.paint_col);
    put_cell(typing.paint_row, typing.paint_col, static_cast<uint8_t>(c.ch),
             static_cast<uint8_t>((c.attr & BOXCELL) | (typing.cur_attr & ATTR_CODE)));
}

// Needs a last_typed other than 0 and no_advance set, both of which repeat_drag sees to.
void repeat_cell() { type_key(typing.last_typed); }

// The cursor walked to the pointer's cell, columns first, the action at every step.
void follow_pointer(void (*action)()) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return;
    int r = mouse_row - w->row0, c = mouse_col - w->col0;
    // A pointer outside the view or past the page's columns moves and paints nothing.
    if (r < 1 || r > view_rows() || c < 1 || c > pages.page_cols) return;
    // One cell at a time, so a pointer that jumps leaves no gaps: from row 2, column 3 to row 4,
    // column 5 the action runs at (2,4), (2,5), (3,5) and (4,5).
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

// One key of a drag: the action painted along the way and the help of the tool.
struct paint_run {
    int16_t key;
    void (*action)();
    int help;
    bool done = false;
};

// Moves first, then acts: the cell left behind was painted before, the first one by drag_paint.
void drag_arrow(paint_run& p) {
    move_as_text(p.key);
    p.action();
}
void drag_pointer(paint_run& p) { follow_pointer(p.action); }
void drag_attr(paint_run& p) {
    choose_attr();
    select_w(&view.paint_handle);
    p.action();
}
void drag_help(paint_run& p) { show_help(static_cast<int16_t>(p.help)); }
void drag_end(paint_run& p) {
    // The undo copy dates from before the first action, so Esc takes back the whole path.
    if (p.key == K_ESC) undo_last();
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
    if (typing.prompt_display) draw_prompts();
    refresh_w();
    p.done = true;
}

constexpr key_row<paint_run> drag_keys[] = {
    {K_UP, drag_arrow},    {K_DOWN, drag_arrow},  {K_LEFT, drag_arrow},   {K_RIGHT, drag_arrow},
    {M_PRESS, drag_pointer}, {K_F4, drag_attr},   {K_F1, drag_help},      {K_ENTER, drag_end},
    {M_RELEASE, drag_end}, {K_ESC, drag_end},
};

constexpr int HELP_COLOR_DRAG = 145;
constexpr int HELP_REPEAT_DRAG = 176;

}  // namespace

void drag_paint(void (*action)(), int help) {
    select_w(&view.paint_handle);
    // Must come before the first action, or Esc would leave the starting cell painted.
    take_undo();
    paint_status(" DRAG ");
    action();
    paint_run p{0, action, help};
    while (!p.done) {
        show_cursor_pos();
        p.key = static_cast<int16_t>(get_key());
        act_on_key(drag_keys, p);
    }
}

void color_drag() { drag_paint(color_cell, HELP_COLOR_DRAG); }

void repeat_drag() {
    if (typing.last_typed == 0) return;
    // Held for the whole drag and cleared after it, so that later typing is not affected.
    typing.no_advance = true;
    drag_paint(repeat_cell, HELP_REPEAT_DRAG);
    typing.no_advance = false;
}

}  // namespace korva
