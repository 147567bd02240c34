// The element program's menu actions. Each action works on list slot 0 of the main window and
// on the shared element-file state; the file itself is open only while elements are loaded or
// saved (eltload.cpp).
#include "fieldsmith/actions.h"

#include <string>

#include "fieldsmith/eltdoc.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/eltload.h"
#include "fieldsmith/transfer.h"
#include "foundation/chain.h"
#include "foundation/envfile.h"
#include "foundation/idents.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "menus/filechoose.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "platform/dosfile.h"
#include "records/fldrec.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int TITLE_W = 13;

// The name field's pre hook: the caret starts at the first character, which matters in Save As,
// where the field opens with the current name in it.
int caret_home(inpfld* f) {
    f->caret = 0;
    return 1;
}

void accept_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
           key_labels[LBL_EXIT], 0);
}

void invoke_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_INVOKE], 0);
}

std::string records_dir() { return dir_file(nullptr, DIR_RECORDS); }

}  // namespace

// Returns 1 when the caller may go on and 0 when it must stop. Esc stops; No goes on without
// saving; Yes goes on only if the save succeeded.
int save_query(const char* text) {
    if (!elt_dirty) return 1;
    const int answer = yes_no_esc(0, "%s", text);
    if (answer < 0) return 0;
    return answer == 1 ? save_elt_file() : 1;
}

namespace {

// After the save question of Open and New: the list emptied, the title name cleared.
void drop_list() {
    select_w(&main_handle);
    if (list_ready) {
        setup_lst(0, 1, el_setup);
        lst_row = el_first_row();
        clear_title();
        el_redisplay();
    } else {
        // A list freed by the save is gone from the screen too.
        clear_title();
        for (int16_t r = el_first_row(); r <= el_last_row(); ++r) el_row(r, nullptr);
    }
}

// The pull-down closes and the bar moves on to Maintenance.
void close_pulldown() {
    menu_step = 1;
    push_key(K_ESC);
}

// What Open and New leave when the new file cannot be opened: no file at all.
void after_failed_open() {
    elt_name[0] = 0;
    elt_path[0] = 0;
}

// The file is loaded without redrawing anything until load_sel has applied the criterion. el_close
// follows at once, since the file is to be open only during a load or save.
void load_by(int criterion) {
    if (!save_query("Save Changes ?")) return;
    if (!load_elts(0, 0)) return;
    if (!list_ready) {
        setup_lst(0, 0, el_setup);
        list_ready = 1;
    }
    load_sel(criterion);
    el_close();
    el_redisplay();
}

void sort_by(int key) {
    if (need_elt_file()) return;
    // Slot 0 has to be current before lst_first, which looks at the current list.
    use_lst(0);
    if (!lst_first()) {
        report_error("There are no elements to sort");
        return;
    }
    int order = ask_order();
    // Esc leaves the list as it is.
    if (order < 0) return;
    sort_elts(key, order);
    el_redisplay();
}

// Steps 1-3 of both name checks; 1 when the name passed them.
int name_rules(inpfld* f) {
    // The checks answer in opposite senses: check_fname gives nonzero for a good name, check_ident
    // and check_sqlword for a bad one.
    if (!f->value[0] || !check_fname(f->value) || check_ident(f->value) ||
        check_sqlword(f->value))
        return 0;
    // elt_path is built only from a name that passed, and the callers need it for their test
    // whether the file exists.
    set_elt_path();
    printpad_w(f->row, f->col, 2, field_width(f), "%s", field_text(f));
    return 1;
}

bool elt_exists(const char* path) { return dos_exists(dir_file(path, DIR_RECORDS)); }

// The 0 returned here is the check's refusal, passed straight on by both name checks. The field's
// value is emptied so that typing starts afresh.
int refuse_name(inpfld* f, bool choices) {
    f->value[0] = 0;
    f->caret = 0;
    if (choices)
        keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
               key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    else
        accept_keys();
    return 0;
}

// These are the settings for New. The field writes straight into elt_name, so no copy is needed
// after get_field; act_saveas borrows the same field with another row, help number and check.
inpfld make_name_field() {
    inpfld f;
    f.row = 3;
    f.col = 24;
    f.value = elt_name;
    f.mask = "Cccccccc";
    f.maxlen = ELT_NAME_LEN;
    f.help = 149;
    f.opts = FO_STAY;
    f.pre = caret_home;
    f.check = check_new_name;
    return f;
}

// A framed dialog window with the name prompt.
void name_window(int row, int col, int rows, int prompt_row, uint16_t* handle) {
    *handle = 0;
    // The window stays open on return, and the caller closes it with delete_w.
    hcreat_w(row, col, rows, 36, handle);
    frame_w(frame_style, 5);
    puts_w(prompt_row, 3, 1, "Element File Name :");
}

}  // namespace

