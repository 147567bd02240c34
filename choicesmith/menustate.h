// What the menu program keeps for the run: the state word, the current menu's name and header,
// the menu file's descriptor, the work file's name, the next-prompt position and the import
// flag. The work file's descriptor and the page geometry belong to the painter's pages
// (choicesmith/painter/pages.h); the records of the files are menufile.h's.
#pragma once
#include <cstdint>

namespace korva {

// Bits of the state word.
enum : uint16_t {
    ST_OPEN = 0x01,        // a menu is current
    ST_NEW = 0x02,         // created in this run and not saved yet
    ST_MODIFIED = 0x04,
    ST_EXITING = 0x10,     // eXit in progress
    ST_GENERATING = 0x20,  // Generate C Code in progress
};

constexpr int MENU_NAME_LEN = 8;

// The menu header, record 0 of a .mnu file, as the program holds it.
struct mnuhdr {
    uint16_t version = 0;
    uint16_t spare = 0;
    uint16_t first_extra = 0;  // record of the Date extra field: saved prompts + 1
    uint16_t screens = 0;
    char help[11] = {};
    char password[13] = {};
    int16_t type = 0;          // 0-4 into "APSDN", -1 not chosen
    char next[11] = {};
    char text[11] = {};        // the menu's own name; names the screen file
    char designer[12] = {};
    uint16_t rows = 0;         // screen rows and columns when created
    uint16_t cols = 0;
};

extern uint16_t menu_state;
extern char menu_name[MENU_NAME_LEN + 1];
extern char work_name[16];     // "ksNNNNNN.tmp" (the process id), fixed at start-up
constexpr const char* WORK_PREFIX = "ks";
extern int16_t menu_fd;        // the open .mnu, -1 when none
extern int16_t next_row, next_col;  // where the next new prompt goes
extern int16_t import_flag;
extern mnuhdr menu_hdr;
extern int16_t screen_count;   // screens of the open menu

inline bool state_has(uint16_t bits) { return (menu_state & bits) != 0; }
inline void state_set(uint16_t bits) { menu_state = static_cast<uint16_t>(menu_state | bits); }
inline void state_clear(uint16_t bits) { menu_state = static_cast<uint16_t>(menu_state & ~bits); }

// List slots of the prompts, the extra fields and the Design working list.
constexpr int16_t PROMPT_SLOT = 0;
constexpr int16_t EXTRA_SLOT = 18;
constexpr int16_t DESIGN_SLOT = 19;

}  // namespace korva
