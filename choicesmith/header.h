// The menu header form over menu_hdr, and three pieces the prompt list uses too: the program
// picker over the project's screens, reports, menus and batches, the rule that a new name is
// used by no such object, and the YES/NO field.
#pragma once
#include <cstdint>

namespace korva {

enum : int { FORM_NEW = 0, FORM_IMPORT = 1, FORM_EDIT = 2 };

// The menu types, indexed by the header's type.
constexpr int MENU_TYPES = 5;
extern const char menu_type_letters[MENU_TYPES + 1];  // "APSDN"
extern const char* const menu_type_labels[MENU_TYPES];

// Runs the form (new: from the menu name, import: from the text file name, edit: from the help
// file name); the last key. A type left at -1 becomes 0.
int header_form(int mode);

// The name step over menu_name at window row 2, column 20 of the current window. With create
// set, an accepted name makes the menu file (menufile.h); else only the create question is
// asked. K_ESC (the name emptied) or K_ENTER.
int name_step_in(int create);

// A program chosen by kind and file into result (9 bytes): 1 when result holds a name after.
int pick_program(int row, int col, const char* title, int first, int help, char* result);

// 1 when no screen, report, batch or menu of the name exists; else 0 after the message.
int unique_name(const char* name);

// YES (1) or NO (0) at (row, col) of the current window; the ending keys follow, ended by 0.
// The key that ended it is left in lastkey.
int yes_no_field(int row, int col, int colour, int help, int initial, ...);

// A typed program name: empty, or a plain file name (check_fname's message otherwise).
int program_name_ok(const char* name);

}  // namespace korva
