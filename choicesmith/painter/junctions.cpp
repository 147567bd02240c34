// Junctions: see junctions.h.
#include "choicesmith/painter/junctions.h"

#include <cstddef>

#include "screen/frames.h"

namespace korva {

namespace {

constexpr int PARTS = FRAME_PARTS;

constexpr int ARM_UP = 1, ARM_RIGHT = 2, ARM_DOWN = 4, ARM_LEFT = 8;

// Arms of each part, in part order (index 0 unused).
constexpr int arms_of_part[PARTS + 1] = {
    0,
    ARM_DOWN | ARM_LEFT,            // upper right corner
    ARM_DOWN | ARM_RIGHT,           // upper left corner
    ARM_UP | ARM_RIGHT,             // lower left corner
    ARM_UP | ARM_LEFT,              // lower right corner
    ARM_UP | ARM_DOWN | ARM_RIGHT,  // left tee
    ARM_UP | ARM_DOWN | ARM_LEFT,   // right tee
    ARM_LEFT | ARM_RIGHT,           // horizontal
    ARM_UP | ARM_DOWN,              // vertical
    ARM_UP | ARM_RIGHT | ARM_DOWN | ARM_LEFT,
    ARM_UP | ARM_LEFT | ARM_RIGHT,    // bottom tee
    ARM_DOWN | ARM_LEFT | ARM_RIGHT,  // top tee
};

// Junction tables: classes up, right, down, left and the box index they give.
struct junction_row {
    // A class is the weight of the line arriving from that side: 0 none, 1 single, 2 double. The
    // index counts as box_index does, so 40 is set 3, part 7.
    uint8_t up, right, down, left;
    uint8_t index;
};

// Straight lines and corners. A straight line has a row only when both halves weigh the same;
// corners have all four mixes, as 12, set 1's upper right corner, for single down and double left.
constexpr junction_row junctions2[] = {
    {0, 2, 0, 2, 40}, {0, 1, 0, 1, 7},  {1, 0, 1, 0, 8},  {2, 0, 2, 0, 41}, {0, 0, 2, 2, 34},
    {0, 0, 1, 2, 12}, {0, 0, 1, 1, 1},  {0, 0, 2, 1, 23}, {2, 0, 0, 2, 37}, {1, 0, 0, 1, 4},
    {1, 0, 0, 2, 15}, {2, 0, 0, 1, 26}, {0, 2, 2, 0, 35}, {0, 2, 1, 0, 13}, {0, 1, 2, 0, 24},
    {0, 1, 1, 0, 2},  {2, 2, 0, 0, 36}, {1, 2, 0, 0, 14}, {2, 1, 0, 0, 25}, {1, 1, 0, 0, 3},
};
// Tees: the two arms in line with each other must have equal weight, the third may differ.
constexpr junction_row junctions3[] = {
    {1, 1, 1, 0, 5},  {1, 2, 1, 0, 16}, {2, 1, 2, 0, 27}, {2, 2, 2, 0, 38}, {0, 1, 1, 1, 11},
    {0, 1, 2, 1, 33}, {0, 2, 1, 2, 22}, {0, 2, 2, 2, 44}, {1, 0, 1, 1, 6},  {1, 0, 1, 2, 17},
    {2, 0, 2, 1, 28}, {2, 0, 2, 2, 39}, {1, 1, 0, 1, 10}, {2, 1, 0, 1, 32}, {1, 2, 0, 2, 21},
    {2, 2, 0, 2, 43},
};
// Crosses: up must equal down and right must equal left, so {1, 2, 1, 2} gives 20 and {1, 1, 2, 1}
// has no row.
constexpr junction_row junctions4[] = {
    {1, 1, 1, 1, 9}, {1, 2, 1, 2, 20}, {2, 1, 2, 1, 31}, {2, 2, 2, 2, 42},
};

template <size_t N>
uint8_t find_junction(const junction_row (&table)[N], const int cls[4]) {
    for (const junction_row& j : table)
        if (j.up == cls[0] && j.right == cls[1] && j.down == cls[2] && j.left == cls[3]) return j.index;
    // Free to mean no match, since box indexes start at 1.
    return 0;
}

// The corner a turn gives: previous direction, new direction, part.
struct turn {
    // The corner joins the side the line came from with the side it goes to: moving down and then
    // right needs arms up and right, the lower left corner.
    int from, to, part;
};
constexpr turn turns[] = {
    {DIR_DOWN, DIR_RIGHT, BOX_BOT_LFT}, {DIR_DOWN, DIR_LEFT, BOX_BOT_RT},
    {DIR_UP, DIR_RIGHT, BOX_TOP_LFT},   {DIR_UP, DIR_LEFT, BOX_TOP_RT},
    {DIR_RIGHT, DIR_UP, BOX_BOT_RT},    {DIR_RIGHT, DIR_DOWN, BOX_TOP_RT},
    {DIR_LEFT, DIR_UP, BOX_BOT_LFT},    {DIR_LEFT, DIR_DOWN, BOX_TOP_LFT},
};

}  // namespace

// The 1 is taken off first so that part 11 stays in its own set: 22 gives set 1, part 11, and 23
// gives set 2, part 1. PARTS must equal the 11 that box_index multiplies by.
int box_set_of(int index) { return index >= 1 && index < FRAME_ENTRIES ? (index - 1) / PARTS : -1; }
int box_part_of(int index) { return index >= 1 && index < FRAME_ENTRIES ? (index - 1) % PARTS + 1 : 0; }

int part_arms(int part) { return part >= 1 && part <= PARTS ? arms_of_part[part] : 0; }

// The match is exact, so a mask with a single arm gives 0.
int arms_part(int mask) {
    for (int k = 1; k <= PARTS; ++k)
        if (arms_of_part[k] == mask) return k;
    return 0;
}

int arms_in_set(int index, int set) {
    return box_set_of(index) == set ? part_arms(box_part_of(index)) : 0;
}

// Set 1 doubles its horizontal lines, set 2 its vertical ones and set 3 both. The negative set of
// an index outside the table weighs 0.
int arm_weight(int set, int dir) {
    if (set < 0 || set == SOLID_SET || set == BLANK_SET) return 0;
    if (horizontal(dir)) return set == 1 || set == 3 ? 2 : 1;
    return set == 2 || set == 3 ? 2 : 1;
}

// The number of arms picks the table; with none or one there is nothing to join and the result is
// 0.
uint8_t junction(const int cls[4]) {
    int n = 0;
    for (int d = 0; d < 4; ++d) n += cls[d] != 0;
    switch (n) {
    case 2: return find_junction(junctions2, cls);
    case 3: return find_junction(junctions3, cls);
    case 4: return find_junction(junctions4, cls);
    default: return 0;
    }
}

int turn_part(int from, int to) {
    // Stays when no turn matches, as when the line goes straight on, doubles back or has no
    // previous direction.
    int part = horizontal(to) ? BOX_HORIZ : BOX_VERT;
    for (const turn& t : turns)
        if (t.from == from && t.to == to) part = t.part;
    return part;
}

uint8_t line_char(int set, int part, const int cls[4]) {
    uint8_t ch = box_index(set, part);
    int n = 0;
    for (int k = 0; k < 4; ++k) n += cls[k] != 0;
    // The plain set has one cross for four lines of any weight and never uses the tables.
    if (set == ASCII_SET && n == 4) ch = box_index(ASCII_SET, BOX_CROSS);
    else if (set != ASCII_SET && set != BLANK_SET)
        if (uint8_t j = junction(cls)) ch = j;
    return ch;
}

}  // namespace korva
