// TEXT mode: the painter's free-typing mode over the current page. It owns the painter state
// kept for the run (typing_state: cursor, current attribute, wrap and wP mode, tab width, the
// last typed character, the toggles and the tools' last choices), the cursor commands, typing
// (line-drawing characters become box cells) and the editing keys, and the key table that
// reaches every other painter command.
#pragma once
#include <cstdint>

#include "choicesmith/painter/pages.h"

namespace korva {

// The TEXT mode cursor and the painter's modes, kept for the run: the Misc toggles, the
// current and previous attribute, what Repeat paints, where the extended-character chooser
// opens and the box tools' choices.
struct typing_state {
    int16_t paint_row = 1, paint_col = 1;  // cursor, 1-based view position
    uint8_t cur_attr = NORMAL;             // attribute code of typed and blanked cells
    uint8_t prev_attr = NORMAL;            // the Color pull-down's previous attribute
    bool wrap_on = true;
    bool wp_mode = false;
    int16_t tab_width = 8;
    int16_t vert_step = 1;
    int last_typed = 0;          // what Repeat paints; 0 none
    bool no_advance = false;     // typing leaves the cursor where it is
    bool mono_toggled = false;
    bool leave_text = false;     // the TEXT bar's Element command was chosen
    bool prompt_display = true;  // the overlay is drawn over the page
    bool auto_fill = false;      // the elastic box colours the cells inside it
    int16_t boxattr_last = 0;    // last choice of the box attributes dialog
    int last_extended = 0;       // where the extended-character chooser opens
};
extern typing_state typing;

// The modes as a run starts, and the Misc pull-down's labels made to match them.
void reset_typing();

// Runs TEXT mode until Esc or the Element command; returns 0.
int paint_text();

// Cursor commands (also the cuRsor pull-down).
void cur_up();
void cur_down();
void cur_left();
void cur_right();
void cur_tab();
void cur_enter();
void cur_home();
void cur_end();
void line_start();
void line_end();
void screen_top();
void screen_bottom();
void page_up();
void page_down();
void page_left();
void page_right();

// A cursor key as TEXT mode moves it (Tab, the arrows, Home, End, PgUp, PgDn): 1 when k is
// one. The marking, placing and drawing tools move the cursor through it too.
int move_as_text(int k);

// Page row of the cursor; the cursor put on a page cell, the view scrolled when that row is
// not shown.
int cursor_page_row();
void cursor_to_page(int row, int col);
// The cursor and an anchor cell exchanged: the cursor goes to the anchor's page cell and the
// anchor takes the cursor's (Backspace of the marking tools).
void swap_with_cursor(int& row, int& col);
// The painter window's cell under the mouse pointer, held to the page's view; false when the
// painter window is not there. The cursor put on that cell, and the pointer on the cursor's.
bool pointer_cell(int* row, int* col);
void cursor_to_pointer();
void pointer_to_cursor();
// The painter window made current and the cursor's row and column shown on its status line, as
// each key of TEXT mode and of the tools is awaited.
void show_cursor_pos();

// Typing and the editing keys; none takes an undo snapshot.
void type_key(int k);
void insert_blank();
void delete_char();
void backspace();
void insert_blank_at(int prow, int col);
void delete_char_at(int prow, int col);

// The box index (set x 11 + part) of a CP437 line-drawing character 179-218, else 0.
uint8_t line_box_index(int ch);

// The Element command of the TEXT bar and its Switch command.
void text_leave();
void text_switch();

}  // namespace korva
