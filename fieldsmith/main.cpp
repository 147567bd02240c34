// fieldsmith, the element definition program: one element file kept as a list on the main
// screen, its actions reached from the menu bar (actions.cpp). It ends by handing control back
// to the launcher.
#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "foundation/paths.h"
#include "help/popup.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "records/dblayer.h"
#include "records/fldrec.h"
#include "records/flatfile.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"

int main() {
    using namespace korva;
    lst_help = 35;
    init_help("fieldsmith", prog_help);
    load_flatdb(1);
    init_file(nullptr, nullptr, nullptr, 1);
    table_program = 0;
    select_mode = 0;
    db_quiet = 1;
    insert_mode = 0;
    lst_release = fld_free;
    fill_actions();
    init_screen("Element Definition File: ");
    init_mouse();
    push_key('F');
    el_heads();
    run_menus();
    return 0;
}
