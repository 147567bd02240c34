// The element program's menu actions: opening, creating, saving, copying, renaming and
// deleting element files, the element list maintenance, loading and sorting, the shell and the
// way back to the launcher. The menu bar that calls them is menus/menubar.h; main fills the
// action tables through fill_actions.
#pragma once
#include "screen/field.h"

namespace korva {

// Replaces the program by the launcher with the return argument "$D$".
[[noreturn]] void back_to_launcher(const char* program);

// 0 when an element file is loaded; otherwise "No element file is currently loaded" and 1.
int need_elt_file();

// The save question of the actions, asked only while the list is changed: 1 to go on (after
// Yes the list is saved and freed, after No it stays as it is), 0 when the user backs out with
// Esc or the list could not be saved whole: the action then stops, the list kept as it was.
int save_query(const char* text);

// The name field of New and save As and its two checks.
extern inpfld elt_name_fld;
int check_new_name(inpfld* f);
int check_saveas_name(inpfld* f);

// 0 ascending, 1 descending, -1 on Esc; opens on the order chosen last.
int ask_order();

void act_open();
void act_new();
void act_save();
void act_saveas();
void act_copy();
void act_rename();
void act_delete();
void act_maintenance();
void act_load_all();
void act_load_name();
void act_load_type();
void act_load_length();
void act_clear();
void act_sort_name();
void act_sort_type();
void act_sort_length();
void act_shell();
void act_exit();

// Fills the menu action tables of this program.
void fill_actions();

// The title line's element file name.
void show_title();
void clear_title();

}  // namespace korva
