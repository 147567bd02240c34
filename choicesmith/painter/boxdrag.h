// The box drag tool of the Box pull-down: a line laid behind the cursor as the arrow keys or the
// mouse move it, its corners turned and its meetings with the lines on the page joined (the
// rules are junctions.h's); U lifts and lowers the pen, Esc takes the whole line back.
#pragma once

namespace korva {

void drag_box();

}  // namespace korva
