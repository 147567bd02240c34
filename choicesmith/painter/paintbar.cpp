// Painter menus and status line: see paintbar.h.
#include "choicesmith/painter/paintbar.h"

#include <cstring>

#include "choicesmith/painter/design.h"
#include "choicesmith/painter/order.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/blocks.h"
#include "choicesmith/painter/boxdialog.h"
#include "choicesmith/painter/boxdrag.h"
#include "choicesmith/painter/elastic.h"
#include "choicesmith/painter/drag.h"
#include "choicesmith/painter/extchar.h"
#include "choicesmith/painter/rowcol.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Holds the painter's two menu bars with their pull-downs, runs them, and writes the status line.
// show_paintbar opens the bar's window and draws it idle; paint_menu then lights it, lets the menu
// driver run the chosen command and draws it idle again. The tables are static and writable, and
// the entry that ends each one also carries state between runs. The status routines borrow the
// painter window through paintwin_scope, so they can be called while another window is current.
constexpr int HELP_TEXT_BAR = 140;
constexpr int HELP_ELEMENTS = 30;

namespace {

// The bar's window is selected again after the help because this runs as an item of that bar.
void text_help() {
    show_help(HELP_TEXT_BAR);
    select_w(&view.paintbar_handle);
}

// The toggles' labels live for the run, so a pull-down names what choosing it would do.
char wrap_label[] = "toggle Wrap OFF       ";
// Both labels are 22 characters plus the terminator, and toggle_labels overwrites exactly those
// 22. The starting texts fit wrap on and wP mode off.
char wpmode_label[] = "toggle wP Mode ON     ";

}  // namespace

// Closes a table. The code finds this entry at index menu_count and writes its row, col and last
// fields, so each table needs its own.
#define END_ITEM {2, 1, nullptr, nullptr, nullptr, 0, 0}

// This table and the center, case and align ones are reached from both block_menu and
// lastblock_menu, so a change here shows in both.
menuitem blockmove_menu[] = {
    {3, 41, "move Text    ", nullptr, block_move_text, 192, 0},
    {4, 41, "move Elements", nullptr, block_move_elements, 192, 0},
    {5, 41, "move Both    ", nullptr, block_move_both, 192, 0},
    END_ITEM,
};
menuitem center_menu[] = {
    {3, 41, "center (Hor)", nullptr, block_center_hor, 161, 0},
    {4, 41, "center (Ver)", nullptr, block_center_ver, 161, 0},
    END_ITEM,
};
menuitem case_menu[] = {
    {3, 41, "Upper case", nullptr, block_upper, 163, 0},
    {4, 41, "Lower case", nullptr, block_lower, 163, 0},
    {5, 41, "Caps first", nullptr, block_caps, 163, 0},
    END_ITEM,
};
menuitem align_menu[] = {
    {3, 41, "align Both ", nullptr, block_align_both, 187, 0},
    {4, 41, "align Left ", nullptr, block_align_left, 187, 0},
    {5, 41, "align Right", nullptr, block_align_right, 187, 0},
    END_ITEM,
};