inpfld elt_name_fld = make_name_field();

[[noreturn]] void back_to_launcher(const char* program) { chain(program, "$D$", nullptr); }

// Returns 1, after a message, when there is no file to work on, so actions begin with a plain "if
// (need_elt_file()) return". A list without a name counts as no file.
int need_elt_file() {
    if (list_ready && elt_name[0]) return 0;
    report_error("No element file is currently loaded");
    return 1;
}

void show_title() {
    select_w(&main_handle);
    // Padding to TITLE_W wipes the rest of a longer earlier name; clear_title blanks the same
    // width.
    putpad_w(1, title_col, 2, TITLE_W, elt_path);
}

void clear_title() {
    select_w(&main_handle);
    hrun_w(1, title_col, 2, TITLE_W, ' ');
}

int check_new_name(inpfld* f) {
    // Esc must pass the check, or the user could not leave the field with a bad or empty name in
    // it.
    if (lastkey == K_ESC) return 1;
    if (!name_rules(f)) return refuse_name(f, false);
    if (elt_exists(elt_path)) {
        report_error("Element file %s already exists", elt_path);
        return refuse_name(f, false);
    }
    // The question comes last, so it is asked only for a valid name that is not yet taken.
    if (!ask_create(elt_path, "ELEMENT FILE", 3)) return refuse_name(f, false);
    return 1;
}

int check_saveas_name(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    if (!name_rules(f)) return refuse_name(f, true);
    if (elt_exists(elt_path)) {
        report_error("Element file %s already exists", elt_name);
        return refuse_name(f, true);
    }
    return 1;
}

int ask_order() {
    // The last choice made is kept between calls and offered first the next time; Esc doesn't
    // change it.
    static int last = 0;
    optinfo opts[] = {{2, 2, "Ascending "}, {3, 2, "Descending"}, {1, 2, nullptr}};
    uint16_t handle = 0;
    hcreat_w(5, 43, 4, 12, &handle);
    frame_w(frame_style, 5);
    int r;
    do {
        // Tab only starts the choice again. Any other ending without a choice returns a negative
        // number, on which sort_by leaves the list alone.
        r = get_choice(opts, last, 159);
    } while (r < 0 && lastkey == K_TAB);
    delete_w();
    if (r >= 0) last = r;
    return r;
}

void act_open() {
    if (!save_query("Save Changes ? ")) return;
    // By now the changes are either saved or given up, so the flag must not raise the question
    // again.
    elt_dirty = 0;
    drop_list();
    elt_name[0] = 0;
    // Both elt_name and lastkey are cleared before the chooser runs, because the test after it
    // reads them: an old name or an Esc left over from earlier would be mistaken for the user's
    // answer.
    lastkey = 0;
    choose_file(5, 10, 12, records_dir().c_str(), "*.elt", elt_name, 140);
    if (lastkey == K_ESC || !elt_name[0]) {
        elt_name[0] = 0;
        return;
    }
    info_box("Please Wait ...");
    sel_which = 1;
    // The same selection as in act_load_all, so a criterion left from the previous file doesn't
    // carry over.
    sel_crit[1] = -2;
    // Even after a failed load the code runs on: the names are empty then, so show_title blanks
    // the title.
    if (!load_elts(1, 1)) after_failed_open();
    el_redisplay();
    show_title();
    elt_dirty = 0;
    close_pulldown();
}

void act_new() {
    if (!save_query("Save Changes ? ")) return;
    elt_dirty = 0;
    drop_list();
    uint16_t handle;
    name_window(5, 10, 5, 3, &handle);
    elt_name[0] = 0;
    accept_keys();
    int key = get_field(&elt_name_fld, K_ESC, 0);
    if (key == K_ESC || !elt_name[0]) {
        // The list was already dropped above, so cancelling here leaves no file loaded at all.
        after_failed_open();
        delete_w();
        return;
    }
    if (!load_elts(1, 1)) after_failed_open();
    delete_w();
    el_redisplay();
    show_title();
    elt_dirty = 0;
    close_pulldown();
}

void act_save() {
    if (need_elt_file()) return;
    info_box("Please Wait ...");
    if (!save_elt_file()) return;
    // A successful save is followed by a fresh load of the file, and the list and title are
    // redrawn from that.
    sel_crit[sel_which] = -2;
    if (!load_elts(1, 1)) return;
    select_w(&main_handle);
    el_redisplay();
    show_title();
}

