// Frames: the table of seven frame styles, the current style, and boxes and divider bars drawn
// with it. Frame cells keep style and part as an index with A_FRAME set; the screen writer
// looks the character up when it stores the cell. The shapes themselves (runs, rectangles,
// boxes, bars) are drawn here over any surface of cells, so that the window and the print page
// (print/page.h) draw them the same way.
#pragma once
#include <cstdint>

namespace korva {

constexpr int FRAME_STYLES = 7;
constexpr int FRAME_PARTS = 11;
constexpr int FRAME_ENTRIES = FRAME_STYLES * FRAME_PARTS + 1;  // entry 0 holds nothing

enum : uint8_t {
    BOX_TOP_RT = 1, BOX_TOP_LFT, BOX_BOT_LFT, BOX_BOT_RT, BOX_LFT_TEE, BOX_RT_TEE, BOX_HORIZ,
    BOX_VERT, BOX_CROSS, BOX_BOT_TEE, BOX_TOP_TEE,
};

// Styles: 0 single, 1 double horizontal, 2 double vertical, 3 double, 4 solid, 5 ASCII, 6 blank.
extern const uint8_t frametab[FRAME_ENTRIES];
extern int16_t frame_style;

// The character of a frame cell's index byte; a blank for an index outside the table.
uint8_t frame_char(uint8_t index);

// The shapes over a surface of cells: put(row, col, ch) stores one cell, and skips one that is
// not on the surface. Each surface gives its own characters for a box's parts.
struct box_parts {
    uint8_t top_lft, top_rt, bot_lft, bot_rt, horiz, vert, lft_tee, rt_tee, top_tee, bot_tee;
};

// n cells from (row, col), each drow rows and dcol columns after the one before.
template <typename Put>
void cell_run(Put&& put, int row, int col, int drow, int dcol, int n, uint8_t ch) {
    for (int i = 0; i < n; ++i) put(row + i * drow, col + i * dcol, ch);
}
template <typename Put>
void cell_fill(Put&& put, int row, int col, int height, int width, uint8_t ch) {
    for (int i = 0; i < height; ++i) cell_run(put, row + i, col, 0, 1, width, ch);
}
template <typename Put>
void cell_box(Put&& put, const box_parts& p, int row, int col, int height, int width) {
    const int right = col + width - 1, bottom = row + height - 1;
    put(row, col, p.top_lft);
    cell_run(put, row, col + 1, 0, 1, width - 2, p.horiz);
    put(row, right, p.top_rt);
    put(bottom, col, p.bot_lft);
    cell_run(put, bottom, col + 1, 0, 1, width - 2, p.horiz);
    put(bottom, right, p.bot_rt);
    cell_run(put, row + 1, col, 1, 0, height - 2, p.vert);
    cell_run(put, row + 1, right, 1, 0, height - 2, p.vert);
}
template <typename Put>
void cell_hbar(Put&& put, const box_parts& p, int row, int col, int width) {
    put(row, col, p.lft_tee);
    cell_run(put, row, col + 1, 0, 1, width - 2, p.horiz);
    put(row, col + width - 1, p.rt_tee);
}
template <typename Put>
void cell_vbar(Put&& put, const box_parts& p, int row, int col, int height) {
    put(row, col, p.top_tee);
    cell_run(put, row + 1, col, 1, 0, height - 2, p.vert);
    put(row + height - 1, col, p.bot_tee);
}

void box_w(int row, int col, uint8_t colour, int height, int width);
void frame_w(int style, uint8_t colour);
void hbar_w(int row, int col, uint8_t colour, int width);
void vbar_w(int row, int col, uint8_t colour, int height);

}  // namespace korva
