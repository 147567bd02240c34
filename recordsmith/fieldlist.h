// The field list: list slot 1 shown in the main window (one field or segmented key per row),
// the field picker over the element list (slot 0), in-row editing of description, occurrences
// and key type, the delete mark, the counts of the title line and header, and element
// definition on a parked table. The list machinery is menus/listview.h.
#pragma once
#include <cstdint>

#include "records/fldrec.h"

namespace korva {

void fields_setup();
void elements_setup();
void element_maint_setup();
void show_fields();
void paint_field(int16_t row, void* rec);
void field_heads();
void count_fields();
void* add_field(int16_t row, void* rec);
void* change_field(int16_t row, void* rec);
void toggle_deleted(int16_t row, void* rec);
void define_elements(int16_t row, void* rec);
char choose_key_type();
int in_segkey(int32_t id);
int check_key_type(struct inpfld* f);

// The field-list key bar of the Maintenance browse.
void maint_keys();

// The counts of one list, as count_fields stores them (memo fields count 1024 and their
// occurrences become 1).
struct fieldcounts {
    uint16_t records;
    uint16_t fields;
    uint16_t reclen;
};
fieldcounts tally_fields();

}  // namespace korva
