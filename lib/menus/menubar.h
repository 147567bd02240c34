// The menu bar and its pull-down menus: the menu item tables that all three programs share, the
// building of a program's run-time menus from its action tables, and the bar and pull-down
// drivers (also run directly by a caller with tables of its own, in the style it hands in).
// Windows, keys, choices and mouse regions come from lib/screen; help from show_help.
#pragma once
#include <cstdint>

namespace korva {

using menufn = void (*)();

// One menu item; an array ends with a terminator whose label is null. In a terminator, row and
// col are the colour indexes of the normal and the current item, and last remembers the index
// chosen the time before, so that the menu opens on it again.
struct menuitem {
    int16_t row;
    int16_t col;
    const char* label;
    menuitem* submenu;
    menufn action;
    int16_t help;
    int16_t last;
};

// An action table: one slot per item of a source table, the terminator's slot included. A slot
// holds null (not offered), submenu_only (kept for its pull-down) or the program's action.
using menuact = menufn;
void submenu_only();

// Sizes of the shared source tables, without the terminator.
constexpr int BAR_ITEMS = 17, FILE_ITEMS = 16, IMPORT_ITEMS = 8, EXPORT_ITEMS = 3,
              SORT_ITEMS = 5, LOAD_ITEMS = 6, GEN1_ITEMS = 2, DATA_ITEMS = 2, GEN2_ITEMS = 4,
              COMPILE_ITEMS = 6, OPTIONS_ITEMS = 2;

// Bar item indexes that own a pull-down.
enum bar_item : int {
    BAR_FILE = 0, BAR_MAINT, BAR_COMPUTE, BAR_DESIGN, BAR_DOCUMENT, BAR_SORT, BAR_LOAD, BAR_KEYS,
    BAR_CONDITIONS, BAR_MENU, BAR_EXTRAS, BAR_GENERATE1, BAR_CLEAR, BAR_DATA, BAR_GENERATE2,
    BAR_COMPILE, BAR_OPTIONS
};

// File pull-down item indexes.
enum file_item : int {
    FILE_OPEN = 0, FILE_NEW, FILE_SAVE, FILE_SAVEAS, FILE_COPY, FILE_RENAME, FILE_DELETE,
    FILE_HEADER, FILE_IMPORT, FILE_EXPORT, FILE_SHELL, FILE_EXIT, FILE_ABOUT, FILE_INFO,
    FILE_SHELL2, FILE_EXIT2
};

// The program's action tables, filled by main before run_menus (all null at start).
extern menuact bar_acts[BAR_ITEMS + 1];
extern menuact file_acts[FILE_ITEMS + 1];
extern menuact import_acts[IMPORT_ITEMS + 1];
extern menuact export_acts[EXPORT_ITEMS + 1];
extern menuact sort_acts[SORT_ITEMS + 1];
extern menuact load_acts[LOAD_ITEMS + 1];
extern menuact gen1_acts[GEN1_ITEMS + 1];
extern menuact data_acts[DATA_ITEMS + 1];
extern menuact gen2_acts[GEN2_ITEMS + 1];
extern menuact compile_acts[COMPILE_ITEMS + 1];
extern menuact options_acts[OPTIONS_ITEMS + 1];

// The shared source tables (never changed) and the run-time menus that build_menus writes.
extern const menuitem src_bar[BAR_ITEMS + 1];
extern const menuitem src_file[FILE_ITEMS + 1];
extern const menuitem src_import[IMPORT_ITEMS + 1];
extern const menuitem src_export[EXPORT_ITEMS + 1];
extern const menuitem src_sort[SORT_ITEMS + 1];
extern const menuitem src_load[LOAD_ITEMS + 1];
extern const menuitem src_gen1[GEN1_ITEMS + 1];
extern const menuitem src_data[DATA_ITEMS + 1];
extern const menuitem src_gen2[GEN2_ITEMS + 1];
extern const menuitem src_compile[COMPILE_ITEMS + 1];
extern const menuitem src_options[OPTIONS_ITEMS + 1];

extern menuitem run_bar[BAR_ITEMS + 1];
extern menuitem run_file[FILE_ITEMS + 1];
extern menuitem run_import[IMPORT_ITEMS + 1];
extern menuitem run_export[EXPORT_ITEMS + 1];
extern menuitem run_sort[SORT_ITEMS + 1];
extern menuitem run_load[LOAD_ITEMS + 1];
extern menuitem run_gen1[GEN1_ITEMS + 1];
extern menuitem run_data[DATA_ITEMS + 1];
extern menuitem run_gen2[GEN2_ITEMS + 1];
extern menuitem run_compile[COMPILE_ITEMS + 1];
extern menuitem run_options[OPTIONS_ITEMS + 1];

// Menu state shared by all menu drivers.
constexpr int MENU_DEPTHS = 4;
extern int16_t menu_step;          // an action's pending bar step: 1 right, -1 left
extern int16_t menu_depth;         // nesting depth of open pull-downs
extern uint16_t pull_handles[MENU_DEPTHS];

// How a caller runs the drivers, handed to each run and to the pull-downs it opens, so that
// no way out of a menu can leave a mode behind. The programs' own menus take the default.
struct menu_style {
    // A chosen command ends the menu (a bar after its command, a pull-down after its item),
    // function keys of a pull-down opened on its own go back to the caller, a click outside
    // leaves, and the menu's regions are the hit floor.
    bool oneshot = false;
    // The caller's bar window, made current while its bar runs (null: the current window).
    uint16_t* bar = nullptr;
    // Colour index of the bar's hot letters (its pull-downs show theirs in colour 5).
    int16_t hot = 5;
};

// Builds the run-time menus from the source tables and the action tables (the action tables
// are read, not changed), so that it may run again after the tables change.
void build_menus();
// build_menus, then the bar for ever (the eXit action replaces the program).
void run_menus();

void bar_menu(menuitem* items, int16_t esc_ends, int16_t close_first, const menu_style& style = {});
int16_t pull_menu(menuitem* items, int16_t esc_label, int16_t close_first, int16_t from_bar,
                  const menu_style& style = {});

// Number of items of a menu (before its terminator); 0 for null.
int menu_count(const menuitem* items);

}  // namespace korva
