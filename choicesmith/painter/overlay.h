// The prompt overlay: the working list of Design (copies of the menu's prompts and of the
// extra fields that are on), drawn over the painted page at their screen, row and column, and
// the routines that the page and block commands call on it (draw, erase, save and exchange
// positions, block moves). The menu program fills the list at Design entry and takes it back
// at the end (design.h); the painter never sees the program's own records, only their identity.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

struct design_rec {
    const void* origin = nullptr;  // the menu program's record this copy was made from
    int16_t kind = 0;              // 0 prompt, 1 extra field
    int16_t screen = 1;            // screen number, from 1
    int16_t row = 1, col = 1;      // page cell where the drawn form starts
    int16_t saved_row = 1, saved_col = 1;
    int16_t length = 0;            // columns of the text
    uint8_t attr = 1;              // attribute code the text is drawn in
    uint16_t order = 0;
    uint16_t flags = 0;
    std::string program;           // CP437
    std::string text;              // CP437
};

// Design's working list: the records, whether the menu is numbered (type D or N: prompts drawn
// as "### " and their text) and the screens of the menu. The menu program fills it at Design
// entry and takes the records back at the end.
struct working_list {
    std::vector<design_rec> recs;
    bool numbered_menu = false;
    int16_t num_screens = 1;
};
extern working_list design_list;

// An empty list, as a run starts and before the menu program fills it.
void reset_working_list();

// Columns of a record's box (from its column on), and whether it lies on the current screen.
int rec_width(const design_rec& r);
bool on_screen(const design_rec& r);

// Drawn form over the view: in its attribute, or highlighted (colour index 2; in a numbered
// menu only the "### "). Erasing redraws the page cells under it.
void draw_record(const design_rec& r, bool highlight);
void erase_record(const design_rec& r);

void draw_prompts();
void erase_prompts();
void save_prmpos();
void swap_prmpos();

// A block operation on the records of the current screen (destination in view coordinates):
// 0 draw those outside the block, 1 those outside both block and destination, 2 draw those
// inside at their moved place in REVVIDBLINK, 3 move those inside and draw them there.
void block_prompts(int top, int left, int drow, int dcol, int height, int width, int mode);

}  // namespace korva
