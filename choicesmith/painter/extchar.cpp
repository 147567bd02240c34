// The extended-character chooser: see extchar.h.
#include "choicesmith/painter/extchar.h"

#include <algorithm>

#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int GRID_ROWS = 5, GRID_COLS = 32, FIRST_COL = 7;

// Codes shown blank and chosen as nothing: they move the cursor or end lines on some devices.
bool unshown(int code) {
    static constexpr int codes[] = {7, 8, 9, 10, 12, 13, 26, 27};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

int code_at(int row, int col) { return row == 0 ? col : 128 + (row - 1) * GRID_COLS + col; }

void draw_code(int row, int col, uint8_t colour) {
    int code = code_at(row, col);
    uint8_t ch = code == 0 ? '/' : unshown(code) ? ' ' : static_cast<uint8_t>(code);
    int wc = FIRST_COL + 2 * col;
    put_w(row + 2, wc, colour, ch);
    put_w(row + 2, wc + 1, colour, ' ');
}

}  // namespace

int ext_chooser() {
    zone_scope zone;
    creat_w(2, 2, 7, 78);
    clear_w(2, ' ');
    frame_w(0, 2);
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], K_ESC,
           key_labels[LBL_EXIT], 0);
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c) draw_code(r, c, 2);

    int code = typing.last_extended;
    int row = code < 128 ? 0 : (code - 128) / GRID_COLS + 1;
    int col = code < 128 ? std::clamp(code, 0, GRID_COLS - 1) : (code - 128) % GRID_COLS;
    bool chosen = false;
    for (;;) {
        draw_code(row, col, 1);
        cursor_w(row + 2, FIRST_COL + 2 * col);
        int k = get_key();
        draw_code(row, col, 2);
        if (k == K_LEFT && col > 0) --col;
        else if (k == K_RIGHT && col < GRID_COLS - 1) ++col;
        else if (k == K_UP && row > 0) --row;
        else if (k == K_DOWN && row < GRID_ROWS - 1) ++row;
        else if (k == '?' || k == K_F1) show_help(184);
        else if (k == K_ESC) break;
        else if (k == K_ENTER || k == M_RELEASE) {
            chosen = true;
            break;
        } else if (k == M_PRESS && cur_w) {
            // A press on a cell queues the arrows that take the selection there.
            int r = mouse_row - cur_w->row0 - 2, x = mouse_col - cur_w->col0 - FIRST_COL;
            if (r >= 0 && r < GRID_ROWS && x >= 0 && x / 2 < GRID_COLS) {
                int c = x / 2;
                for (int i = col; i < c; ++i) push_key(K_RIGHT);
                for (int i = col; i > c; --i) push_key(K_LEFT);
                for (int i = row; i < r; ++i) push_key(K_DOWN);
                for (int i = row; i > r; --i) push_key(K_UP);
            }
        }
    }
    code = code_at(row, col);
    typing.last_extended = code;
    delete_w();
    if (!chosen) return 0;
    if (code == 0) return '/';
    if (unshown(code)) return 0;
    return code;
}

void extended_char() {
    paint_status("EXTENDED");
    int ch = ext_chooser();
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
    if (ch) type_key(ch);
}

}  // namespace korva
