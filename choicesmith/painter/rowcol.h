// Row, column and erase commands of the painter's Delete pull-down. Row commands and the erase
// commands leave blank cells (' ', NORMAL); column commands blank with the current attribute.
// Prompts are not moved by them.
#pragma once

namespace korva {

void delete_row();
void insert_row();
void delete_column();
void insert_column();
void erase_line();        // no undo snapshot
void erase_screen_end();
void erase_screen();      // asks first

}  // namespace korva
