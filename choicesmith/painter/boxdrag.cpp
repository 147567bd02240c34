// The box drag tool: see boxdrag.h.
#include "choicesmith/painter/boxdrag.h"

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/boxdialog.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int HELP_DRAG_BOX = 155;

struct drag_run {
    int key = 0;
    int dir = DIR_NONE;  // the previous direction
    int cls[4] = {};     // neighbour classes of the cursor's cell
    bool pen_up = false;
    bool done = false;
};

void arrive(drag_run& d) {
    for (int dir = 0; dir < 4; ++dir) d.cls[dir] = neighbour_class(cursor_page_row(), typing.paint_col, dir);
}

// The cell the cursor leaves (row, col) when it moves towards dir; drawn on the screen unless
// the move wrapped to the other edge.
void drag_cell(drag_run& d, int row, int col, int dir, bool show) {
    if (d.pen_up) {
        if (pages.undo_ok) {
            int32_t i = page_index(row, col);
            put_page_cell(row, col, chars_of(pages.undo_page)[i], attrs_of(pages.undo_page)[i]);
            if (show) draw_page_cell(row, col);
        }
        d.dir = dir;
        return;
    }
    int set = current_box_set();
    int part = turn_part(d.dir, dir);
    if (d.dir == DIR_NONE || dir != opposite(d.dir)) d.cls[dir] = arm_weight(set, dir);
    for (int k = 0; k < 4; ++k)
        if (d.cls[k] == 0) d.cls[k] = neighbour_class(row, col, k);
    put_page_cell(row, col, line_char(set, part, d.cls), box_cell_attr());
    if (show) draw_page_cell(row, col);
    d.dir = dir;
}

void drag_step(drag_run& d, int dir) {
    int row = cursor_page_row(), col = typing.paint_col;
    if (dir == DIR_UP && row == 1) return;
    static void (*const moves[4])() = {cur_up, cur_right, cur_down, cur_left};
    moves[dir]();
    int nrow = cursor_page_row(), ncol = typing.paint_col;
    bool moved = nrow != row || ncol != col;
    bool wrapped = moved && (nrow != row + dir_row[dir] || ncol != col + dir_col[dir]);
    drag_cell(d, row, col, dir, !wrapped);
    if (moved) arrive(d);
}

void drag_up(drag_run& d) { drag_step(d, DIR_UP); }
void drag_down(drag_run& d) { drag_step(d, DIR_DOWN); }
void drag_left(drag_run& d) { drag_step(d, DIR_LEFT); }
void drag_right(drag_run& d) { drag_step(d, DIR_RIGHT); }
void drag_pen(drag_run& d) { d.pen_up = !d.pen_up; }
void drag_attr(drag_run&) {
    choose_attr();
    select_w(&view.paint_handle);
}
void drag_sets(drag_run&) {
    select_boxset();
    select_w(&view.paint_handle);
}
void drag_help(drag_run&) { show_help(HELP_DRAG_BOX); }
void drag_end(drag_run& d) { d.done = true; }
void drag_cancel(drag_run& d) {
    undo_last();
    draw_page();
    refresh_w();
    d.done = true;
}

// The cursor walks to the pointer one cell per step, columns first.
void drag_mouse(drag_run& d) {
    int r, c;
    if (!pointer_cell(&r, &c)) return;
    while (typing.paint_col != c) {
        int before = typing.paint_col;
        drag_step(d, typing.paint_col < c ? DIR_RIGHT : DIR_LEFT);
        if (typing.paint_col == before) break;
    }
    while (typing.paint_row != r) {
        int before = cursor_page_row();
        drag_step(d, typing.paint_row < r ? DIR_DOWN : DIR_UP);
        if (cursor_page_row() == before) break;
    }
}

constexpr key_row<drag_run> drag_keys[] = {
    {K_UP, drag_up},       {K_DOWN, drag_down},     {K_LEFT, drag_left},  {K_RIGHT, drag_right},
    {K_TAB, drag_right},   {'U', drag_pen},         {'u', drag_pen},      {K_F4, drag_attr},
    {K_F5, drag_sets},     {K_F1, drag_help},       {K_ENTER, drag_end},  {M_RELEASE, drag_end},
    {K_ESC, drag_cancel},  {M_PRESS, drag_mouse},
};

}  // namespace

void drag_box() {
    select_w(&view.paint_handle);
    take_undo();
    paint_status(" DRAG ");
    drag_run d;
    arrive(d);
    static constexpr int guess[4] = {DIR_DOWN, DIR_LEFT, DIR_UP, DIR_RIGHT};
    for (int dir = 0; dir < 4; ++dir)
        if (d.cls[dir]) d.dir = guess[dir];
    zone_scope level;
    while (!d.done) {
        show_cursor_pos();
        d.key = get_key();
        act_on_key(drag_keys, d);
    }
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
}

}  // namespace korva
