// get_move: one move of the caller's pop-up window over the painter, from the keys (arrows,
// the hjkl and uinm letters, repeat counts) or from the mouse pointer, kept within the painter's
// columns and scrolling the page when the pop-up reaches the view's bottom or top.
#pragma once

namespace korva {

// 1 with the deltas set (possibly 0), or -1 when the move is done (Enter, Esc, release, or a
// function key queued again for the caller).
int get_move(int* drow, int* dcol);

}  // namespace korva
