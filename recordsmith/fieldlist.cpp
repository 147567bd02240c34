// The field list. Field records own copies of their texts; the element list (slot 0) is only
// read here, except for its used marks (occ 1) that the picker shows highlighted.
#include "recordsmith/fieldlist.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fieldsmith/elements/eledit.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/numpic.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "platform/dosfile.h"
#include "records/seldialog.h"
#include "recordsmith/actions.h"
#include "recordsmith/keys.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int16_t FIRST_ROW = 7;
constexpr int16_t LIST_COL = 3;

fldrec* R(void* p) { return static_cast<fldrec*>(p); }

int16_t add_running = 0;
int16_t field_page = 1;  // the field list's page while the picker browses slot 0

char edit_buf[40];

// The in-row form fields; their rows are set before each use.
inpfld desc_fld = [] {
    inpfld f;
    f.col = 16;
    f.value = edit_buf;
    f.mask = "IIIIIIIIIIIIIIIIIIIIIIIIIIIIII";
    f.maxlen = 30;
    f.help = 144;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    return f;
}();
inpfld occ_fld = [] {
    inpfld f;
    f.col = 72;
    f.value = edit_buf;
    f.mask = "z9";
    f.maxlen = 2;
    f.help = 157;
    f.kind = FK_NUMERIC;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    return f;
}();
inpfld key_fld = [] {
    inpfld f;
    f.col = 77;
    f.value = edit_buf;
    f.mask = "X";
    f.maxlen = 1;
    f.help = 158;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    f.check = check_key_type;
    return f;
}();

optinfo key_choices[] = {
    {2, 2, "Not a Key "},
    {3, 2, "Unique    "},
    {4, 2, "Duplicate "},
    {1, 2, nullptr},
};

long field_len(const fldrec* r) { return r->type == 'E' ? 1024 : lead_num(r->lentext); }

void picker_row(int16_t row, void* rec) {
    select_w(&picker_handle);
    if (!rec) {
        hrun_w(row, 3, 1, 36, ' ');
        return;
    }
    const fldrec* e = R(rec);
    const uint8_t colour = e->occ ? 5 : 1;
    putpad_w(row, 5, colour, 10, e->name);
    put_w(row, 22, colour, static_cast<uint8_t>(e->type));
    printpad_w(row, 31, colour, 3, "%3.3s", e->lentext ? e->lentext : "");
}

void open_picker() {
    // The handle word places a window made with it; the picker always opens at its own place.
    if (select_w(&picker_handle)) return;
    picker_handle = 0;
    hcreat_w(4, 41, 19, 39, &picker_handle);
    frame_w(frame_style, 5);
    hbar_w(3, 1, 5, 39);
    char upper[ELT_NAME_LEN + 1];
    copy_max(upper, elt_name, ELT_NAME_LEN);
    upper_str(upper);
    print_w(2, 4, 1, "Select from Element File %s", upper);
    puts_w(4, 5, 5, "Field Name     Type     Length");
    puts_w(5, 5, 1, "----------     ----     ------");
}

// The cells (character, colour) of one row of the current window, and the row written back.
std::vector<uint8_t> keep_row(int row) {
    std::vector<uint8_t> cells;
    for (int c = 1; uint8_t* p = cell_w(cur_w, row, c); ++c) cells.insert(cells.end(), p, p + 2);
    return cells;
}

void put_row(int row, const std::vector<uint8_t>& cells) {
    for (size_t i = 0; i + 1 < cells.size(); i += 2)
        put_w(row, static_cast<int>(i / 2) + 1, cells[i + 1], cells[i]);
}

int run_key(inpfld* f) {
    get_field(f, K_TAB, K_ESC, 0);
    return lastkey;
}

int edit_description(int16_t row, fldrec* r) {
    select_w(&main_handle);
    copy_max(edit_buf, r->desc && *r->desc ? r->desc : r->name, r->desc && *r->desc ? 30 : 10);
    desc_fld.row = row;
    const int key = run_key(&desc_fld);
    if (key != K_ESC) {
        fld_set(r->desc, trim_trail(edit_buf));
        tbl_changed = 1;
    }
    putpad_w(row, 16, 2, 30, r->desc);
    return key;
}

