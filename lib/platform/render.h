// The bytes that bring a terminal from what it shows to what video memory holds: only the cells
// that changed, the shortest cursor moves, colour changes only where the attribute changes, CP437
// as UTF-8; blank runs erased, whole rows scrolled and a row's rest moved sideways (cells
// inserted or deleted) where that is shorter. Pure: terminal.cpp writes the bytes and keeps the
// state between flushes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace korva {

// What the terminal is known to be in; -1 where it is not known.
struct render_state {
    int attr = -1;             // attribute of the terminal's current colours
    int row = -1, col = -1;    // cursor, 0-based
    int cursor_shown = -1;     // 1 shown, 0 hidden
    int repeat = -1;           // 1: the terminal repeats the last character (REP, CSI n b), 0: it
                               // does not; -1: as TERM names it
};

// Whether a terminal of this TERM type repeats a character on CSI n b: the xterm family and the
// multiplexers and emulators that say they are one of it, never the Linux console or screen.
bool term_repeats(const char* term);

// The SGR sequence that changes the terminal's colours from attribute `from` (-1: unknown) to
// `to`. Colour: PC colour numbers to ANSI ones, the bright bit to the bright colours, the blink
// bit to a bright background. Monochrome (mode 7): bold, underline and reverse, never a colour.
void render_sgr(int from, uint8_t to, bool mono, std::string& out);

// Appends the bytes for every cell of rows x VIDEO_COLS where cells differs from shown, then
// makes shown equal to cells.
void render_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono, render_state& st,
                  std::string& out);
// The same bytes, looking only at the cells of `stored`: outside them cells must equal shown.
void render_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono,
                  const cell_spans& stored, render_state& st, std::string& out);

// Both of them in one: the changed cells within `stored` and the cursor shown at (row, col) or
// hidden, in the fewest bytes: the row of a visible cursor may be written last.
void render_frame(const uint16_t* cells, uint16_t* shown, int rows, bool mono,
                  const cell_spans& stored, bool visible, int row, int col, render_state& st,
                  std::string& out);

// Appends the bytes that show the cursor at (row, col) or hide it.
void render_cursor(bool visible, int row, int col, render_state& st, std::string& out);

}  // namespace korva
