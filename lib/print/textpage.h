// Printing one page on a character printer: the control sequences of the loaded printer
// (prtcap.h) switch the print attributes as the cells of a line change them, bold, letter
// quality and underline are struck over when the printer has no sequence for them, and every
// line ends with the printer's LF, so the page length is kept by printing every line.
#pragma once
#include <cstdint>

namespace korva {

// Prints all lines of the page to the output device; the page is not changed.
void send_text_page();
// Sends the bytes of capability n (nothing when absent).
void put_cap(int n);
// Sends what turns the attribute word current into wanted; returns wanted.
uint16_t set_attrs(uint16_t current, uint16_t wanted);
// Columns of a page line up to its last cell that is neither empty nor a blank.
int trim_len(int row, int width);

}  // namespace korva
