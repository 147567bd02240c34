// The menu program's start-up, shared by main and the tests; see startup.h.
#include "choicesmith/startup.h"

#include <cstring>

#include "choicesmith/actions.h"
#include "choicesmith/freemem.h"
#include "choicesmith/menu13.h"
#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/blocks.h"
#include "choicesmith/painter/design.h"
#include "choicesmith/painter/host.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "choicesmith/preview.h"
#include "choicesmith/prompts.h"
#include "foundation/dates.h"
#include "foundation/paths.h"
#include "menus/listview.h"
#include "screen/field.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace korva {

int choicesmith_start() {
    init_help("choicesmith");
    // Named after the time of start-up, so that two runs in one menus directory keep apart.
    std::strcpy(work_name, format_time(now_time(), "HHNNSS"));
    std::strcat(work_name, ".tmp");
    menu_state = 0;
    menu_name[0] = '\0';
    menu_hdr = mnuhdr{};
    menu_fd = -1;
    next_row = next_col = 1;
    import_flag = 0;
    screen_count = 0;
    insert_mode = 0;
    lst_release = prm_free;
    // The painter's whole contract with this program.
    paint_host = {avail_mem, import_load, submenu_preview};
    init_screen("Menu Name: ");
    init_mouse();
    // The painter's state as a run starts; the pages take their geometry from the screen.
    reset_pages();
    reset_view();
    reset_typing();
    reset_blocks();
    reset_working_list();
    reset_paint_menus();
    init_lists();
    set_actions();
    return 0;
}

}  // namespace korva
