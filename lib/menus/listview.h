// The list display: the current list slot's records shown one per row in a region of the
// current window, browsed and edited with a fixed key set. The program supplies a row painter
// and editing callbacks in the list-control block; the records themselves are never looked
// into. The slots and nodes belong to lib/foundation/lists.h.
#pragma once
#include <cstdint>

#include "foundation/lists.h"

namespace korva {

using lst_editfn = void* (*)(int16_t row, void* rec);
using lst_findfn = int16_t (*)(int16_t row, void* rec);
using lst_rowfn = void (*)(int16_t row, void* rec);

// The list-control block of the current list. A null callback disables its keys.
struct lstctl {
    int16_t lstrow_n = 1;  // last window row of the list area
    int16_t lstrow_1 = 2;  // first window row of the list area
    int16_t lstcol = 3;    // pointer column; the mark column is lstcol - 1
    int16_t lstpage = 1;   // page of the rows shown; one value for all slots
    lst_editfn add_lst = nullptr;   // edits a new record on the row (rec null); null adds nothing
    lst_editfn chg_lst = nullptr;   // edits the record; the result replaces it in the node
    lst_findfn find_lst = nullptr;  // 1 this one, -1 stop, else go on; row 0 and null: not found
    lst_rowfn del_lst = nullptr;    // before the hidden flag is toggled
    lst_rowfn dsp_lst = nullptr;    // row painter; a null record blanks the row
    void (*ord_lst)() = nullptr;    // never called; enables Tag, Swap and Move
    lst_rowfn und_lst = nullptr;    // before the hidden flag is cleared
    lst_rowfn cur_lst = nullptr;    // the current record, after every key
    lst_rowfn inv_lst = nullptr;    // F2
    lst_rowfn ext_lst = nullptr;    // F3
    lst_rowfn key_lst = nullptr;    // F4
    lst_rowfn tog_lst = nullptr;    // Space
    // The host's kind of browse, handed in with the callbacks: which key bar and keys it offers.
    int16_t table_program = 0;  // 0 the element program's list, 1 the table program's lists
    int16_t define_mode = 0;    // the table program's element definition list
    int16_t menu_program = 0;   // the menu program's lists: its keys, key bar and help
};

extern lstctl lst_ctl;      // the block of the current list
extern int16_t lst_row;     // window row of the current record
extern int16_t lst_help;    // help number of F1 in the browse
extern int16_t select_mode;    // set while a browse serves to pick one record

// Frees one record of a slot set up again; the host sets it (the field-record release), else
// the record is freed as one block.
extern void (*lst_release)(void* rec);

int16_t init_lst(int16_t n);
int16_t use_lst(int16_t n);
int16_t setup_lst(int16_t n, int16_t free_flag, void (*setup)());
void show_lst();
void* rewind_lst();
void* addnew_lst();
void droplast_lst();
void* run_lst();
void lst_move(lstnode* n, lstnode* c, int16_t from, int16_t to);

// The browse's key bar for the current list: for a callback that wrote a key bar of its own.
void lst_keys();

// The current node of the last browse of the current slot (top advanced by the row).
lstnode* lst_curnode();

}  // namespace korva
