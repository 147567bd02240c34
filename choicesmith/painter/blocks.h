// Blocks: rectangles of page cells marked with the cursor or the mouse and then moved, copied,
// deleted, recased, aligned, centred, shaded or filled through one block routine with an
// operation code; the last block marked (for the Last-block menu and dumP) and the register
// (copy To / From register), each a buffer of the block's characters and attribute codes.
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
};

// The block state, kept for the run: the last block marked and its page cell, the register,
// and the modes the block routine runs in.
struct block_state {
    int16_t block_top = 0, block_left = 0;  // the last block's page cell; block_top 0: none yet
    block_buffer last_block_buf;
    block_buffer register_buf;
    bool lastblock_mode = false;            // the Last-block menu applies to the last block
    bool block_had_prompts = false;         // the last block moved prompts with it
    bool moving_elements = false;           // a block with prompts is being placed
};
extern block_state blocks;

// The last block and the register as a run starts.
void reset_blocks();

// Marks a block (or takes the last one in last-block mode) and applies operation op.
void block(int op);

// The buffer pasted with its top-left on page cell (row, col), cut at the page's edges, and
// the visible cells drawn.
void paste_block(block_buffer& b, int row, int col);

// The rows of a buffer aligned (12 both, 13 left, 14 right), and its letters recased (5 upper,
// 6 lower, 11 caps first), in place; blanks written by the alignments get attribute attr.
void align_block(block_buffer& b, int op, uint8_t attr);
void recase_block(block_buffer& b, int op);

// The pull-down commands.
void block_copy();
void block_delete();
void block_last();
void block_shade();
void block_dump();
void block_fill();
void block_move_text();
void block_move_elements();
void block_move_both();
void block_center_hor();
void block_center_ver();
void block_upper();
void block_lower();
void block_caps();
void block_align_both();
void block_align_left();
void block_align_right();
void copy_to_register();
void copy_from_register();

}  // namespace korva
