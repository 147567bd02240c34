// The program definition document of the open menu: a cover, the menu header, the prompts of
// each screen with their places and attributes, the extra fields, and a drawing of each painted
// screen with its prompts, where the painter's line cells become the printer's box characters.
// It prints through the print dialog of lib/print with a writer of its own.
#pragma once
#include <cstdint>

namespace korva {

// Generate Document: the dialog over the open menu ("No Current Program Definition" without one).
void act_document();

// Writes the whole document on the open print page (page.h); 1.
int write_menu_document();

// The print attribute of a painter attribute code, and the printer's character of a painter box
// index (set x 11 + part); values outside their tables are held to them.
uint16_t doc_attr(int code);
uint8_t doc_box_char(int index);

}  // namespace korva