int edit_occurrences(int16_t row, fldrec* r) {
    if (in_segkey(r->ids[0]) || r->type == 'E') return K_ENTER;
    std::snprintf(edit_buf, sizeof edit_buf, "%d", r->occ);
    occ_fld.row = row;
    const int key = run_key(&occ_fld);
    if (key != K_ESC) {
        const long n = lead_num(edit_buf);
        r->occ = static_cast<uint16_t>(n <= 0 ? 1 : n);
        tbl_changed = 1;
    }
    putn_w(row, 72, 2, 2, pic_int(static_cast<int16_t>(r->occ), "z9"));
    show_counts();
    return key;
}

int edit_key_type(int16_t row, fldrec* r) {
    if (r->occ > 1 || r->type == 'E') return K_ENTER;
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    edit_buf[0] = r->keytype;
    edit_buf[1] = '\0';
    key_fld.row = row;
    get_field(&key_fld, K_TAB, K_ESC, K_F2, 0);
    const int key = lastkey;
    if (key == K_F2) {
        creat_w(row >= 20 ? row - 3 : row + 1, 67, 5, 12);
        frame_w(frame_style, 5);
        printc_w(1, 1, 1, 12, "Key Type");
        const char chosen = choose_key_type();
        delete_w();
        select_w(&main_handle);
        if (chosen) edit_buf[0] = chosen;
    }
    if (key != K_ESC && edit_buf[0] && edit_buf[0] != r->keytype) {
        r->keytype = edit_buf[0];
        tbl_changed = 1;
    }
    put_w(row, 77, 2, static_cast<uint8_t>(r->keytype));
    return key == K_F2 ? K_ENTER : key;
}

}  // namespace

void maint_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, "Add Element", K_F4, "Key", K_F5, "^A^dd", K_F6,
           "^D^el", K_F7, "^C^hg", K_F8, "^T^ag", K_ESC, "e^X^it", 0);
}

void fields_setup() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = FIRST_ROW;
    lst_ctl.lstrow_n = static_cast<int16_t>(scr_rows - 4);
    lst_ctl.lstcol = LIST_COL;
    lst_ctl.dsp_lst = paint_field;
    lst_ctl.add_lst = add_field;
    lst_ctl.chg_lst = change_field;
    lst_ctl.del_lst = toggle_deleted;
    lst_ctl.ord_lst = [] {};
    lst_ctl.inv_lst = define_elements;
    lst_ctl.cur_lst = show_segkey;
    lst_ctl.key_lst = key_of_field;
    lst_ctl.table_program = 1;
}

void elements_setup() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = 6;
    lst_ctl.lstrow_n = 18;
    lst_ctl.lstcol = 4;
    lst_ctl.dsp_lst = picker_row;
    lst_ctl.table_program = 1;
}

void element_maint_setup() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = FIRST_ROW;
    lst_ctl.lstrow_n = static_cast<int16_t>(scr_rows - 4);
    lst_ctl.lstcol = LIST_COL;
    lst_ctl.dsp_lst = el_dsp;
    lst_ctl.add_lst = el_edit;
    lst_ctl.chg_lst = el_edit;
    lst_ctl.table_program = 1;
    lst_ctl.define_mode = 1;
}

void field_heads() {
    select_w(&main_handle);
    puts_w(5, 3, 5, "Element Name");
    puts_w(5, 22, 5, "Descriptive Name");
    puts_w(5, 46, 5, "Type");
    puts_w(5, 52, 5, "Len");
    puts_w(5, 58, 5, "Format Mask");
    puts_w(5, 71, 5, "Occ");
    puts_w(5, 76, 5, "Key");
}

void show_fields() {
    select_w(&main_handle);
    lst_ctl.lstpage = 1;
    if (use_lst(FIELD_SLOT) == FIELD_SLOT) {
        rewind_lst();
        show_lst();
    } else {
        for (int16_t row = FIRST_ROW; row <= scr_rows - 4; ++row) paint_field(row, nullptr);
    }
}

