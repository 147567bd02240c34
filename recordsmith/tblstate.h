// The table program's state: the current table's names, its header and working header, the
// change flag, which lists are built, and the windows the field list opens. Every module of the
// program shares it; the element file's names and descriptor are the element module's
// (fieldsmith/elements/eltstate.h).
#pragma once
#include <cstdint>

#include "records/tblrec.h"

namespace korva {

constexpr int TBL_NAME_LEN = 8;

extern char tbl_name[TBL_NAME_LEN + 1];  // empty when no table is current
extern char tbl_path[TBL_NAME_LEN + 5];  // tbl_name + ".tbl"
extern int16_t tbl_fd;                   // record-file handle while the table file is open
extern tblhdr tbl_hdr;                   // as read, or made for a new table
extern tblhdr work_hdr;                  // the copy written on save, with the current counts
extern int16_t tbl_changed;

extern int16_t fields_built;    // list slot 1 holds the table's fields
extern int16_t elements_built;  // list slot 0 holds the element file's elements
extern int16_t elements_any;    // ... and at least one of them

// Handle words of the field picker and the segmented-key window. A window is open while find_w
// finds it; the word itself is the window layer's placement word, not an open flag.
extern uint16_t picker_handle;
extern uint16_t keywin_handle;
extern int16_t skip_segkey;     // the next current-item call opens no segmented-key window

constexpr int16_t FIELD_SLOT = 1;
constexpr int16_t ELEMENT_SLOT = 0;

// tbl_path from tbl_name.
void set_tbl_path();

}  // namespace korva
