// The painter's dialogs of the Box pull-down and the frame they share: the box set chooser, which
// sets the window layer's frame style, and the box attributes dialog (the attribute of the box
// tools' cells, and the elastic box's auto fill).
#pragma once

namespace korva {

// A dialog window with the painter's single frame, a title on its second row and a separator
// under it; the frame is drawn in style 0 whatever set the painter uses.
void open_dialog(int row, int col, int rows, int cols, const char* title);

void select_boxset();
void box_attrs();

}  // namespace korva