void paint_field(int16_t row, void* rec) {
    select_w(&main_handle);
    // While the picker is open the title counts follow every row painted, also the blank row
    // of the next add, by which time the field just added is in the list.
    if (find_w(&picker_handle)) show_counts();
    select_w(&main_handle);
    put_w(row, 2, 1, ' ');
    if (!rec) {
        hrun_w(row, 2, 1, 78, ' ');
        return;
    }
    const fldrec* r = R(rec);
    putpad_w(row, 4, 2, 10, r->name);
    putpad_w(row, 16, 2, 30, r->desc);
    put_w(row, 48, 2, static_cast<uint8_t>(r->type ? r->type : ' '));
    printpad_w(row, 52, 2, 3, "%3.3s", r->lentext ? r->lentext : "");
    putpad_w(row, 57, 2, 13, r->mask);
    putn_w(row, 72, 2, 2, pic_int(static_cast<int16_t>(r->occ), "z9"));
    put_w(row, 77, 2, static_cast<uint8_t>(r->keytype ? r->keytype : ' '));
}

fieldcounts tally_fields() {
    fieldcounts c{0, 0, 0};
    const int16_t saved = lst_current;
    lst_current = FIELD_SLOT;
    long reclen = 0;
    for (void* p = lst_first(); p; p = lst_next()) {
        fldrec* r = R(p);
        if (r->mark || lst_cursor1->hide) continue;
        ++c.records;
        if (r->segs != '0') continue;
        ++c.fields;
        reclen += field_len(r) * (r->type == 'E' ? 1 : r->occ);
        if (r->type == 'E') r->occ = 1;
    }
    lst_current = saved;
    c.reclen = static_cast<uint16_t>(reclen > 65535 ? 65535 : reclen);
    return c;
}

void count_fields() {
    const fieldcounts c = tally_fields();
    work_hdr.nfields = c.records;
    work_hdr.nplain = c.fields;
    work_hdr.reclen = c.reclen;
}

void* add_field(int16_t row, void*) {
    if (!elements_any) {
        define_elements(row, nullptr);
        return nullptr;
    }
    if (add_running) {
        error_box("Shouldn't be called here");
        return nullptr;
    }
    add_running = 1;
    close_keywin();
    open_picker();
    select_w(&picker_handle);
    keys_w(K_F1, key_labels[LBL_HELP], ' ', key_labels[LBL_SELECT], K_ESC, key_labels[LBL_EXIT], 0);
    field_page = lst_ctl.lstpage;
    fldrec* picked = nullptr;
    for (;;) {
        use_lst(ELEMENT_SLOT);
        lst_help = 175;
        select_mode = 1;
        picked = R(run_lst());
        select_mode = 0;
        if (!picked) break;
        const uint16_t was = picked->occ;
        picked->occ = 1;
        use_lst(FIELD_SLOT);
        if (fld_check_add(picked) == 0) {
            use_lst(ELEMENT_SLOT);
            picker_row(lst_row, picked);
            break;
        }
        picked->occ = was ? was : picked->occ;
    }
    use_lst(FIELD_SLOT);
    lst_ctl.lstpage = field_page;
    lst_help = 35;
    fldrec* r = nullptr;
    if (picked) {
        r = fld_new();
        fld_copy(r, picked);
        r->seq = 0;
        r->occ = 1;
        r->keytype = 'N';
        r->keyflag = ' ';
        r->segs = '0';
        r->mark = 0;
        paint_field(row, r);
        tbl_changed = 1;
        push_key(K_DOWN);
    } else {
        remove_w(&picker_handle);
        select_w(&main_handle);
        maint_keys();
    }
    add_running = 0;
    select_w(&main_handle);
    return r;
}

void* change_field(int16_t row, void* rec) {
    fldrec* r = R(rec);
    if (!r) return rec;
    zone_scope level(zone_scope::keep_key_bar);
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    int step = 0;
    while (step >= 0 && step <= 2) {
        int key = K_ENTER;
        if (step == 0) {
            key = edit_description(row, r);
        } else if (step == 1) {
            if (r->keytype == 'N') key = edit_occurrences(row, r);
        } else if (r->segs > '0' || is_segkey(r)) {
            // A segmented key's step is its segments; a key whose segments are all gone has
            // nothing to edit and never becomes a plain field's key type.
            key_of_field(row, r);
        } else if (r->occ == 1) {
            key = edit_key_type(row, r);
        }
        if (key == K_ESC) break;
        step += key == K_TAB ? -1 : 1;
    }
    select_w(&main_handle);
    maint_keys();
    return rec;
}

