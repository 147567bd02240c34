// The element list: list slot 0 of a host program shown as one row per element (name,
// description, type, length, mask). This module owns the generators and write wrappers over
// the element file, the column heads, the row painter, the list set-up and the delete marks.
// The element editor is eledit.h; the file records themselves are records/eltfile.h.
#pragma once
#include <cstdint>

#include "records/fldrec.h"

namespace korva {

// Generators for lst_build: the current file with the list's criterion (deleted elements are
// removed from the file as they are met), and every live element of the import source file.
void* el_next();
void* el_nextsrc();

int el_put(fldrec* r, int add);
void el_close();
void el_closesrc();
int el_lock(fldrec* r);  // 0 when another user holds the element
void el_unlock();

void el_heads();
void el_setup();       // the set-up function of slot 0 for setup_lst
void el_redisplay();   // main window, page 1, first row, slot 0 repainted

void el_dsp(int16_t row, void* rec);
void el_row(int16_t row, fldrec* r);
void el_mark(int16_t row, void* rec);
void el_unmark(int16_t row, void* rec);

// The list rows of the main window.
int16_t el_first_row();
int16_t el_last_row();

}  // namespace korva
