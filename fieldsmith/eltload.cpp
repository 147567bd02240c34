// Element list loading, selection, saving and sorting over list slot 0. The selection
// questions edit the records layer's selection ranges; the file is open only inside these
// operations.
#include "fieldsmith/eltload.h"

#include <cstring>

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "records/eltfile.h"
#include "records/fldrec.h"
#include "records/seldialog.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

void rebuild_list(int free_flag) {
    setup_lst(0, static_cast<int16_t>(free_flag), el_setup);
    list_ready = 1;
    lst_build(el_next);
    el_unlock();
    lst_row = el_first_row();
    lst_ctl.lstpage = 1;
}

}  // namespace

int load_elts(int load, int close) {
    if (!elt_name[0]) {
        report_error("No current element file name specified");
        return 0;
    }
    set_elt_path();
    if (open_elt(&elt_fd, elt_path, 4) != 0) {
        elt_fd = -1;
        elt_path[0] = 0;
        report_error("Element file %s cannot be opened", elt_name);
        return 0;
    }
    if (load) rebuild_list(list_ready);
    if (close) el_close();
    return 1;
}

int load_sel(int criterion) {
    switch (criterion) {
        case 0:
            sel_crit[1] = 0;
            ask_sel_range(0, 10, 178);
            break;
        case 1:
            sel_crit[1] = 2;
            ask_sel_value(2, 1, 177);
            break;
        default:
            sel_crit[1] = 3;
            ask_sel_range(3, 3, 178);
            break;
    }
    if (lastkey == K_ESC) return lastkey;
    sel_which = 1;
    rebuild_list(1);
    return lastkey;
}

int save_elt_file() {
    if (!list_ready) return 1;
    if (!load_elts(0, 0)) {
        report_error("The element list was not saved");
        back_to_launcher("korva");
    }
    use_lst(0);
    int failed = save_elts(elt_fd, save_all);
    el_close();
    if (failed) {
        // The elements that could not be written keep their changed flag for the next save.
        elt_dirty = 1;
        report_error("%d element(s) could not be saved\nThe list is kept with its changes",
                     failed);
        return 0;
    }
    elt_dirty = 0;
    lst_free(fld_free);
    list_ready = 0;
    return 1;
}

void sort_elts(int key, int order) {
    static int (*const cmps[3][2])(void*, void*) = {
        {cmp_name_up, cmp_name_down},
        {cmp_type_up, cmp_type_down},
        {cmp_len_up, cmp_len_down},
    };
    use_lst(0);
    lst_sort(cmps[key][order ? 1 : 0]);
}

}  // namespace korva
