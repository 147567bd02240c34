// Loading the element list of slot 0 from the current element file (all elements or a
// selection by name range, type or length range), writing it back, and sorting it. The file
// records are records/eltfile.h; the list's generators and set-up are the element module's.
#pragma once

namespace korva {

// Opens the current element file; with load rebuilds the list from it; with close closes it
// again. 1 on success, 0 after a message.
int load_elts(int load, int close);
// Asks a selection (0 name range, 1 type, 2 length range) and rebuilds the list from the open
// file unless the question is left with Esc. Returns lastkey.
int load_sel(int criterion);
// Writes the list to the element file and frees the list: 1. The file is replaced whole or not
// at all: when it cannot be written (a full disk, a size limit, no access) the old file stays,
// the list is kept, still marked as changed, and 0 is returned after one message saying why.
int save_elt_file();
// Sorts the list by key 0 name, 1 type, 2 length; order 0 ascending, otherwise descending.
void sort_elts(int key, int order);

}  // namespace korva
