// The menu program's menu actions and the open menu's life: which items of the shared menus it
// offers, the save question most actions ask first, closing and dropping a menu, the title
// line, and the two ways out (the launcher and the menu code generator).
#pragma once

namespace korva {

void set_actions();

// The save question (Algorithms of the menu program): 1 to go on, 0 after Cancel or a failed
// save (the menu and its changes stay).
int save_query();
// Closes the open menu: its files (the work file deleted) and both lists.
void close_current_menu();
// The menu name on the title line.
void show_title();

void act_open();
void act_new();
void act_save();
void act_save_as();
void act_copy();
void act_rename();
void act_delete();
void act_header();
void act_shell();
void act_exit();
void act_maintenance();
void act_extras();
void act_generate();

}  // namespace korva
