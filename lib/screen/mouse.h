// The mouse as key codes, and hot regions: screen rectangles that dialogs, menus, lists and key
// bars register at the nesting level of their loop, so that a click pushes the region's key
// (after one K_ESC per inner level it unwinds). get_key (keys.h) polls the mouse while it
// waits; the driver itself is interrupt 33h of the platform layer.
#pragma once
#include <cstdint>

namespace korva {

extern int16_t mouse_on;           // a driver answered the reset
extern int16_t mouse_buttons;
extern int16_t mouse_row, mouse_col;  // cell of the pointer at the last poll, 1-based
extern int16_t drag_drow, drag_dcol;

struct hotzone {
    int16_t level;
    int16_t key;     // pushed on a release over the region; 0 none
    int16_t value;   // reported to hit_region's caller; negative none
    uint8_t row1, col1, row2, col2;  // screen cells, 1-based, inclusive
    char* tag;       // copy of the name, or null
    hotzone* next;
};

extern hotzone* hotzones;   // in order of registration
extern int16_t zone_level;  // level of the innermost modal loop
extern int16_t zone_floor;  // lowest level hit_region considers

// Button masks of mouse_drag and wait_drag.
constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;

void init_mouse();
void end_mouse();
void show_mouse(int on);
void set_mouse(int col, int row);
int poll_mouse();
int mouse_drag(int mask);
int wait_drag(int mask);
int mouse_down();
void wait_release();
int mouse_in_w();
void drag_origin(int row, int col);

int add_region(int row1, int col1, int row2, int col2, int key, int value, const char* tag);
void drop_regions(int level);
void drop_bar_regions();
void drop_level_regions();
void remove_region(int key, int value, const char* tag);
void move_region(int row, int col, int new_row, int new_col, const char* tag);
void hit_floor(int level);
int hit_region(int16_t* value, int key);

// The region level of one modal loop: raises zone_level when made and, on every way out of the
// loop (early returns included), drops that level's regions and lowers the level again.
// A loop whose key bar must outlast it (the browse it returns to repaints no bar) keeps the
// first run of the level's key-bar regions: zone_scope level(zone_scope::keep_key_bar).
class zone_scope {
public:
    enum keep { keep_nothing, keep_key_bar };
    explicit zone_scope(keep k = keep_nothing) : level_(++zone_level), keep_(k) {}
    ~zone_scope() {
        if (keep_ == keep_key_bar)
            drop_level_regions();
        else
            drop_regions(zone_level);
        --zone_level;
    }
    zone_scope(const zone_scope&) = delete;
    zone_scope& operator=(const zone_scope&) = delete;
    int16_t level() const { return level_; }

private:
    int16_t level_;
    keep keep_;
};

// Forgets the cell of the last press, so that the next press there is new (the menu bar
// clears it on every pass).
void clear_mouse_cell();
// Forgets the driver state and every region (program start and tests).
void reset_mouse_state();

}  // namespace korva
