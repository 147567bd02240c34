// The table program's menu actions and the table's life in the program: which items of the
// shared menus it offers, opening, creating, saving and forgetting a table, the title line
// counts and the way back to the launcher. The table file itself is tblfile.h.
#pragma once

namespace korva {

void set_actions();
[[noreturn]] void back_to_launcher(const char* program);
int need_table();
int close_table();
void drop_table();
void show_table();
void show_counts();
// The title line, the column heads and the field list drawn again over the main window.
void redraw_table_screen();
void idle_keys();
void dialog_keys();

void act_open();
void act_new();
void act_save();
void act_save_as();
void act_copy();
void act_rename();
void act_delete();
void act_maintenance();
void act_keys();
void act_shell();
void act_exit();

// The C header written at eXit when the source directory has none for the table.
void header_if_missing();

}  // namespace korva
