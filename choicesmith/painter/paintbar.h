// The painter's menus and status line: the one-row painter bar at the top of the screen in its
// TEXT and ELEMENTS versions, the static pull-down tables both run through the menu drivers in
// one-shot mode, the toggles of the Misc pull-down, and the status line on the painter window's
// last row that every painter command writes to.
#pragma once
#include <cstdint>

#include "menus/menubar.h"

namespace korva {

enum : int { PAINT_ELEMENTS = 0, PAINT_TEXT = 1 };

// The bars and the pull-downs (the Order pull-down's actions are the menu program's prompt
// order commands, set by it; null items stay inert).
extern menuitem text_bar[];
extern menuitem elements_bar[];
extern menuitem box_menu[], color_menu[], block_menu[], delete_menu[], undo_menu[], misc_menu[],
    cursor_menu[], order_menu[];
extern menuitem blockmove_menu[], center_menu[], case_menu[], align_menu[], lastblock_menu[];

// The painter's pull-downs opened by their own keys: one command each, no bar window.
inline constexpr menu_style painter_pulls{true, nullptr, 5};

// Every painter menu opened again on its first item, as a run starts.
void reset_paint_menus();

void show_paintbar(int mode);
void hide_paintbar();
void paint_menu(int mode);
void paint_help();

// Status line columns.
constexpr int STATUS_TEXT_COL = 10, STATUS_ATTR_COL = 17, STATUS_BOX_COL = 29,
              STATUS_ROW_COL = 61, STATUS_COL_COL = 66, STATUS_MODE_WIDTH = 12;

void paint_status(const char* mode);
void show_rowcol(int row, int col);
void show_attr();
void show_boxtype(bool on);
extern const char* const attr_names[16];

// Misc toggles.
void toggle_display();
void toggle_mono();
void toggle_wrap();
void toggle_wpmode();
// The two toggles' labels made to name what choosing them would do now.
void toggle_labels();

}  // namespace korva
