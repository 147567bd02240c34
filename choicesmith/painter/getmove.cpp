// get_move: see getmove.h.
#include "choicesmith/painter/getmove.h"

#include "choicesmith/painter/pages.h"
#include "foundation/memory.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// Kept from one move to the next: whether the last move came from a key (the pointer is then
// put on the pop-up's corner) and the count typed so far.
bool ended_on_key = true;
int repeat = 0;

constexpr int HELP_MOVE = 40;

// The page scrolled by one row, with the painter window and then the pop-up raised again by
// its handle (a write can replace the record the pop-up had).
void scroll_page(int offset) {
    uint16_t* popup = cur_w ? cur_w->handle : nullptr;
    view.row_offset = static_cast<int16_t>(offset);
    if (raise_w(&view.paint_handle)) draw_page();
    raise_w(popup);
}

void clamp_move(int* drow, int* dcol) {
    winrec* w = cur_w;
    int cols = cols_of(w);
    if (w->col0 + *dcol < 0) *dcol = -w->col0;
    if (w->col0 + *dcol + cols > pages.page_cols) *dcol = pages.page_cols - cols - w->col0;
    if (*drow > 0) {
        // The view is screen rows 1..view_rows() counted from 0.
        if (w->row0 + *drow + w->rows - 1 > view_rows()) {
            if (view.row_offset == 0) scroll_page(1);
            *drow = 0;
        }
    } else if (*drow < 0) {
        if (w->row0 + *drow < 1 && view.row_offset == 1) {
            scroll_page(0);
            *drow = 0;
        } else if (w->row0 + *drow <= 0) {
            *drow = 1 + view.row_offset - w->row0;
        }
    }
}

int read_key_or_pointer(int* drow, int* dcol, bool* pointer) {
    *pointer = false;
    if (!mouse_on) return get_key();
    int k = poll_key();
    if (k) return k;
    if (mouse_down()) {
        wait_release();
        return M_RELEASE;
    }
    *drow = mouse_row - 1 - cur_w->row0;
    *dcol = mouse_col - 1 - cur_w->col0;
    // A pointer where the corner already is moves nothing: wait for a key or the mouse (the
    // wait shows the screen), instead of turning in a loop that never draws what it moves.
    if (*drow == 0 && *dcol == 0) return get_key();
    *pointer = true;
    return 0;
}

}  // namespace

namespace {

// One key of a move: the deltas it sets, scaled by the count typed before it, and whether the
// move goes on (1) or is done (-1).
struct move_run {
    int16_t key;
    int times;
    int* drow;
    int* dcol;
    int result = 1;
    bool clamp = true;   // the deltas are held to the painter's columns and view
    bool digit = false;  // a digit of the count: the next key is read
};

template <int drow, int dcol>
void move_step(move_run& m) {
    *m.drow = drow * m.times;
    *m.dcol = dcol * m.times;
}
void move_digit(move_run& m) {
    repeat = repeat * 10 + (m.key - '0');
    m.digit = true;
}
void move_done(move_run& m) {
    m.result = -1;
    m.clamp = false;
}
// A function key of the caller's: queued again for it.
void move_requeue(move_run& m) {
    push_key(m.key);
    move_done(m);
}
void move_help(move_run& m) {
    show_help(HELP_MOVE);
    m.clamp = false;
}
void move_stay(move_run& m) { m.clamp = false; }
void move_centre(move_run& m) {
    *m.drow = scr_rows / 2 - cur_w->row0 - cur_w->rows / 2 - 1;
    *m.dcol = scr_cols / 2 - cur_w->col0 - cols_of(cur_w) / 2 - 1;
    m.clamp = false;
}
template <int sign>
void move_far(move_run& m) {
    *m.drow = sign * scr_rows;
    *m.dcol = sign * scr_cols;
}

constexpr key_row<move_run> move_keys[] = {
    {K_UP, move_step<-1, 0>},  {'k', move_step<-1, 0>},  {K_DOWN, move_step<1, 0>},
    {'j', move_step<1, 0>},    {K_LEFT, move_step<0, -1>}, {'h', move_step<0, -1>},
    {K_RIGHT, move_step<0, 1>}, {'l', move_step<0, 1>},  {' ', move_step<0, 1>},
    {'u', move_step<-1, -1>},  {'i', move_step<-1, 1>},  {'n', move_step<1, -1>},
    {'m', move_step<1, 1>},    {'H', move_far<-1>},      {'E', move_far<1>},
    {'c', move_centre},        {K_F1, move_help},        {K_F4, move_stay},
    {K_ENTER, move_done},      {K_ESC, move_done},       {M_RELEASE, move_done},
    {K_F2, move_requeue},      {K_F3, move_requeue},     {K_F5, move_requeue},
    {K_F6, move_requeue},      {K_F7, move_requeue},     {K_F8, move_requeue},
    {K_F9, move_requeue},      {K_F10, move_requeue},
    {'0', move_digit}, {'1', move_digit}, {'2', move_digit}, {'3', move_digit}, {'4', move_digit},
    {'5', move_digit}, {'6', move_digit}, {'7', move_digit}, {'8', move_digit}, {'9', move_digit},
};

}  // namespace

int get_move(int* drow, int* dcol) {
    *drow = *dcol = 0;
    if (!cur_w) return -1;
    if (ended_on_key) set_mouse(cur_w->col0 + 1, cur_w->row0 + 1);
    for (;;) {
        bool pointer = false;
        int k = read_key_or_pointer(drow, dcol, &pointer);
        ended_on_key = !pointer;
        if (pointer) {
            clamp_move(drow, dcol);
            return 1;
        }
        move_run m{static_cast<int16_t>(k), repeat > 0 ? repeat : 1, drow, dcol};
        act_on_key(move_keys, m);
        if (m.digit) continue;
        repeat = 0;
        if (m.clamp) clamp_move(drow, dcol);
        return m.result;
    }
}

}  // namespace korva
