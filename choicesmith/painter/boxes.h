// Box lines on the page: the current box set and the attribute its cells take, the joining of a
// new box character into the line already in a cell, the class of a cell's neighbour as the
// junction rules (junctions.h) weigh it, and a box or line drawn from corner to corner. The
// seven box sets are the window layer's frame table and the current set is its current frame
// style. The tools that draw them are elastic.h and boxdrag.h; the dialogs boxdialog.h.
#pragma once
#include <cstdint>

#include "choicesmith/painter/junctions.h"

namespace korva {

// The current box set (the frame style, held to the table) and the attribute code of the cells
// the box tools lay: the current attribute with BOXCELL.
int current_box_set();
uint8_t box_cell_attr();

// The character a new box character c gives in page cell (row, col) drawn in attribute code
// attr (which carries BOXCELL): both joined when the cell has the same attribute, else c.
uint8_t joined(int row, int col, uint8_t c, uint8_t attr);

// The class of the neighbour of page cell (row, col) towards dir: its arm pointing back at the
// cell, weighed; 0 when it has none or lies outside the page.
int neighbour_class(int row, int col, int dir);

// Page cells from corner to corner, inclusive, with the top left first.
struct page_rect {
    int top, left, bottom, right;
};
page_rect ordered(int r1, int c1, int r2, int c2);

// A box from corner to corner into the page and the view: a vertical or a horizontal line when
// the corners share a column or a row, else a rectangle; every cell joined.
void draw_box(int row1, int col1, int row2, int col2);

}  // namespace korva
