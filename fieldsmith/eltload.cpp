// Element list loading, selection, saving and sorting over list slot 0. The selection
// questions edit the records layer's selection ranges; the file is open only inside these
// operations.
#include "fieldsmith/eltload.h"

#include <cstring>
#include <string>
#include <vector>

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/dblayer.h"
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
    set_elt_path();
    // The new file is built in a temporary beside the element file and put in its place whole;
    // until then the old file stays as it was. A save that changes some elements starts from
    // the old file's whole records; one into a file that is not there writes every element.
    const std::string target = dir_file(elt_path, DIR_RECORDS);
    dos_stat_t st;
    const bool exists = dos_stat(target.c_str(), &st) == 0;
    const bool all = save_all || !exists;
    dos_save s;
    const char* reason = nullptr;
    std::vector<fldrec*> changed;
    use_lst(0);
    for (void* p = lst_first(); p; p = lst_next())
        if (static_cast<fldrec*>(p)->changed) changed.push_back(static_cast<fldrec*>(p));
    if (dos_save_begin(target.c_str(), &s) != 0) {
        // No file can be made there at all (its directory is gone): as when it cannot be opened.
        report_error("Element file %s cannot be opened", elt_name);
        report_error("The element list was not saved");
        back_to_launcher("korva");
    }
    if (!all && dos_save_keep(&s, st.size / ELEREC_LEN * int64_t(ELEREC_LEN)) != 0) {
        reason = dos_error_reason();
    } else if (open_elt_path(&elt_fd, s.temp.c_str(), 4 | DB_GATHER) != 0) {
        elt_fd = -1;
        reason = dos_error_reason();
    } else {
        use_lst(0);
        int failed = save_elts(elt_fd, all, 0);
        el_close();
        if (failed) reason = dos_error_reason();
    }
    if (!reason && dos_save_commit(&s) != 0) reason = dos_error_reason();
    if (reason) {
        dos_save_abort(&s);
        el_close();
        // Nothing of this save reached the file: every element changed before it still is.
        for (fldrec* r : changed) r->changed = '1';
        elt_dirty = 1;
        report_error("Element file %s was not saved:\n%s\nThe list is kept with its changes",
                     elt_path, reason);
        return 0;
    }
    elt_dirty = 0;
    use_lst(0);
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
