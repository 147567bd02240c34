// Junctions: how box lines meet, as pure rules over the window layer's seven box sets. It owns
// the arms of each box part, the weights a set gives a line's arms, the junction tables that
// turn the classes of four neighbours into a box character, and the corner and character the
// drag tool lays. Reading the page to find the neighbours is boxes.h's.
#pragma once
#include <cstdint>

namespace korva {

// Directions of the drag tool and of the arm masks: bit (1 << dir) is the arm towards dir.
enum : int { DIR_UP = 0, DIR_RIGHT, DIR_DOWN, DIR_LEFT, DIR_NONE = -1 };
constexpr int dir_row[4] = {-1, 0, 1, 0};
constexpr int dir_col[4] = {0, 1, 0, -1};
inline int opposite(int dir) { return (dir + 2) & 3; }
inline bool horizontal(int dir) { return dir == DIR_RIGHT || dir == DIR_LEFT; }

// Sets with no arms for joining (solid, blank) and the set of plain characters.
constexpr int SOLID_SET = 4, ASCII_SET = 5, BLANK_SET = 6;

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

// Weight of a line's arm towards dir in set s: 2 double, 1 single, 0 for the sets that have no
// arms for joining (solid and blank).
int arm_weight(int set, int dir);

// The junction of four neighbour classes (up, right, down, left) with n non-zero: the box
// index of the first matching row of the table for n, or 0 when no row matches.
uint8_t junction(const int cls[4]);

// The part a line leaves in a cell when it came in going `from` and goes on towards `to`: the
// corner of that turn, else the straight line along `to`.
int turn_part(int from, int to);

// The character the drag tool lays in set `set` for part `part` among neighbour classes cls:
// the junction they make (in the plain set, the cross where four lines meet), else the part.
uint8_t line_char(int set, int part, const int cls[4]);

}  // namespace korva
