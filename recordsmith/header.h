// The table header dialog: the table-name field of New and save As with its checks, the
// new-table dialog that fills the header and creates the table file, the Header action, and
// the names of the thirteen file-structure codes.
#pragma once
#include "screen/field.h"

namespace korva {

constexpr int NSTRUCTURES = 13;
extern const char* const structure_names[NSTRUCTURES];
// The name of a code ('1' to '='), or "Unknown" for any other code (19 characters each).
const char* structure_name(char code);

int check_table_name(inpfld* f, int create);
int check_name_create(inpfld* f);
int check_name_only(inpfld* f);
int new_table();
int new_header_dialog();
int step_description();
int step_element_file();
int step_structure();
void fill_structure_choices();
void copy_header();
void act_header();
// The default header of a new table named tbl_name into tbl_hdr.
void default_header();

// The table-name field (row 2, column 22 of the dialog window), help and check set by the caller.
extern inpfld name_fld;
// Draws the dialog window with its labels (rows, as New and Header show it).
void header_window(int rows, int cols);

}  // namespace korva
