// The prompt list (slot 0) and the extra-field list (slots 18 and 19) in the list display: their
// control blocks, the row painter, the prompt editor with its four steps, the extra-field mask
// editor and toggle, the next-prompt position, and the renumbering of the order numbers that
// follows Maintenance. The records are menufile.h's prmnode.
#pragma once
#include <cstdint>
#include <vector>

#include "choicesmith/menufile.h"

namespace korva {

// The list-control blocks, and the start-up set-up of slots 0, 18 and 19.
void prompt_setup();
void extra_setup();
void init_lists();
// Frees every record of slots 0 and 18 and sets them up again empty.
void reset_lists();
// Slots 0 and 18 set up again with these records (their nodes own them from now on).
void fill_lists(std::vector<prmnode*>& prompts, prmnode* const extras[2]);

void list_row_painter(int16_t row, void* rec);
void* prompt_editor(int16_t row, void* rec);
void* extra_editor(int16_t row, void* rec);
void extra_toggle(int16_t row, void* rec);

// The next-prompt position after one more completed prompt text.
void advance_next_prompt();

// Order numbers of the current list's prompts made consecutive per screen.
void renumber();

// The prompt list's column heads.
void prompt_heads();

}  // namespace korva
