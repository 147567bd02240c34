// Blocks: rectangles of page cells marked with the cursor or the mouse (blockmark.h) and then
// moved or copied (blockplace.h), deleted, recased, aligned, centred, shaded or filled through
// one block routine with an operation code; the block state kept for the run: the last block
// marked (for the Last-block menu and dumP) and the register (copy To / From register), each a
// buffer of the block's characters and attribute codes (blockbuf.h).
#pragma once
#include <cstdint>

#include "choicesmith/painter/blockbuf.h"

namespace korva {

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
