// recordsmith, the table definition program: start-up and the menu bar. The menu actions are
// actions.cpp; everything the program keeps is tblstate.cpp.
#include "fieldsmith/elements/eltstate.h"
#include "foundation/lists.h"
#include "foundation/paths.h"
#include "help/popup.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "records/dblayer.h"
#include "records/flatfile.h"
#include "recordsmith/actions.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/header.h"
#include "recordsmith/tblstate.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"

using namespace korva;

int main() {
    lst_help = 35;
    init_help("recordsmith", prog_help);
    load_flatdb(1);
    init_file(nullptr, nullptr, nullptr, 1);
    fields_built = elements_built = elements_any = 0;
    tbl_changed = 0;
    picker_handle = keywin_handle = 0;
    define_mode = 0;
    skip_segkey = 0;
    table_program = 1;
    select_mode = 0;
    db_quiet = 1;
    insert_mode = 0;
    lst_release = fld_free;
    set_actions();
    init_screen("Table Definition: ");
    fill_structure_choices();
    init_mouse();
    tbl_path[0] = '\0';
    push_key('F');
    field_heads();
    idle_keys();
    run_menus();
    return 0;
}
