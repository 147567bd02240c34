// The element program's Import and Export actions: the save question before an import, the
// import or export of the element module (fieldsmith/elements/import.h, export.h) and the list
// shown again afterwards. fill_transfer_actions puts them into the menu action tables.
#pragma once

namespace korva {

// Import format n: asks to save a changed list first (No imports nothing), then imports.
void import_format(int format);
void act_import_dbf();
void act_import_tpl();
void act_import_elt();
void act_import_asc();
void act_import_paradox();
void act_export_asc();

void fill_transfer_actions();

}  // namespace korva
