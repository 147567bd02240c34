// The box dialogs: see boxdialog.h.
#include "choicesmith/painter/boxdialog.h"

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/textmode.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

optinfo boxset_opts[FRAME_STYLES + 1] = {
    {4, 3, "box type 1"}, {5, 3, "box type 2"}, {6, 3, "box type 3"}, {7, 3, "box type 4"},
    {8, 3, "box type 5"}, {9, 3, "box type 6"}, {10, 3, "box type 7"}, {1, 2, nullptr},
};

optinfo boxattr_opts[] = {
    {4, 3, "select Attribute"}, {5, 3, "Toggle Auto Fill"}, {1, 2, nullptr},
};

constexpr int HELP_BOX_FRAME_STYLES = 142;
constexpr int HELP_BOX_ATTRS = 151;

}  // namespace

void open_dialog(int row, int col, int rows, int cols, const char* title) {
    int16_t set = frame_style;
    frame_style = 0;
    creat_w(row, col, rows, cols);
    frame_w(0, 5);
    printc_w(2, 1, 2, cols, "%s", title);
    hbar_w(3, 1, 5, cols);
    frame_style = set;
}


void select_boxset() {
    int16_t old_cursor = cursor_shape(CURSOR_HIDDEN);
    open_dialog(6, 22, 4 + FRAME_STYLES, 19, "Box Types");
    const uint8_t sample[] = {BOX_TOP_LFT, BOX_HORIZ, BOX_HORIZ, BOX_TOP_RT};
    for (int s = 0; s < FRAME_STYLES; ++s)
        for (int i = 0; i < 4; ++i)
            put_w(4 + s, 14 + i, 1 | A_FRAME, box_index(s, sample[i]));
    int n = get_choice(boxset_opts, current_box_set(), HELP_BOX_FRAME_STYLES);
    if (n >= 0) frame_style = static_cast<int16_t>(n);
    delete_w();
    refresh_w();
    cursor_shape(old_cursor == CURSOR_HIDDEN ? CURSOR_NORMAL : old_cursor);
}

void box_attrs() {
    open_dialog(5, 10, 6, 28, "Box Attributes");
    int n = get_choice(boxattr_opts, typing.boxattr_last, HELP_BOX_ATTRS);
    if (n >= 0) typing.boxattr_last = static_cast<int16_t>(n);
    delete_w();
    refresh_w();
    if (n == 0) choose_attr();
    else if (n == 1) typing.auto_fill = !typing.auto_fill;
}

}  // namespace korva
