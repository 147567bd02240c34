// Boxes and line joining: the painter's two box tools (the elastic box stretched from an anchor
// to the cursor, and the drag tool that lays a line behind the cursor), the rules that join a
// new line into the lines already on the page (arm masks, neighbour classes, the junction
// tables), the box set chooser and the box attributes dialog. The seven box sets are the window
// layer's frame table and the current set is its current frame style.
#pragma once
#include <cstdint>

namespace korva {

// Directions of the drag tool and of the arm masks: bit (1 << dir) is the arm towards dir.
enum : int { DIR_UP = 0, DIR_RIGHT, DIR_DOWN, DIR_LEFT, DIR_NONE = -1 };

// The box index of part k (1-11) of set s, and the set and part of a box index; an index
// outside the table (a damaged file) has set -1 and part 0.
inline uint8_t box_index(int set, int part) { return static_cast<uint8_t>(set * 11 + part); }
int box_set_of(int index);
int box_part_of(int index);

// Arms of a part (bits up 1, right 2, down 4, left 8), and the part with exactly those arms
// (0 when no part has them).
int part_arms(int part);
int arms_part(int mask);

// The arm mask of a cell's character within box set `set` (0 for a character of another set).
int arms_in_set(int index, int set);

// The character a new box character c gives in page cell (row, col) drawn in attribute code
// attr (which carries BOXCELL): both joined when the cell has the same attribute, else c.
uint8_t joined(int row, int col, uint8_t c, uint8_t attr);

// Weight of a line's arm towards dir in set s: 2 double, 1 single, 0 for the sets that have no
// arms for joining (solid and blank).
int arm_weight(int set, int dir);

// The class of the neighbour of page cell (row, col) towards dir: its arm pointing back at the
// cell, weighed; 0 when it has none or lies outside the page.
int neighbour_class(int row, int col, int dir);

// The junction of four neighbour classes (up, right, down, left) with n non-zero: the box
// index of the first matching row of the table for n, or 0 when no row matches.
uint8_t junction(const int cls[4]);

// A box from corner to corner into the page and the view: a vertical or a horizontal line when
// the corners share a column or a row, else a rectangle; every cell joined.
void draw_box(int row1, int col1, int row2, int col2);

// The Box pull-down's commands.
void elastic_box();
void drag_box();
void select_boxset();
void box_attrs();

// Page row of the painter's cursor, and a page cell written and drawn where the view shows it.
int cursor_page_row();
void set_page_cell(int row, int col, uint8_t ch, uint8_t attr);
// The cursor put on a page cell, the view scrolled when that row is not shown.
void cursor_to_page(int row, int col);
// The cursor and an anchor cell exchanged: the cursor goes to the anchor's page cell and the
// anchor takes the cursor's (Backspace of the marking tools).
void swap_with_cursor(int& row, int& col);
// The painter window's cell under the mouse pointer, held to the page's view; false when the
// painter window is not there.
bool pointer_cell(int* row, int* col);
// The cursor put on that cell, and the pointer put on the cursor's cell.
void cursor_to_pointer();
void pointer_to_cursor();
// The view scrolled so that page rows top to bottom show (as far as the view allows).
void show_page_rows(int top, int bottom);

}  // namespace korva
