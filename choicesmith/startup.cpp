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
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "platform/tempfile.h"
#include "menus/listview.h"
#include "screen/field.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace korva {

int choicesmith_start() {
    init_help("choicesmith");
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
    // The work file is named for this run's process, so that two runs in one menus directory
    // keep apart; those that runs ended without removing (kill -9, a closed terminal) go now.
    copy_max(work_name, dos_owned_name(WORK_PREFIX, ".tmp").c_str(), sizeof work_name - 1);
    dos_remove_orphans(dir_file("", DIR_MENUS), WORK_PREFIX, ".tmp");
    init_mouse();
    // The painter's state as a run starts; the pages take their geometry from the screen. The
    // view is Design's, set afresh as each session starts.
    reset_pages();
    reset_typing();
    reset_blocks();
    reset_working_list();
    reset_paint_menus();
    init_lists();
    set_actions();
    return 0;
}

}  // namespace korva