void toggle_deleted(int16_t, void* rec) {
    if (!rec) return;
    fldrec* r = R(rec);
    // A segmented key that lost all its segments stays deleted: it has nothing to count or save.
    if (is_segkey(r) && r->segs == '0')
        r->mark = 1;
    else
        r->mark = r->mark ? 0 : 1;
    show_counts();
    tbl_changed = 1;
}

int check_key_type(inpfld* f) {
    const char c = f->value[0];
    if (c == 'U' || c == 'D' || c == 'N') return 1;
    error_box("Valid key field types are N, U, or D");
    f->value[0] = 'N';
    f->value[1] = '\0';
    f->caret = 0;
    return 0;
}

char choose_key_type() {
    const int k = get_choice(key_choices, 2, 158);
    return k < 0 ? 0 : key_choices[k].label[0];
}

int in_segkey(int32_t id) {
    const int16_t saved = lst_current;
    lst_current = FIELD_SLOT;
    int found = 0;
    for (void* p = lst_first(); p && !found; p = lst_next()) {
        const fldrec* r = R(p);
        if (!r->name || std::strncmp(r->name, "SegKey", 6) != 0) continue;
        for (int s = 0; s < 5; ++s)
            if (r->ids[s] != 0 && r->ids[s] == id) found = 1;
    }
    lst_current = saved;
    return found;
}

void define_elements(int16_t, void*) {
    // The element file is checked before anything is parked: when it cannot be opened the
    // table stays in memory as it is.
    if (!open_elements(0, 0)) return;
    char saved_name[TBL_NAME_LEN + 1];
    copy_max(saved_name, tbl_name, TBL_NAME_LEN);
    // A parking name that no table file has: both names take it, so that the park can never
    // write over or delete the real table.
    char park[TBL_NAME_LEN + 1] = "";
    for (int n = 0; n < 1000000; ++n) {
        std::snprintf(park, sizeof park, "_t%06d", n);
        const std::string file = std::string(park) + ".tbl";
        if (!dos_exists(dir_file(file.c_str(), DIR_RECORDS))) break;
    }
    copy_max(tbl_name, park, TBL_NAME_LEN);
    set_tbl_path();
    const int16_t was_changed = tbl_changed;
    if (!save_table(0)) {
        el_close();
        copy_max(tbl_name, saved_name, TBL_NAME_LEN);
        set_tbl_path();
        tbl_changed = was_changed;
        return;
    }
    // The element list paints on the main window, so the definition screen is drawn there and
    // the table's screen is drawn again afterwards; the menu bar's row is put back as it was.
    select_w(&main_handle);
    const std::vector<uint8_t> bar_row = keep_row(2);
    clear_w(1, ' ');
    box_w(3, 1, 1, scr_rows - 3, scr_cols);
    hrun_w(1, 1, 3, scr_cols, ' ');
    print_w(1, 2, 3, "Element Definition: %s", elt_path);
    print_w(1, scr_cols - 10, 3, "%s %s", "KORVA", " 2.0");
    keys_w(K_F1, key_labels[LBL_HELP], K_F5, "^A^dd", K_F7, "^C^hg", K_ESC, "e^X^it", 0);
    setup_lst(ELEMENT_SLOT, 1, element_maint_setup);
    lst_build(el_next);
    elements_built = 1;
    elements_any = lst_slots[ELEMENT_SLOT].first != nullptr;
    rewind_lst();
    el_heads();
    show_lst();
    lst_help = 176;
    run_lst();
    el_close();
    lst_help = 35;
    // The parked file is read back (its fields take the current element definitions) and
    // removed; when it cannot be read back it is kept, so that the table is not lost.
    char parked[TBL_NAME_LEN + 5];
    copy_max(parked, tbl_path, sizeof parked - 1);
    if (load_table(1, 1)) {
        dos_unlink(dir_file(parked, DIR_RECORDS));
    } else {
        error_box("The table could not be read back:\nit is kept in the file %s", parked);
    }
    copy_max(tbl_name, saved_name, TBL_NAME_LEN);
    set_tbl_path();
    tbl_changed = 1;
    redraw_table_screen();
    select_w(&main_handle);
    put_row(2, bar_row);
    use_lst(FIELD_SLOT);
    maint_keys();
    skip_segkey = 1;
    push_key(K_HOME);
}

}  // namespace korva
