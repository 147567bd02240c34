// The drag engine: an action painted along the cursor's path, moved by the arrow keys or by the
// mouse with the button held, ended by Enter or the release, taken back whole by Esc. Its two
// uses are the colour drag of the Color pull-down and Repeat of the Misc pull-down.
#pragma once

namespace korva {

void drag_paint(void (*action)(), int help);
void color_drag();
void repeat_drag();

}  // namespace korva
