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

bool ended_on_key = true;
int repeat = 0;

struct move_key {
    int key;
    int drow, dcol;
};
const move_key move_keys[] = {
    {K_UP, -1, 0}, {'k', -1, 0}, {K_DOWN, 1, 0}, {'j', 1, 0}, {K_LEFT, 0, -1}, {'h', 0, -1},
    {K_RIGHT, 0, 1}, {'l', 0, 1}, {' ', 0, 1}, {'u', -1, -1}, {'i', -1, 1}, {'n', 1, -1},
    {'m', 1, 1},
};

bool requeued(int k) { return k == K_F2 || k == K_F3 || (k >= K_F5 && k <= K_F10); }

// The page scrolled by one row, with the painter window and then the pop-up raised again.
void scroll_page(int offset) {
    winrec* popup = cur_w;
    view.row_offset = static_cast<int16_t>(offset);
    if (raise_w(&view.paint_handle)) draw_page();
    if (popup && popup->handle) raise_w(popup->handle);
    else cur_w = popup;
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
        if (k >= '0' && k <= '9') {
            repeat = repeat * 10 + (k - '0');
            continue;
        }
        int times = repeat > 0 ? repeat : 1;
        repeat = 0;
        if (k == K_ENTER || k == K_ESC || k == M_RELEASE) return -1;
        if (requeued(k)) {
            push_key(k);
            return -1;
        }
        if (k == K_F1) {
            show_help(40);
            return 1;
        }
        if (k == K_F4) return 1;
        if (k == 'c') {
            *drow = scr_rows / 2 - cur_w->row0 - cur_w->rows / 2 - 1;
            *dcol = scr_cols / 2 - cur_w->col0 - cols_of(cur_w) / 2 - 1;
            return 1;
        }
        if (k == 'H' || k == 'E') {
            int sign = k == 'H' ? -1 : 1;
            *drow = sign * scr_rows;
            *dcol = sign * scr_cols;
        }
        for (const move_key& m : move_keys)
            if (m.key == k) {
                *drow = m.drow * times;
                *dcol = m.dcol * times;
            }
        clamp_move(drow, dcol);
        return 1;
    }
}

}  // namespace korva
