// Block buffers: the cells of a block taken from the page and put back, the area of page cells a
// block covers, the shown-only highlight of an area, and the pure transforms of a buffer
// (alignment and recasing) that the block routine (blocks.h) applies by operation code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korva {

enum : int {
    BLK_FILL = -1, BLK_MOVE = 0, BLK_COPY = 1, BLK_DELETE = 4, BLK_UPPER = 5, BLK_LOWER = 6,
    BLK_CENTER_HOR = 7, BLK_CENTER_VER = 8, BLK_SHADE = 9, BLK_TO_REGISTER = 10, BLK_CAPS = 11,
    BLK_ALIGN_BOTH = 12, BLK_ALIGN_LEFT = 13, BLK_ALIGN_RIGHT = 14, BLK_MOVE_ELEMENTS = 15,
    BLK_MOVE_BOTH = 16,
};

// A block's cells: height rows of width cells, the characters row by row and then the
// attribute codes in the same order.
struct block_buffer {
    int height = 0, width = 0;
    std::vector<uint8_t> cells;
    uint8_t* chars() { return cells.data(); }
    uint8_t* attrs() { return cells.data() + static_cast<size_t>(height) * width; }
    const uint8_t* chars() const { return cells.data(); }
    const uint8_t* attrs() const { return cells.data() + static_cast<size_t>(height) * width; }
};

// Page cells from (top, left), height rows of width cells.
struct area {
    int top, left, height, width;
    int bottom() const { return top + height - 1; }
    int right() const { return left + width - 1; }
};

// The page cells of an area drawn again from the page, and shown on the screen only: each
// cell's own character (or the buffer's, when one is given) in attribute code attr, box cells
// kept as box cells.
void redraw_area(const area& a);
void show_area(const area& a, uint8_t attr, const block_buffer* from = nullptr);

// The page cells of an area read into a buffer, and blanked (' ', NORMAL) and redrawn.
void read_block(block_buffer& b, const area& a);
void blank_area(const area& a);

// The buffer pasted with its top-left on page cell (row, col), cut at the page's edges, and
// the visible cells drawn.
void paste_block(block_buffer& b, int row, int col);

// The rows of a buffer aligned (12 both, 13 left, 14 right), and its letters recased (5 upper,
// 6 lower, 11 caps first), in place; blanks written by the alignments get attribute attr.
void align_block(block_buffer& b, int op, uint8_t attr);
void recase_block(block_buffer& b, int op);

}  // namespace korva