// Labels within a pull-down are padded with blanks to one length; a new item should match.
menuitem box_menu[] = {
    {3, 27, "draw box (Elastic mode)", nullptr, elastic_box, 150, 0},
    {4, 27, "draw box (Drag mode)   ", nullptr, drag_box, 150, 0},
    {5, 27, "Select boxset          ", nullptr, select_boxset, 150, 0},
    END_ITEM,
};
menuitem color_menu[] = {
    {3, 33, "select Attribute             ", nullptr, choose_attr, 146, 0},
    {4, 33, "toggle to Previous attribute ", nullptr, previous_attr, 146, 0},
    {5, 33, "change colors using Drag mode", nullptr, color_drag, 146, 0},
    {6, 33, "set color of Entire screen   ", nullptr, color_screen, 146, 0},
    {7, 33, "Shade an area                ", nullptr, block_shade, 146, 0},
    END_ITEM,
};
// An item carries either a submenu or a function, with null for the other. No two labels here
// share their first capital, hence cenTer and casE beside Copy.
menuitem block_menu[] = {
    {3, 41, "Move      ", blockmove_menu, nullptr, 159, 0},
    {4, 41, "Copy      ", nullptr, block_copy, 159, 0},
    {5, 41, "Delete    ", nullptr, block_delete, 159, 0},
    {6, 41, "Last block", nullptr, block_last, 159, 0},
    {7, 41, "cenTer    ", center_menu, nullptr, 159, 0},
    {8, 41, "casE      ", case_menu, nullptr, 159, 0},
    {9, 41, "Shade     ", nullptr, block_shade, 159, 0},
    {10, 41, "dumP      ", nullptr, block_dump, 159, 0},
    {11, 41, "Align     ", align_menu, nullptr, 159, 0},
    {12, 41, "Fill      ", nullptr, block_fill, 159, 0},
    END_ITEM,
};
// The commands of block_menu without Last block, so rows from cenTer on sit one higher than there.
menuitem lastblock_menu[] = {
    {3, 41, "Move  ", blockmove_menu, nullptr, 191, 0},
    {4, 41, "Copy  ", nullptr, block_copy, 160, 0},
    {5, 41, "Delete", nullptr, block_delete, 162, 0},
    {6, 41, "cenTer", center_menu, nullptr, 161, 0},
    {7, 41, "casE  ", case_menu, nullptr, 173, 0},
    {8, 41, "Shade ", nullptr, block_shade, 166, 0},
    {9, 41, "dumP  ", nullptr, block_dump, 165, 0},
    {10, 41, "Align ", align_menu, nullptr, 187, 0},
    {11, 41, "Fill  ", nullptr, block_fill, 159, 0},
    END_ITEM,
};
menuitem delete_menu[] = {
    {3, 49, "Delete row            ", nullptr, delete_row, 147, 0},
    {4, 49, "Insert row            ", nullptr, insert_row, 147, 0},
    {5, 49, "deleTe column         ", nullptr, delete_column, 147, 0},
    {6, 49, "iNsert column         ", nullptr, insert_column, 147, 0},
    {7, 49, "erase to end of Line  ", nullptr, erase_line, 147, 0},
    {8, 49, "erase to end of Screen", nullptr, erase_screen_end, 147, 0},
    {9, 49, "erase Entire screen   ", nullptr, erase_screen, 147, 0},
    END_ITEM,
};
// Starts at column 56, not under its bar item at 74: the labels are 24 wide and so end at column
// 79, where a start at 74 would run to 97.
menuitem undo_menu[] = {
    {3, 56, "Undo last action        ", nullptr, undo_last, 168, 0},
    {4, 56, "Save text to buffer     ", nullptr, save_buffer, 168, 0},
    {5, 56, "Restore text from buffer", nullptr, restore_buffer, 168, 0},
    END_ITEM,
};
// The two toggle items point at the writable label arrays, so a rewritten label shows without
// touching the table.
menuitem misc_menu[] = {
    {3, 58, "copy To register      ", nullptr, copy_to_register, 156, 0},
    {4, 58, "copy From register    ", nullptr, copy_from_register, 156, 0},
    {5, 58, "Extended character    ", nullptr, extended_char, 156, 0},
    {6, 58, "Repeat (drag mode)    ", nullptr, repeat_drag, 156, 0},
    {7, 58, "toggle element Display", nullptr, toggle_display, 156, 0},
    {8, 58, "toggle Mono/color     ", nullptr, toggle_mono, 156, 0},
    {9, 58, wrap_label, nullptr, toggle_wrap, 156, 0},
    {10, 58, wpmode_label, nullptr, toggle_wpmode, 156, 0},
    END_ITEM,
};
menuitem cursor_menu[] = {
    {3, 65, "Home         ", nullptr, cur_home, 148, 0},
    {4, 65, "End          ", nullptr, cur_end, 148, 0},
    {5, 65, "Start of line", nullptr, line_start, 148, 0},
    {6, 65, "eNd of line  ", nullptr, line_end, 148, 0},
    {7, 65, "Top of screen", nullptr, screen_top, 148, 0},
    {8, 65, "Bottom       ", nullptr, screen_bottom, 148, 0},
    {9, 65, "page Up      ", nullptr, page_up, 148, 0},
    {10, 65, "page Down    ", nullptr, page_down, 148, 0},
    {11, 65, "page Left    ", nullptr, page_left, 148, 0},
    {12, 65, "page Right   ", nullptr, page_right, 148, 0},
    END_ITEM,
};
// elements_bar does not link to this table; its Order item calls elem_order instead.
menuitem order_menu[] = {
    {3, 32, "Auto (r,c)", nullptr, order_auto_rc, 40, 0},
    {4, 32, "aUto (c,r)", nullptr, order_auto_cr, 40, 0},
    {5, 32, "Manual    ", nullptr, order_manual, 40, 0},
    END_ITEM,
};

