// Box lines on the page: see boxes.h.
#include "choicesmith/painter/boxes.h"

#include <algorithm>

#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/textmode.h"
#include "screen/frames.h"

namespace korva {

namespace {

uint8_t part_of_cur(int part) { return box_index(current_box_set(), part); }

void join_into(int row, int col, int part) {
    set_page_cell(row, col, joined(row, col, part_of_cur(part), box_cell_attr()), box_cell_attr());
}

// An end cell of a line: a straight cross line there becomes the tee, a character that already
// reaches into the line stays, another box cell is joined, any other cell gets the line.
void line_end(int row, int col, int line_part, int cross_part, int tee, const int (&kept)[4]) {
    page_cell c = get_page_cell(row, col);
    if (!(c.attr & BOXCELL)) {
        set_page_cell(row, col, part_of_cur(line_part), box_cell_attr());
        return;
    }
    if (c.ch == part_of_cur(cross_part)) {
        set_page_cell(row, col, part_of_cur(tee), box_cell_attr());
        return;
    }
    for (int k : kept)
        if (c.ch == part_of_cur(k)) return;
    join_into(row, col, line_part);
}

}  // namespace

int current_box_set() { return std::clamp<int>(frame_style, 0, FRAME_STYLES - 1); }
uint8_t box_cell_attr() { return static_cast<uint8_t>((typing.cur_attr & ATTR_CODE) | BOXCELL); }

page_rect ordered(int r1, int c1, int r2, int c2) {
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

uint8_t joined(int row, int col, uint8_t c, uint8_t attr) {
    page_cell cell = get_page_cell(row, col);
    if (cell.attr != attr) return c;
    int set = current_box_set();
    int part = arms_part(arms_in_set(c, set) | arms_in_set(cell.ch, set));
    return part ? box_index(set, part) : c;
}

int neighbour_class(int row, int col, int dir) {
    int r = row + dir_row[dir], c = col + dir_col[dir];
    if (!in_page(r, c)) return 0;
    page_cell n = get_page_cell(r, c);
    if (!(n.attr & BOXCELL)) return 0;
    int back = opposite(dir);
    if (!(part_arms(box_part_of(n.ch)) & (1 << back))) return 0;
    return arm_weight(box_set_of(n.ch), back);
}

void draw_box(int row1, int col1, int row2, int col2) {
    page_rect r = ordered(row1, col1, row2, col2);
    if (r.left == r.right) {
        static constexpr int kept_top[4] = {BOX_TOP_TEE, BOX_CROSS, BOX_TOP_RT, BOX_TOP_LFT};
        static constexpr int kept_bottom[4] = {BOX_BOT_TEE, BOX_CROSS, BOX_BOT_RT, BOX_BOT_LFT};
        for (int row = r.top; row <= r.bottom; ++row) {
            if (row == r.top) line_end(row, r.left, BOX_VERT, BOX_HORIZ, BOX_TOP_TEE, kept_top);
            else if (row == r.bottom) line_end(row, r.left, BOX_VERT, BOX_HORIZ, BOX_BOT_TEE, kept_bottom);
            else join_into(row, r.left, BOX_VERT);
        }
        return;
    }
    if (r.top == r.bottom) {
        static constexpr int kept_left[4] = {BOX_LFT_TEE, BOX_CROSS, BOX_TOP_LFT, BOX_BOT_LFT};
        static constexpr int kept_right[4] = {BOX_RT_TEE, BOX_CROSS, BOX_TOP_RT, BOX_BOT_RT};
        for (int col = r.left; col <= r.right; ++col) {
            if (col == r.left) line_end(r.top, col, BOX_HORIZ, BOX_VERT, BOX_LFT_TEE, kept_left);
            else if (col == r.right) line_end(r.top, col, BOX_HORIZ, BOX_VERT, BOX_RT_TEE, kept_right);
            else join_into(r.top, col, BOX_HORIZ);
        }
        return;
    }
    join_into(r.top, r.left, BOX_TOP_LFT);
    join_into(r.top, r.right, BOX_TOP_RT);
    join_into(r.bottom, r.right, BOX_BOT_RT);
    join_into(r.bottom, r.left, BOX_BOT_LFT);
    for (int col = r.left + 1; col < r.right; ++col) {
        join_into(r.top, col, BOX_HORIZ);
        join_into(r.bottom, col, BOX_HORIZ);
    }
    for (int row = r.top + 1; row < r.bottom; ++row) {
        join_into(row, r.left, BOX_VERT);
        join_into(row, r.right, BOX_VERT);
    }
}

}  // namespace korva
