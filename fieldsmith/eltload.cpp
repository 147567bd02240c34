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
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

int caret_home(inpfld* f) {
    f->caret = 0;
    return 1;
}

// A framed question window of field length + 10 columns centred on column 40.
void open_question(int rows, int len, int crit, uint16_t* handle) {
    int cols = len + 10;
    *handle = 0;
    hcreat_w(7, 40 - cols / 2, rows, cols, handle);
    frame_w(frame_style, 5);
    printc_w(1, 1, 5, cols, "%s", sel_ranges[crit].title);
}

inpfld question_field(int row, int len, int help, char* value, const char* mask) {
    inpfld f;
    f.row = static_cast<int16_t>(row);
    f.col = 10;
    f.value = value;
    f.mask = mask;
    f.maxlen = static_cast<int16_t>(len);
    f.help = static_cast<int16_t>(help);
    f.opts = FO_STAY | 0x40;
    f.pre = caret_home;
    return f;
}

// One value that becomes both ends of the criterion's range.
void ask_value(int crit, int len, int help) {
    uint16_t handle;
    open_question(3, len, crit, &handle);
    puts_w(2, 2, 1, "Value :");
    char value[32];
    copy_max(value, sel_ranges[crit].low, static_cast<size_t>(len));
    char mask[32];
    copy_max(mask, "Xxxxxxxxxxxxxxxxxxxx", static_cast<size_t>(len));
    inpfld f = question_field(2, len, help, value, mask);
    if (get_field(&f, K_ESC, 0) != K_ESC) copy_max(sel_ranges[crit].low, value, 30);
    std::strcpy(sel_ranges[crit].high, sel_ranges[crit].low);
    delete_w();
}

// Low and high of the criterion's range; Tab on either goes back to the low end.
void ask_range(int crit, int len, int help) {
    uint16_t handle;
    open_question(4, len, crit, &handle);
    puts_w(2, 2, 1, "Low  :");
    puts_w(3, 2, 1, "High :");
    char mask[32];
    copy_max(mask, repeat_char('x', 30), static_cast<size_t>(len));
    char low[32], high[32];
    for (;;) {
        copy_max(low, sel_ranges[crit].low, static_cast<size_t>(len));
        inpfld lf = question_field(2, len, help, low, mask);
        int key = get_field(&lf, K_ESC, K_TAB, 0);
        if (key == K_ESC) break;
        copy_max(sel_ranges[crit].low, low, 30);
        if (key == K_TAB) continue;
        copy_max(high, sel_ranges[crit].high, static_cast<size_t>(len));
        inpfld hf = question_field(3, len, help + 1, high, mask);
        key = get_field(&hf, K_ESC, K_TAB, 0);
        if (key != K_ESC) copy_max(sel_ranges[crit].high, high, 30);
        if (key != K_TAB) break;
    }
    delete_w();
}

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
            ask_range(0, 10, 178);
            break;
        case 1:
            sel_crit[1] = 2;
            ask_value(2, 1, 177);
            break;
        default:
            sel_crit[1] = 3;
            ask_range(3, 3, 178);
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
