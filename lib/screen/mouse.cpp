// The mouse driver (interrupt 33h) turned into key codes, and the hot regions that give a
// click its meaning. Without a driver every call does nothing and reports no hit, so all
// dialogs work from the keyboard alone. The primary button is the left one, or the right one
// for a left-handed user (environment file).
#include "screen/mouse.h"

#include <cstdlib>
#include <cstring>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "platform/bios.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Turns driver button states into M_PRESS, M_RELEASE or K_ESC and matches the pointer against a
// list of rectangles, all through the variables declared here. poll_mouse leaves the pointer cell
// in mouse_row and mouse_col, and hit_region looks that cell up. The list stays in registration
// order, and drop_regions relies on this when it cuts from the first region of a level to the end.
// Until init_mouse finds a driver, add_region stores nothing; each region takes zone_level as its
// level, so the level must be raised before regions are added.
int16_t mouse_on = 0;
int16_t mouse_buttons = 0;
int16_t mouse_row = 1, mouse_col = 1;
int16_t drag_drow = 0, drag_dcol = 0;
hotzone* hotzones = nullptr;
int16_t zone_level = 0;
int16_t zone_floor = 0;

namespace {

constexpr int CELL_PIXELS = 8;
int16_t last_row = 0, last_col = 0;  // cell of the last M_PRESS
// Set from a press until its release is reported; poll_mouse ignores idle buttons while it is 0.
int16_t held = 0;
int16_t held_button = 0;             // 1 left, 2 right
uint16_t driver_state = 0;
int16_t drag_row = 0, drag_col = 0;
hotzone* last_hit = nullptr;

int primary_button() { return left_handed ? 2 : 1; }

// Position and buttons (function 03h); the pointer cell is kept.
uint16_t read_state() {
    regs r;
    r.ax = 3;
    int33(r);
    // Pixels count from 0 and cells from 1: dx = 16 gives 16 / 8 + 1 = row 3.
    mouse_row = static_cast<int16_t>(r.dx / CELL_PIXELS + 1);
    mouse_col = static_cast<int16_t>(r.cx / CELL_PIXELS + 1);
    return r.bx;
}

bool same_tag(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

// Unlinks and frees *link, keeping the remembered hit valid.
void unlink_zone(hotzone** link) {
    hotzone* z = *link;
    *link = z->next;
    // A new region could get the freed address and pass for the last hit, so the pointer is
    // cleared first.
    if (z == last_hit) last_hit = nullptr;
    free(z->tag);
    free(z);
}

void drop_from(hotzone** link) {
    while (*link) unlink_zone(link);
}

// A region counts as part of the key bar when it starts on the bottom screen row.
bool is_bar(const hotzone* z) { return z->row1 == scr_rows; }

}  // namespace

void init_mouse() {
    regs r;
    r.ax = 0x21;
    int33(r);
    // With no driver the function number 21h comes back unchanged in AL, which is taken as no
    // mouse.
    mouse_on = r.al() == 0x21 ? 0 : r.al();
    mouse_buttons = static_cast<int16_t>(r.bx);
}

void end_mouse() {
    if (!mouse_on) return;
    show_mouse(0);
    regs r;
    r.ax = 0;
    int33(r);
}

void show_mouse(int on) {
    if (!mouse_on) return;
    regs r;
    r.ax = on ? 1 : 2;
    int33(r);
}

void set_mouse(int col, int row) {
    if (!mouse_on) return;
    regs r;
    r.ax = 4;
    r.cx = static_cast<uint16_t>((col - 1) * CELL_PIXELS);
    r.dx = static_cast<uint16_t>((row - 1) * CELL_PIXELS);
    int33(r);
}

// Blocks until a key waits in the BIOS buffer (0) or the mouse has an event. The primary button
// gives M_PRESS at once and again for each new cell it is dragged to, then M_RELEASE. The
// secondary button is silent while down and gives K_ESC when let go.
int poll_mouse() {
    if (!mouse_on) return 0;
    const int primary = primary_button();
    // Button numbers equal their mask bits, so 3 - 1 = 2 and 3 - 2 = 1 yield the other button.
    const int secondary = 3 - primary;
    for (;;) {
        if (key_ready()) return 0;
        uint16_t buttons = read_state() & 3;
        if (buttons) {
            if (buttons & secondary) {
                held = 1;
                held_button = static_cast<int16_t>(secondary);
                continue;
            }
            if (held && mouse_row == last_row && mouse_col == last_col) continue;
            last_row = mouse_row;
            last_col = mouse_col;
            held = 1;
            held_button = static_cast<int16_t>(primary);
            return M_PRESS;
        }
        if (!held) continue;
        regs r;
        r.ax = 6;
        // Function 06h numbers the buttons from 0, held_button from 1.
        r.bx = static_cast<uint16_t>(held_button - 1);
        int33(r);
        driver_state = r.ax;
        if (driver_state & 3) continue;
        held = 0;
        return held_button == primary ? M_RELEASE : K_ESC;
    }
}

// Blocks until the pointer enters a cell other than the last one reported (1) or no button in mask
// is down (0). The remembered cell outlives a drag, so the first call of a new drag may return 1
// at once.
int mouse_drag(int mask) {
    if (!mouse_on) return 0;
    for (;;) {
        if (!(read_state() & mask)) return 0;
        if (mouse_row != drag_row || mouse_col != drag_col) {
            drag_row = mouse_row;
            drag_col = mouse_col;
            return 1;
        }
    }
}

int wait_drag(int mask) {
    if (!mouse_drag(mask)) return 0;
    // Moves are swallowed until the button is up; held is untouched, so the release can still
    // arrive as a key.
    while (mouse_drag(mask)) {
    }
    return get_key();
}

int mouse_down() {
    if (!mouse_on) return 0;
    uint16_t buttons = read_state() & 3;
    if (!buttons) return 0;
    held_button = (buttons & 1) ? 1 : 2;
    // Marking the press here lets poll_mouse report its release later.
    held = 1;
    return 1;
}

void wait_release() {
    for (;;) {
        int k = get_key();
        if (k == M_RELEASE || k == K_ESC) return;
    }
}

int mouse_in_w() {
    if (!mouse_on || !cur_w) return 0;
    int r = mouse_row - cur_w->row0, c = mouse_col - cur_w->col0;
    return r >= 1 && r <= cur_w->rows && c >= 1 && c <= cols_of(cur_w);
}

// Stores the distance from the pointer to a window position, so that pointer plus offset gives the
// dragged object's place. With the object at column 3 and the pointer at window column 7,
// drag_dcol is -4; moving to column 10 then gives 6.
void drag_origin(int row, int col) {
    if (!mouse_on || !cur_w) return;
    drag_dcol = static_cast<int16_t>(col - (mouse_col - cur_w->col0));
    drag_drow = static_cast<int16_t>(row - (mouse_row - cur_w->row0));
}

// Appends a region, or returns 0 when one with the same rectangle, level and tag exists. Key and
// value are not compared, so the earlier region keeps its own.
int add_region(int row1, int col1, int row2, int col2, int key, int value, const char* tag) {
    if (!mouse_on) return 0;
    hotzone** link = &hotzones;
    for (; *link; link = &(*link)->next) {
        const hotzone* z = *link;
        if (z->row1 == row1 && z->col1 == col1 && z->row2 == row2 && z->col2 == col2 &&
            z->level == zone_level && same_tag(z->tag, tag))
            return 0;
    }
    auto* z = static_cast<hotzone*>(getmem(sizeof(hotzone)));
    z->level = zone_level;
    z->key = static_cast<int16_t>(key);
    z->value = static_cast<int16_t>(value);
    z->row1 = static_cast<uint8_t>(row1);
    z->col1 = static_cast<uint8_t>(col1);
    z->row2 = static_cast<uint8_t>(row2);
    z->col2 = static_cast<uint8_t>(col2);
    z->tag = tag ? dupstr(tag) : nullptr;
    *link = z;
    return 1;
}

// Cuts the list from the first region of the level to its end, whatever levels follow; a level of
// 0 or less empties it. zone_floor is reset only when something was dropped.
void drop_regions(int level) {
    hotzone** link = &hotzones;
    if (level > 0)
        while (*link && (*link)->level != level) link = &(*link)->next;
    if (!*link) return;
    drop_from(link);
    zone_floor = 0;
}

void drop_bar_regions() {
    hotzone** link = &hotzones;
    auto bar_here = [](const hotzone* z) { return is_bar(z) && z->level >= zone_level; };
    while (*link && !bar_here(*link)) link = &(*link)->next;
    while (*link && bar_here(*link)) unlink_zone(link);
}

// From the first region of this level on, frees everything except the first unbroken run of its
// bar regions. The order item, bar, bar, item, bar leaves only the first two bars.
void drop_level_regions() {
    hotzone** link = &hotzones;
    while (*link && (*link)->level != zone_level) link = &(*link)->next;
    bool in_run = false, run_done = false;
    while (*link) {
        const hotzone* z = *link;
        bool bar = is_bar(z) && z->level == zone_level;
        if (bar && !run_done) {
            in_run = true;
            link = &(*link)->next;
            continue;
        }
        if (in_run) run_done = true;
        unlink_zone(link);
    }
}

void remove_region(int key, int value, const char* tag) {
    for (hotzone** link = &hotzones; *link; link = &(*link)->next) {
        const hotzone* z = *link;
        if (z->level == zone_level && z->key == key && z->value == value && same_tag(z->tag, tag)) {
            unlink_zone(link);
            // The loop must end here: link now holds the next region, or null, which the loop step
            // would dereference.
            return;
        }
    }
}

void move_region(int row, int col, int new_row, int new_col, const char* tag) {
    if (!mouse_on || !tag) return;
    for (hotzone* z = hotzones; z; z = z->next) {
        if (z->level == zone_level && z->row1 == row && z->col1 == col && z->tag &&
            strcmp(z->tag, tag) == 0) {
            // Both far edges shift by the same distance as the near ones, keeping the size: rows
            // 5-7 moved to 10 become 10-12.
            z->row2 = static_cast<uint8_t>(z->row2 + new_row - row);
            z->col2 = static_cast<uint8_t>(z->col2 + new_col - col);
            z->row1 = static_cast<uint8_t>(new_row);
            z->col1 = static_cast<uint8_t>(new_col);
            return;
        }
    }
}

void hit_floor(int level) { zone_floor = static_cast<int16_t>(level); }

// Among overlapping regions the last registered wins. A press at the current level only reports
// the value; a release, or a hit on another level, also queues the region's key.
int hit_region(int16_t* value, int key) {
    if (!mouse_on) return 0;
    hotzone* hit = nullptr;
    for (hotzone* z = hotzones; z; z = z->next)
        if (z->level >= zone_floor && mouse_row >= z->row1 && mouse_row <= z->row2 &&
            mouse_col >= z->col1 && mouse_col <= z->col2)
            hit = z;
    if (!hit) return 0;
    // A press on an outer region has already queued its keys, so the release over it must not
    // queue them again.
    if (hit == last_hit && hit->level != zone_level) return 0;
    last_hit = hit;
    if (hit->level == zone_level) {
        if (hit->value >= 0 && value) *value = hit->value;
    } else if (value) {
        *value = 0;
    }
    if (key != M_RELEASE && hit->level == zone_level) return 1;
    // A hit on level 1 from level 3 queues two K_ESC, closing both inner loops before the key is
    // read.
    for (int i = hit->level; i < zone_level; ++i) push_key(K_ESC);
    if (hit->key) push_key(hit->key);
    return 1;
}

// Cells start at 1, so 0 matches no pointer position.
void clear_mouse_cell() { last_row = last_col = 0; }

void reset_mouse_state() {
    drop_from(&hotzones);
    mouse_on = mouse_buttons = 0;
    mouse_row = mouse_col = 1;
    drag_drow = drag_dcol = 0;
    zone_level = zone_floor = 0;
    last_row = last_col = held = held_button = 0;
    driver_state = 0;
    drag_row = drag_col = 0;
    last_hit = nullptr;
}

}  // namespace korva
