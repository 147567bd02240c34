// The table file: reading a table (header, element list, field list) and writing it back in
// the saved order, opening the element file, the key rule, and closing everything before the
// program leaves. The record layouts are records/tblrec.h; the lists' display is fieldlist.h.
#pragma once
#include "records/fldrec.h"

namespace korva {

// Reads the table named by tbl_name; 1 loaded, 0 not (a message was shown).
int load_table(int build, int close);
// Checks and opens the element file named by elt_name; 1 done, 0 failed (a message was shown).
int open_elements(int build, int close);
void* next_field();
void reload_field(fldrec* r);
// Writes the table file anew from the field list; 1 written, 0 refused or failed. The old file
// is replaced only once the new one is complete. After a write the field list is freed.
int save_table(int checks);
int has_key();
void close_all();

// Orders the field list as it is saved: plain fields, then segmented keys by segment count.
void order_fields();

}  // namespace korva
