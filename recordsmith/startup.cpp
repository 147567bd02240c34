// The table program's start-up, shared by main and the tests; see startup.h.
#include "recordsmith/startup.h"

#include "fieldsmith/elements/eltstate.h"
#include "menus/listview.h"
#include "recordsmith/actions.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/header.h"
#include "recordsmith/keys.h"
#include "recordsmith/tblstate.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace korva {

int recordsmith_start() {
    // A failure here does not cut the start-up short: every later step still runs, and the result
    // is only handed back at the end.
    int ok = elt_host_start("recordsmith", 1);
    // Assigned afresh so that a repeated call in one process does not inherit flags from the
    // previous run.
    fields_built = elements_built = elements_any = 0;
    tbl_changed = 0;
    picker_handle = keywin_handle = 0;
    skip_segkey = 0;
    segkey_editing = segkey_newmode = 0;
    set_actions();
    init_screen("Table Definition: ");
    fill_structure_choices();
    init_mouse();
    tbl_path[0] = '\0';
    // The heads and key bar go onto the main screen, so init_screen must come first.
    field_heads();
    idle_keys();
    return ok;
}

}  // namespace korva
