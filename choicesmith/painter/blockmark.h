// Marking a block: the rectangle between the cursor's cell and where the user takes it with
// the cursor keys or the mouse, shown highlighted as it grows (in the current attribute for the
// shade operation, whose F4 picks another).
#pragma once
#include <cstdint>

#include "choicesmith/painter/blockbuf.h"

namespace korva {

// The area marked for operation op and the highlight it was shown in, or false on Esc.
bool mark_block(int op, area& out, uint8_t& highlight);

}  // namespace korva
