// Placing a block: the last block marked carried with the cursor keys or the mouse to where it
// goes, shown as it moves (its text, its prompts, or both), put down by Enter or the release,
// and put back where it was by Esc. The last block's place follows it.
#pragma once

#include "choicesmith/painter/blockbuf.h"

namespace korva {

// Operation op is a move or copy of text, prompts or both, of the block at a.
void place_block(int op, const area& a);

}  // namespace korva
