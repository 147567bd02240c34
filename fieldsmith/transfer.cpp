// The element program's Import and Export actions over list slot 0.
#include "fieldsmith/transfer.h"

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/elements/export.h"
#include "fieldsmith/elements/import.h"
#include "fieldsmith/eltload.h"
#include "foundation/envfile.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "screen/boxes.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// Connects the Import and Export menu items to the element module, working on list slot 0.
// fill_transfer_actions fills the menu tables, and the import items all pass through
// import_format, which settles unsaved changes before it calls import_by. Both directions need a
// current element file and end by showing the key line again.
void invoke_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_INVOKE], 0);
}

}  // namespace

void import_format(int format) {
    if (need_elt_file()) return;
    if (elt_dirty) {
        if (!yes_no(0, "%s", "Save Changes ?")) return;
        // A successful save frees the list, so it is read back, and the file closed, before the
        // import works on it. If either step fails, nothing is imported.
        if (!save_elt_file() || !load_elts(1, 1)) return;
    }
    use_lst(0);
    import_by(format);
    el_redisplay();
    invoke_keys();
}

void act_import_dbf() { import_format(IMP_DBF); }
void act_import_tpl() { import_format(IMP_TPL); }
void act_import_elt() { import_format(IMP_ELT); }
void act_import_asc() { import_format(IMP_ASC); }
void act_import_paradox() { import_format(IMP_PARADOX); }

void act_export_asc() {
    if (need_elt_file()) return;
    use_lst(0);
    export_by(EXP_ASC);
    select_w(&main_handle);
    invoke_keys();
}

// A table position is the item's place in its menu, so the order of the entries must follow the
// menu. Items without an action here hold null.
void fill_transfer_actions() {
    file_acts[FILE_IMPORT] = submenu_only;
    file_acts[FILE_EXPORT] = submenu_only;
    // Import items: dBASE III, Template, Elements, Tables, ASCII, db_VISTA, Paradox, I7.
    const menuact imports[IMPORT_ITEMS] = {act_import_dbf, act_import_tpl, act_import_elt, nullptr,
                                           act_import_asc, nullptr,        act_import_paradox,
                                           nullptr};
    for (int i = 0; i < IMPORT_ITEMS; ++i) import_acts[i] = imports[i];
    // Export items: dBASE III, ASCII, E3.
    const menuact exports[EXPORT_ITEMS] = {nullptr, act_export_asc, nullptr};
    for (int i = 0; i < EXPORT_ITEMS; ++i) export_acts[i] = exports[i];
}

}  // namespace korva
