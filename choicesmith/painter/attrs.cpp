// Attribute commands: see attrs.h.
#include "choicesmith/painter/attrs.h"

#include "choicesmith/painter/boxdialog.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// Picks the attribute code that painting uses and recolours the page with it. The chooser and the
// exchange both change typing.cur_attr and then call show_attr; the exchange trades it with
// typing.prev_attr. The page colouring reads cur_attr and takes an undo copy before it writes.
constexpr int HELP_ATTRS = 196;

constexpr int ATTR_COUNT = 15;

optinfo attr_opts[ATTR_COUNT + 1] = {
    {4, 3, "Normal     "}, {5, 3, "Revvid     "}, {6, 3, "Underlined "}, {7, 3, "Blink      "},
    {8, 3, "bolD       "}, {9, 3, "reVvidblink"}, {10, 3, "boLdunder  "}, {11, 3, "boldblinK  "},
    {12, 3, "usrcol1    "}, {13, 3, "usrcol2    "}, {14, 3, "usrcol3    "}, {15, 3, "usrcol4    "},
    {16, 3, "usrcol5    "}, {17, 3, "usrcol6    "}, {18, 3, "usrcol7    "}, {1, 2, nullptr},
};

}  // namespace

void choose_attr() {
    int16_t old_cursor = cursor_shape(CURSOR_HIDDEN);
    open_dialog(2, 23, 19, 20, "Attributes");
    for (int i = 0; i < ATTR_COUNT; ++i) puts_w(4 + i, 16, static_cast<uint8_t>(i + 1), "XYZ");
    // Codes start at 1 and choices at 0: code 7 opens on index 6, and index 6 comes back as code
    // 7. A negative result keeps the current attribute.
    int n = get_choice(attr_opts, (typing.cur_attr & ATTR_CODE) - 1, HELP_ATTRS);
    if (n >= 0) typing.cur_attr = static_cast<uint8_t>(n + 1);
    delete_w();
    refresh_w();
    show_attr();
    cursor_shape(old_cursor == CURSOR_HIDDEN ? CURSOR_NORMAL : old_cursor);
}

void previous_attr() {
    if (typing.prev_attr == typing.cur_attr) return;
    uint8_t t = typing.prev_attr;
    typing.prev_attr = typing.cur_attr;
    typing.cur_attr = t;
    show_attr();
}

void color_screen() {
    take_undo();
    uint8_t* attrs = attrs_of(pages.cur_page);
    // BOXCELL marks a character byte that is a box index, so it must survive the recolouring.
    for (int32_t i = 0; i < pages.page_size; ++i)
        attrs[i] = static_cast<uint8_t>((attrs[i] & BOXCELL) | (typing.cur_attr & ATTR_CODE));
    draw_page();
}

}  // namespace korva