void act_saveas() {
    if (need_elt_file()) return;
    uint16_t handle;
    name_window(5, 11, 3, 2, &handle);
    elt_name_fld.row = 2;
    elt_name_fld.help = 150;
    elt_name_fld.check = check_saveas_name;
    accept_keys();
    int key = get_field(&elt_name_fld, K_ESC, 0);
    // New's settings are put back before the Esc test, so that both ways out leave the shared
    // field as act_new expects it.
    elt_name_fld.row = 3;
    elt_name_fld.help = 149;
    elt_name_fld.check = check_new_name;
    delete_w();
    if (key == K_ESC) {
        set_elt_path();
        return;
    }
    save_all = 1;
    act_save();
    // save_all holds for this one save only. It is lowered even when act_save gives up early, or
    // the next plain Save would run with it set.
    save_all = 0;
    close_pulldown();
}

void act_copy() { copy_files(5, 10, records_dir().c_str(), "*.elt", 68); }
void act_rename() { rename_files(5, 10, records_dir().c_str(), "*.elt", 68); }
void act_delete() { delete_files(5, 10, records_dir().c_str(), "*.elt", 68); }

void act_maintenance() {
    if (need_elt_file()) return;
    select_w(&main_handle);
    use_lst(0);
    keys_w(K_F1, key_labels[LBL_HELP], K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC,
           "e^X^it", 0);
    save_all = 0;
    run_lst();
    invoke_keys();
}

void act_load_all() {
    if (!save_query("Save Changes ?")) return;
    sel_which = 1;
    sel_crit[1] = -2;
    if (load_elts(1, 1)) el_redisplay();
}

void act_load_name() { load_by(0); }
void act_load_type() { load_by(1); }
void act_load_length() { load_by(2); }

void act_clear() {
    if (need_elt_file()) return;
    if (elt_dirty) {
        int answer = yes_no_cancel(0, "%s", "Save Changes ? ");
        if (answer < 0) return;
        if (answer == 1 && !save_elt_file()) return;
    }
    // Selection 1 with -1 goes with the emptied list, where act_load_all sets -2 for a full load.
    sel_which = 1;
    sel_crit[1] = -1;
    setup_lst(0, 1, el_setup);
    list_ready = 1;
    lst_row = el_first_row();
    el_redisplay();
}

void act_sort_name() { sort_by(0); }
void act_sort_type() { sort_by(1); }
void act_sort_length() { sort_by(2); }

void act_shell() { run_shell(nullptr); }

void act_exit() {
    // The user gets one question, not two: with unsaved changes the save question, whose cancel
    // also stops the exit, and otherwise a plain confirmation.
    if (elt_dirty) {
        int answer = yes_no_cancel(0, "%s", "Save Changes ? ");
        if (answer < 0) return;
        if (answer == 1 && !save_elt_file()) return;
    } else if (!yes_no(0, "%s", "Exit Element Definition ? ")) {
        return;
    }
    // Everything is closed and freed before back_to_launcher, which never returns.
    el_close();
    end_help();
    if (list_ready && use_lst(0) == 0) lst_free(fld_free);
    back_to_launcher("korva");
}

void fill_actions() {
    // File, Sort and Load have no action of their own on the bar; their work is in the item tables
    // filled below.
    bar_acts[BAR_FILE] = submenu_only;
    bar_acts[BAR_MAINT] = act_maintenance;
    bar_acts[BAR_DOCUMENT] = act_document;
    bar_acts[BAR_SORT] = submenu_only;
    bar_acts[BAR_LOAD] = submenu_only;
    fill_transfer_actions();

    static const struct {
        int item;
        menuact act;
    } file_items[] = {
        {FILE_OPEN, act_open},     {FILE_NEW, act_new},       {FILE_SAVE, act_save},
        {FILE_SAVEAS, act_saveas}, {FILE_COPY, act_copy},     {FILE_RENAME, act_rename},
        {FILE_DELETE, act_delete}, {FILE_SHELL, act_shell},   {FILE_EXIT, act_exit},
    };
    // Each entry names its item, so the order of this table is free. The load and sort tables
    // below go by position and must follow the menus' item order, with nullptr where an item has
    // no action.
    for (const auto& it : file_items) file_acts[it.item] = it.act;

    const menuact loads[LOAD_ITEMS] = {act_load_all, act_load_name,   act_load_type,
                                       act_load_length, nullptr,     act_clear};
    for (int i = 0; i < LOAD_ITEMS; ++i) load_acts[i] = loads[i];
    const menuact sorts[SORT_ITEMS] = {act_sort_name, act_sort_type, act_sort_length, nullptr,
                                       nullptr};
    for (int i = 0; i < SORT_ITEMS; ++i) sort_acts[i] = sorts[i];
}

}  // namespace korva
