// The pick list: the items of a sorted item list shown as a scrolling column in the caller's
// window, one item (single mode) or several (multi mode) chosen and handed back as another
// sorted item list of pointers to the chosen items. The scroll position and the current item
// stay with the owner window between calls. The lists themselves are lib/foundation/slist.h.
#pragma once
#include <cstdint>

#include "foundation/slist.h"

namespace korva {

// Text of an item, or null to leave the item out.
using pick_textfn = const char* (*)(const void* item);

struct pickstate {
    uint16_t* owner;   // the caller's handle variable of the window; identifies the state
    snode* top;        // first item shown (below the marker row when there is one)
    snode* cur;        // current item
    int16_t sel;       // handle of the selection list, -1 when none
    int16_t multi;     // 0 single mode, 1 multi mode
    pick_textfn text;
    int16_t list;      // handle of the list the state was made for
};

constexpr int PICK_STATES = 10;
extern pickstate* pick_states[PICK_STATES];

// Row and column are relative to the owner window, which must be current. The further key codes
// act as Enter; the list of them ends with 0. Returns the selection list's handle (the caller
// frees it), -1 on Esc or when no state or selection list can be had, -2 when no item has a
// text.
int16_t pick_items(int row, int col, int rows, int width, uint16_t* owner, int16_t list,
                   pick_textfn text, int multi, int help, int echo_row, int echo_col, ...);

pickstate* pick_state(uint16_t* owner);
int pick_free(uint16_t* owner);
void pick_row(int row, int col, int width, const pickstate* st, const void* item, int current,
              int final);
int16_t pick_cmp(const void* a, const void* b);
// One region per row (screen row row + i, columns col + 1 .. col + width - 1, value i + 1) on
// the current region level; the caller's zone_scope drops them.
void pick_zones(int row, int col, int rows, int width);

}  // namespace korva
