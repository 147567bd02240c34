// The element program's start-up, shared by main and the tests; see startup.h.
#include "fieldsmith/startup.h"

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/paths.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "records/dblayer.h"
#include "records/fldrec.h"
#include "records/flatfile.h"
#include "screen/field.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace korva {

int fieldsmith_start() {
    lst_help = 35;
    init_help("fieldsmith");
    load_flatdb(1);
    int ok = init_file(nullptr, nullptr, nullptr, 1) == 0 ? 0 : -1;
    table_program = 0;
    select_mode = 0;
    db_quiet = 1;
    insert_mode = 0;
    lst_release = fld_free;
    menu_step = 0;
    elt_reset();
    fill_actions();
    init_screen("Element Definition File: ");
    init_mouse();
    el_heads();
    return ok;
}

}  // namespace korva
