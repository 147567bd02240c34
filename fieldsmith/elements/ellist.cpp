// The element list: generators over the element file, the row painter and heads, the list
// set-up of slot 0 and the delete marks. Editing an element is eledit.cpp.
#include "fieldsmith/elements/ellist.h"

#include "fieldsmith/elements/eledit.h"
#include "fieldsmith/elements/eltstate.h"
#include "menus/listview.h"
#include "records/eltfile.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// State of next_element for each of the two files.
int cur_start = 1, cur_count = 0;
int src_start = 1, src_count = 0;

constexpr int16_t LIST_COL = 3;
constexpr int16_t FIRST_ROW = 7;

}  // namespace

int16_t el_first_row() { return FIRST_ROW; }
int16_t el_last_row() { return static_cast<int16_t>(scr_rows - 4); }

void* el_next() {
    return next_element(elt_fd, sel_crit[sel_which], &cur_start, &cur_count, 1);
}

void* el_nextsrc() { return next_element(src_fd, -2, &src_start, &src_count, 0); }

int el_put(fldrec* r, int add) { return put_elt(r, add, elt_fd); }

void el_close() {
    if (elt_fd > -1) close_elt(elt_fd);
    elt_fd = -1;
    // A walk cut short must not leave the next file's walk starting in the middle.
    cur_start = 1;
    cur_count = 0;
}

void el_closesrc() {
    if (src_fd > -1) close_elt(src_fd);
    src_fd = -1;
    src_start = 1;
    src_count = 0;
}

int el_lock(fldrec* r) { return elt_lock(elt_fd, r); }

void el_unlock() { elt_unlock(elt_fd); }

void el_heads() {
    select_w(&main_handle);
    puts_w(5, 3, 5, "Element Name");
    puts_w(5, 22, 5, "Descriptive Name");
    puts_w(5, 46, 5, "Type");
    puts_w(5, 51, 5, "Length");
    puts_w(5, 63, 5, "Format Mask");
}

void el_setup() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = el_first_row();
    lst_ctl.lstrow_n = el_last_row();
    lst_ctl.lstcol = LIST_COL;
    lst_ctl.dsp_lst = el_dsp;
    lst_ctl.add_lst = el_edit;
    lst_ctl.chg_lst = el_edit;
    lst_ctl.del_lst = el_mark;
    lst_ctl.und_lst = el_unmark;
    lst_ctl.table_program = table_program;
}

void el_redisplay() {
    select_w(&main_handle);
    lst_ctl.lstpage = 1;
    lst_row = el_first_row();
    use_lst(0);
    show_lst();
}

void el_dsp(int16_t row, void* rec) {
    select_w(&main_handle);
    el_row(row, static_cast<fldrec*>(rec));
}

void el_row(int16_t row, fldrec* r) {
    if (!r) {
        hrun_w(row, 2, 1, scr_cols - 2, ' ');
        return;
    }
    putpad_w(row, 4, 2, 10, r->name);
    putpad_w(row, 16, 2, 30, r->desc);
    put_w(row, 48, 2, static_cast<uint8_t>(r->type));
    printpad_w(row, 52, 2, 3, "%3.3s", r->lentext ? r->lentext : "");
    putpad_w(row, 60, 2, scr_cols - 60, r->mask);
}

void el_mark(int16_t, void* rec) {
    auto* r = static_cast<fldrec*>(rec);
    r->mark = r->mark ? 0 : 1;
    r->changed = '1';
    elt_dirty = 1;
}

void el_unmark(int16_t, void* rec) {
    auto* r = static_cast<fldrec*>(rec);
    r->mark = 0;
    r->changed = '1';
    elt_dirty = 1;
}

}  // namespace korva
