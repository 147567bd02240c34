// Key substring selection: the window with a ruler of an alphanumeric field's character
// positions, on which the user marks the first and the last position of one segment of a
// segmented key. Only that segment's start and length change; the key record and its other
// segments belong to keys.h.
#pragma once
#include <cstdint>

#include "records/fldrec.h"

namespace korva {

// Positions per ruler line.
constexpr int RULER_WIDTH = 50;

// Where the window goes and how the ruler lies in it, for a field of length L.
struct ruler_geom {
    int length;  // L
    int lines;   // ruler lines
    int extra;   // 4 when the lines carry their first position's number, else 0
    int row, col, height, width;  // the window, screen row and column 1-based
};
ruler_geom ruler_layout(int length, int list_row);

// Runs the selection on slot (0-4) of the key for the field; the slot's start and length
// change unless the user leaves with Esc. Sets the segment-editing key bar again at the end.
void substring_window(fldrec* key, const fldrec* field, int slot);

// The selection inside the open window (current). 1 when the slot was set, 0 on Esc.
int substring_select(fldrec* key, int slot, const ruler_geom& g);

// One key on the ruler: moves the cursor (a position 0..L-1) or returns the key. low is the
// lowest position the keys may reach, last the last position; start and len the selection.
int ruler_key(int* pos, int low, int last, int start, int len, const ruler_geom& g);

// Draws the ruler lines with the selection start .. start + len - 1.
void ruler_show(int start, int len, int length, int extra);

}  // namespace korva
