// TEXT mode: the painter's free-typing mode over the current page. It owns the painter state
// kept for the run (cursor, current attribute, wrap and wP mode, tab width, the last typed
// character), the cursor commands, typing (line-drawing characters become box cells) and the
// editing keys, and the key table that reaches every other painter command.
#pragma once
#include <cstdint>

namespace korva {

extern int16_t paint_row, paint_col;  // cursor, 1-based view position
extern uint8_t cur_attr;              // attribute code of typed and blanked cells
extern bool wrap_on;
extern bool wp_mode;
extern int16_t tab_width;
extern int16_t vert_step;
extern int last_typed;                // what Repeat paints; 0 none
extern bool no_advance;               // typing leaves the cursor where it is
extern bool mono_toggled;
extern bool leave_text;               // the TEXT bar's Element command was chosen

// The painter state as a run starts.
void reset_painter();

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
