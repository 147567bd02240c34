// ELEMENTS mode, the painter side of Design: the menu's screens shown with the working list's
// records drawn over them; the user picks a record, moves it with the keys or the mouse, gives it
// a colour, sends it to another screen and switches to TEXT mode. The menu program fills
// design_list (overlay.h) from its prompts and extra fields before paint_design and takes the
// records back after it, matching them by their origin.
#pragma once
#include <cstddef>
#include <cstdint>

#include "choicesmith/painter/overlay.h"

namespace korva {

// Design's session in ELEMENTS mode: the key a bar handler left, the repeat count of the next
// command, the current record and what the loop keeps of the record before a command.
struct design_session {
    int16_t pending_cmd = 0;   // a key left by an ELEMENTS bar handler
    int16_t repeat_count = 1;  // 1 to 9, for the next command
    size_t cur_rec = 0;        // index of the current record in design_list
    bool in_elements = false;  // record regions belong to the screen (not while TEXT mode runs)
    int regions_offset = 0;    // the row offset the record regions were built for
    design_rec prev_state;     // the current record before the command, to erase its old place
    size_t prev_index = static_cast<size_t>(-1);
};
extern design_session session;

// The session as Design starts, with the view of the pages (reset_view).
void reset_session();

// Runs Design over design_list: returns when the user leaves with Esc. Screens are counted
// from the records, and a record on a screen the work file does not hold is put on the last
// one with a message.
void paint_design();

// Screen changes of ELEMENTS and TEXT mode (F2, Switch, PgUp).
void next_screen();
void previous_screen();
// The page of the current screen into the work file, with the overlay erased first.
void store_screen();

// The status line shows a record: its program, its text in its own attribute, and its page
// row and column.
void show_record(const design_rec& r);

// Number of screens the work file holds.
int work_screens();

// The ELEMENTS bar's handlers: each leaves its key as the pending command.
void elem_switch();
void elem_text();
void elem_color();
void elem_order();
void elem_move();
void elem_popup();

}  // namespace korva