// Columns leave one free cell between items for the divider: " Element " fills 1 to 9, the divider
// takes 10 and " Help " starts at 11. Changing a label's length means moving all items after it.
menuitem text_bar[] = {
    {1, 1, " Element ", nullptr, text_leave, 140, 0},
    {1, 11, " Help ", nullptr, text_help, 140, 0},
    {1, 18, " Switch ", nullptr, text_switch, 140, 0},
    {1, 27, " Box ", box_menu, nullptr, 140, 0},
    {1, 33, " Color ", color_menu, nullptr, 140, 0},
    {1, 41, " blocK ", block_menu, nullptr, 140, 0},
    {1, 49, " Delete ", delete_menu, nullptr, 140, 0},
    {1, 58, " Misc ", misc_menu, nullptr, 140, 0},
    {1, 65, " cuRsor ", cursor_menu, nullptr, 140, 0},
    {1, 74, " Undo ", undo_menu, nullptr, 140, 0},
    END_ITEM,
};
menuitem elements_bar[] = {
    {1, 1, " Help ", nullptr, paint_help, 37, 0},
    {1, 8, " Switch ", nullptr, elem_switch, 37, 0},
    {1, 17, " Text ", nullptr, elem_text, 37, 0},
    {1, 24, " Color ", nullptr, elem_color, 37, 0},
    {1, 32, " Order ", nullptr, elem_order, 37, 0},
    {1, 40, " moVe ", nullptr, elem_move, 37, 0},
    {1, 47, " Popup ", nullptr, elem_popup, 37, 0},
    END_ITEM,
};

#undef END_ITEM

namespace {

menuitem* bar_of(int mode) { return mode == PAINT_TEXT ? text_bar : elements_bar; }

// The bar drawn by one pass of the bar driver, which reads the queued Esc and returns.
// Inactive, every cell is in colour 2, hot letters too; active, the current item in colour 1
// and the hot letters in colour 5.
void draw_bar(int mode, bool active) {
    menuitem* bar = bar_of(mode);
    select_w(&view.paintbar_handle);
    // Clearing comes before the dividers, which it would otherwise wipe out. The loop starts at
    // the second item because the first sits in column 1 and has no cell before it.
    clear_w(2, ' ');
    int n = menu_count(bar);
    for (int i = 1; i < n; ++i) put_w(1, bar[i].col - 1, 2 | A_FRAME, 8);
    bar[n].row = 2;
    bar[n].col = active ? 1 : 2;
    // The key is queued right before the driver starts; without it this pass would wait for the
    // user instead of just drawing.
    push_key(K_ESC);
    bar_menu(bar, 1, 1, {true, &view.paintbar_handle, static_cast<int16_t>(active ? 5 : 2)});
}

void status_keys(bool menu) {
    if (menu) {
        // Blanks column 1 because the other form writes the F1 key's name over columns 1 and 2,
        // and its first letter would stay in front of the slash.
        put_w(status_row(), 1, 1, ' ');
        put_w(status_row(), 2, 2, '/');
        putpad_w(status_row(), 4, 5, 4, key_labels[LBL_MENU]);
    } else {
        putpad_w(status_row(), 1, 2, 2, key_name(K_F1));
        putpad_w(status_row(), 4, 5, 4, key_labels[LBL_HELP]);
    }
}

}  // namespace

// Clears the remembered state in the closing entry of every table above. The tables outlive a
// session, so a new table has to be added to this list as well.
void reset_paint_menus() {
    for (menuitem* m : {text_bar, elements_bar, box_menu, color_menu, block_menu, delete_menu, undo_menu,
                        misc_menu, cursor_menu, order_menu, blockmove_menu, center_menu, case_menu, align_menu,
                        lastblock_menu})
        m[menu_count(m)].last = 0;
}

// The window is created once; later calls only redraw it, which is how the bar changes between the
// two modes. The bar's window is left selected, so a caller that goes on painting must select its
// own.
void show_paintbar(int mode) {
    if (!view.paintbar_open) {
        view.paintbar_handle = 0;
        hcreat_w(1, 1, 1, scr_cols, &view.paintbar_handle);
        view.paintbar_open = true;
    }
    select_w(&view.paintbar_handle);
    draw_bar(mode, false);
}

void hide_paintbar() {
    remove_w(&view.paintbar_handle);
    view.paintbar_open = false;
}

void paint_menu(int mode) {
    clear_mouse_cell();
    {
        // The inner block ends the scope before draw_bar selects the bar's window; a later end
        // would switch back to the previous window in the middle of the menu.
        paintwin_scope w;
        if (w) status_keys(false);
    }
    draw_bar(mode, true);
    select_w(&view.paintbar_handle);
    menuitem* bar = bar_of(mode);
    // Set again after the drawing pass, which ran the same driver on the same table, so the real
    // run starts from a known position.
    int n = menu_count(bar);
    bar[n].row = 2;
    bar[n].col = 1;
    // The bar's hot letters unhighlighted while it runs; its pull-downs show theirs in 5.
    bar_menu(bar, 1, 1, {true, &view.paintbar_handle, 2});
    draw_bar(mode, false);
    // Painting resumes in the painter window whatever the command selected. The status line keeps
    // its F1 form until paint_status is called with a mode that shows the menu key.
    select_w(&view.paint_handle);
}

void paint_help() {
    show_help(HELP_ELEMENTS);
    if (view.paintbar_open) select_w(&view.paintbar_handle);
}

