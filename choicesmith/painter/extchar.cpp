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

// The 5 rows of 32 hold 160 codes, 0-31 and 128-255. Each takes two window columns, so the grid
// spans columns 7 to 70.
constexpr int GRID_ROWS = 5, GRID_COLS = 32, FIRST_COL = 7;

// Codes shown blank and chosen as nothing: they move the cursor or end lines on some devices.
bool unshown(int code) {
    static constexpr int codes[] = {7, 8, 9, 10, 12, 13, 26, 27};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Row 0 holds 0-31 and the rows below start at 128: row 2, column 5 is 128 + 32 + 5 = 165, and the
// last cell is 255.
int code_at(int row, int col) { return row == 0 ? col : 128 + (row - 1) * GRID_COLS + col; }

// The blank after the character has the same colour, which makes the highlight as wide as the two
// columns pick_press accepts.
void draw_code(int row, int col, uint8_t colour) {
    int code = code_at(row, col);
    uint8_t ch = code == 0 ? '/' : unshown(code) ? ' ' : static_cast<uint8_t>(code);
    int wc = FIRST_COL + 2 * col;
    put_w(row + 2, wc, colour, ch);
    put_w(row + 2, wc + 1, colour, ' ');
}

constexpr int HELP_EXTENDED = 184;

// The chooser's selection as its keys move it.
struct chooser_run {
    int16_t key;
    int row, col;
    bool chosen = false;
    bool done = false;
};

// The selection stops at the grid's edges and does not wrap, which keeps code_at within its range.
void pick_left(chooser_run& r) {
    if (r.col > 0) --r.col;
}
void pick_right(chooser_run& r) {
    if (r.col < GRID_COLS - 1) ++r.col;
}
void pick_up(chooser_run& r) {
    if (r.row > 0) --r.row;
}
void pick_down(chooser_run& r) {
    if (r.row < GRID_ROWS - 1) ++r.row;
}
void pick_help(chooser_run&) { show_help(HELP_EXTENDED); }
void pick_leave(chooser_run& r) { r.done = true; }
// The one handler that sets chosen; Esc sets done alone.
void pick_take(chooser_run& r) { r.chosen = r.done = true; }

// A press on a cell queues the arrows that take the selection there.
void pick_press(chooser_run& r) {
    if (!cur_w) return;
    // The reverse of draw_code's placing: window columns 17 and 18 give x 10 and 11, both grid
    // column 5.
    int row = mouse_row - cur_w->row0 - 2, x = mouse_col - cur_w->col0 - FIRST_COL;
    // x is tested before halving because -1 / 2 is 0 and would pass for the first column.
    if (row < 0 || row >= GRID_ROWS || x < 0 || x / 2 >= GRID_COLS) return;
    int c = x / 2;
    // Queued arrows pass through the chooser's own loop, which moves the highlight with them. From
    // row 0, column 3 a press on row 2, column 5 queues two rights and two downs.
    for (int i = r.col; i < c; ++i) push_key(K_RIGHT);
    for (int i = r.col; i > c; --i) push_key(K_LEFT);
    for (int i = r.row; i < row; ++i) push_key(K_DOWN);
    for (int i = r.row; i > row; --i) push_key(K_UP);
}

constexpr key_row<chooser_run> chooser_keys[] = {
    {K_LEFT, pick_left},  {K_RIGHT, pick_right}, {K_UP, pick_up},       {K_DOWN, pick_down},
    {'?', pick_help},     {K_F1, pick_help},     {K_ESC, pick_leave},   {K_ENTER, pick_take},
    {M_RELEASE, pick_take}, {M_PRESS, pick_press},
};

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
    // Undoes code_at to start on the last selection: 165 gives row 37 / 32 + 1 = 2, column 5. A
    // code below 128 is clamped into row 0.
    chooser_run run{0, code < 128 ? 0 : (code - 128) / GRID_COLS + 1,
                    code < 128 ? std::clamp(code, 0, GRID_COLS - 1) : (code - 128) % GRID_COLS};
    while (!run.done) {
        draw_code(run.row, run.col, 1);
        cursor_w(run.row + 2, FIRST_COL + 2 * run.col);
        run.key = static_cast<int16_t>(get_key());
        // The highlight goes off before the key acts, while row and col still name the old cell.
        draw_code(run.row, run.col, 2);
        act_on_key(chooser_keys, run);
    }
    code = code_at(run.row, run.col);
    // Kept before chosen is tested, so the next call starts where the selection stood even after
    // Esc.
    typing.last_extended = code;
    delete_w();
    if (!run.chosen) return 0;
    // 0 is the answer for no choice, so code 0 is returned as the '/' the grid shows for it.
    if (code == 0) return '/';
    if (unshown(code)) return 0;
    return code;
}

void extended_char() {
    paint_status("EXTENDED");
    int ch = ext_chooser();
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
    // Typed only after the painter window is selected again; 0 types nothing.
    if (ch) type_key(ch);
}

}  // namespace korva
