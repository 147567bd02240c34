// PostScript output for a printer entry with the POSTSCRIPT flag: the prolog (underlining and
// scaling routines and the two line-character fonts that draw the PC's box and block characters
// within a Courier cell), and each page as runs of cells of one attribute shown in a font chosen
// from the attribute word. The page and the device are page.h's.
#pragma once
#include <cstdint>
#include <string>

namespace korva {

// Writes the prolog to the output device (open_page calls it).
void ps_prolog();
// Writes the page as one PostScript page (send_page calls it); the page is not changed.
void send_ps_page();
// Writes the font selection and the sub- or superscript move for a change of attribute word.
void ps_font(uint16_t new_attr, uint16_t old_attr);

// The text of a run of cells as a PostScript string body: '(' ')' '\' escaped, bytes outside
// printable ASCII as three octal digits, an empty cell as a blank.
std::string ps_text(const uint8_t* cells, int n);

}  // namespace korva
