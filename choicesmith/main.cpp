// choicesmith, the menu definition program: menus with their header, prompts and extra fields
// kept as lists on the main screen, their painted screens in a work file named after the time of
// start-up, the actions reached from the menu bar (actions.cpp). It ends by handing control to
// the launcher or to the menu code generator.
#include <cstring>

#include "choicesmith/actions.h"
#include "choicesmith/freemem.h"
#include "choicesmith/menu13.h"
#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/prompts.h"
#include "foundation/dates.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"

int main() {
    using namespace korva;
    init_help("choicesmith");
    std::strcpy(work_name, format_time(now_time(), "HHNNSS"));
    std::strcat(work_name, ".tmp");
    menu_program = 1;
    insert_mode = 0;
    lst_release = prm_free;
    avail_mem_fn = avail_mem;
    import_load_fn = import_load;
    init_screen("Menu Name: ");
    init_mouse();
    push_key('F');
    page_rows = static_cast<int16_t>(scr_rows - 1);
    page_cols = scr_cols;
    init_lists();
    set_actions();
    run_menus();
    return 0;
}
