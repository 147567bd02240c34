// The element editor: adding and changing one element on its list row, field by field (name,
// description, type, length, mask) with the rules of each field, and the type choice of F2.
// The list display calls el_edit as its add and change callback (ellist.cpp).
#pragma once
#include <cstdint>

#include "records/fldrec.h"
#include "screen/field.h"

namespace korva {

// Adds (rec null) or changes the element on the row. Returns the record, or null when a new
// element was abandoned with Esc.
void* el_edit(int16_t row, void* rec);

// The steps, each run with the row and record being edited; each returns the key that ended it.
int el_name_step(int16_t row, fldrec* r, int is_new);
int el_desc_step(int16_t row, fldrec* r);
int el_type_step(int16_t row, fldrec* r);
int el_len_step(int16_t row, fldrec* r);
int el_mask_step(int16_t row, fldrec* r);
// The step before `step`: the type step from the mask step of a type that is not alphanumeric.
int el_back(int step, const fldrec* r);

// The check functions of the name, type and length fields.
int check_elname(inpfld* f);
int check_eltype(inpfld* f);
int check_ellen(inpfld* f);

// The shared edit buffer and the five fields (their rows are set before each use).
extern char el_buf[256];
extern inpfld el_name_fld, el_desc_fld, el_type_fld, el_len_fld, el_mask_fld;

}  // namespace korva
