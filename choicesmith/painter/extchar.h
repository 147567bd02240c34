// The extended-character chooser: a grid of the codes 0-31 and 128-255 to pick a character
// that the keyboard cannot type, and the Misc pull-down's command that types the choice.
#pragma once

namespace korva {

// The chosen character: '/' for code 0, 0 for Esc and for the codes that cannot be shown.
int ext_chooser();
void extended_char();

}  // namespace korva