void paint_status(const char* mode) {
    paintwin_scope w;
    if (!w) return;
    // The comparison is exact, blanks included. Other modes, such as " ORDER ", show the F1 help
    // key instead of the slash.
    bool menu = strcmp(mode, " TEXT ") == 0 || strcmp(mode, " ELEMENTS ") == 0;
    status_keys(menu);
    int len = static_cast<int>(strlen(mode));
    // A longer name is cut to its first STATUS_MODE_WIDTH characters. The name ends at the last
    // column: " ORDER " has 7 characters, so with 80 columns it starts at 74, and the blanks
    // before it cover a longer earlier name.
    if (len > STATUS_MODE_WIDTH) len = STATUS_MODE_WIDTH;
    int first = pages.page_cols - STATUS_MODE_WIDTH + 1;
    hrun_w(status_row(), first, 1, STATUS_MODE_WIDTH - len, ' ');
    putn_w(status_row(), pages.page_cols - len + 1, 2, len, mode);
}

// Takes view coordinates but prints page coordinates: view row 5 with a row offset of 1 shows as
// 6. The cursor is placed last because it has to end on the cell, not on the status line.
void show_rowcol(int row, int col) {
    paintwin_scope w;
    if (!w) return;
    print_w(status_row(), STATUS_ROW_COL, 1, "%-3d", page_row_of(row));
    print_w(status_row(), STATUS_COL_COL, 1, "%-3d", col + view.col_offset);
    cursor_w(row, col);
}

// Indexed by attribute code, so the order must follow the enum in pages.h. Sixteen entries cover
// every value that the ATTR_CODE mask can give.
const char* const attr_names[16] = {
    "",        "NORMAL",  "REVVID",  "UNDERLINED", "BLINK",   "BOLD",    "REVVIDBLINK", "BOLDUNDER",
    "BOLDBLINK", "USRCOL1", "USRCOL2", "USRCOL3",    "USRCOL4", "USRCOL5", "USRCOL6",     "USRCOL7",
};

void show_attr() {
    paintwin_scope w;
    if (!w) return;
    uint8_t a = typing.cur_attr & ATTR_CODE;
    // The name is written in the attribute it names. Eleven columns hold the longest, REVVIDBLINK,
    // and the padding removes a longer earlier name.
    putpad_w(status_row(), STATUS_ATTR_COL, a, 11, attr_names[a]);
}

void show_boxtype(bool on) {
    paintwin_scope w;
    if (!w) return;
    if (!on) {
        hrun_w(status_row(), STATUS_BOX_COL, 1, 16, ' ');
        return;
    }
    // Styles count from 0 inside and from 1 on screen: frame_style 2 reads "Box type 3". The
    // sample cells use the page's own box encoding, style times FRAME_PARTS plus the part, so they
    // are drawn just as painted boxes are.
    print_w(status_row(), STATUS_BOX_COL, 1, "Box type %d", frame_style + 1);
    uint8_t a = static_cast<uint8_t>((typing.cur_attr & ATTR_CODE) | BOXCELL);
    int base = frame_style * FRAME_PARTS;
    const uint8_t sample[] = {BOX_TOP_LFT, BOX_HORIZ, BOX_HORIZ, BOX_TOP_RT};
    for (int i = 0; i < 4; ++i)
        put_w(status_row(), 40 + i, a, static_cast<uint8_t>(base + sample[i]));
}

void toggle_display() {
    // The flag changes first because draw_prompts does nothing while it is off; erase_prompts does
    // not test it.
    typing.prompt_display = !typing.prompt_display;
    if (typing.prompt_display) draw_prompts();
    else erase_prompts();
    refresh_w();
}

void toggle_mono() {
    typing.mono_toggled = !typing.mono_toggled;
    swap_colours();
    // Redrawing follows the colour swap so that what is already on screen takes the new colours;
    // the typing cursor is then put back.
    redraw_w();
    select_w(&view.paint_handle);
    cursor_w(typing.paint_row, typing.paint_col);
    cursor_shape(CURSOR_NORMAL);
}

// Each label names the opposite of the current state, so with wrap on it offers OFF. Code that
// changes wrap_on or wp_mode elsewhere must call this too, or the menu shows the wrong choice.
void toggle_labels() {
    memcpy(wrap_label, typing.wrap_on ? "toggle Wrap OFF       " : "toggle Wrap ON        ", 22);
    memcpy(wpmode_label, typing.wp_mode ? "toggle wP Mode OFF    " : "toggle wP Mode ON     ", 22);
}

void toggle_wrap() {
    typing.wrap_on = !typing.wrap_on;
    toggle_labels();
}

void toggle_wpmode() {
    typing.wp_mode = !typing.wp_mode;
    toggle_labels();
}

}  // namespace korva
