// The shared element-file state; see eltstate.h.
#include "fieldsmith/elements/eltstate.h"

#include <cstdio>

#include "foundation/paths.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "records/dblayer.h"
#include "records/fldrec.h"
#include "records/flatfile.h"
#include "screen/field.h"

namespace korva {

// One set of globals carries the current element file between the host program, list and editor;
// start-up readies the record layer, then resets them.
char elt_name[ELT_NAME_LEN + 1] = "";
char elt_path[ELT_NAME_LEN + 5] = "";
int16_t elt_fd = -1;
int16_t src_fd = -1;
int16_t elt_dirty = 0;
int16_t list_ready = 0;
int16_t save_all = 0;
int16_t table_program = 0;
int16_t sel_crit[2] = {-2, -2};
int16_t sel_which = 1;

// Eight name characters, ".elt" and the NUL exactly fill the 13 bytes; an empty name gives ".elt",
// not an empty path.
void set_elt_path() { std::snprintf(elt_path, sizeof elt_path, "%.8s.elt", elt_name); }

void elt_reset() {
    elt_name[0] = elt_path[0] = 0;
    // Descriptors are forgotten here, not closed: close open files first.
    elt_fd = src_fd = -1;
    elt_dirty = list_ready = save_all = 0;
    sel_crit[0] = sel_crit[1] = -2;
    sel_which = 1;
}

int elt_host_start(const char* program, int16_t table) {
    lst_help = 35;
    init_help(program);
    load_flatdb(1);
    // A failure is only remembered for the return; the settings below are still made.
    int ok = init_file(nullptr, nullptr, nullptr, 1) == 0 ? 0 : -1;
    table_program = table;
    select_mode = 0;
    db_quiet = 1;
    insert_mode = 0;
    lst_release = fld_free;
    menu_step = 0;
    elt_reset();
    return ok;
}

}  // namespace korva
