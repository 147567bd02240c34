// The table program's menu actions. Every action that works on a table asks need_table first;
// the table's own file handling is tblfile.cpp, its dialogs header.cpp and fieldlist.cpp.
#include "recordsmith/actions.h"

#include <cstring>
#include <string>

#include "fieldsmith/elements/eltstate.h"
#include "foundation/chain.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "platform/dosfile.h"
#include "recordsmith/cgen.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/header.h"
#include "recordsmith/keys.h"
#include "recordsmith/tbldoc.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblimport.h"
#include "recordsmith/tblstate.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// The drawing calls name no window, so the main window is made current first and stays current
// afterwards.
void blank_title(int cells) {
    select_w(&main_handle);
    hrun_w(1, title_col, 2, cells, ' ');
}

void show_path() { print_w(1, title_col, 2, "%s", tbl_path); }

}  // namespace

// Makes the main window current before setting the keys, whereas dialog_keys works on whatever
// window is current, so a dialog must be closed before this is called.
void idle_keys() {
    select_w(&main_handle);
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_INVOKE], 0);
}

void dialog_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
           key_labels[LBL_EXIT], 0);
}

void set_actions() {
    bar_acts[BAR_FILE] = submenu_only;
    bar_acts[BAR_MAINT] = act_maintenance;
    bar_acts[BAR_DOCUMENT] = act_document;
    bar_acts[BAR_KEYS] = act_keys;
    set_transfer_actions();
    file_acts[FILE_OPEN] = act_open;
    file_acts[FILE_NEW] = act_new;
    file_acts[FILE_SAVE] = act_save;
    file_acts[FILE_SAVEAS] = act_save_as;
    file_acts[FILE_COPY] = act_copy;
    file_acts[FILE_RENAME] = act_rename;
    file_acts[FILE_DELETE] = act_delete;
    file_acts[FILE_HEADER] = act_header;
    file_acts[FILE_SHELL] = act_shell;
    file_acts[FILE_EXIT] = act_exit;
}

void back_to_launcher(const char* program) { chain(program, "$D{DOWN}$", nullptr); }

// The result suits an early return in the caller: 0 means a table is loaded and the action may go
// on, 1 means the user has been told and the action must stop.
int need_table() {
    if (fields_built) return 0;
    error_box("No table file is currently loaded");
    return 1;
}

// count_fields runs first because the figures printed come from work_hdr. The blanking starts
// right after the path, wherever that ends, while the two counts stand at fixed columns 37 and 49.
void show_counts() {
    count_fields();
    select_w(&main_handle);
    hrun_w(1, title_col + static_cast<int>(std::strlen(tbl_path)), 2, 36, ' ');
    print_w(1, 37, 2, "Fields: %-3d", work_hdr.nplain);
    print_w(1, 49, 2, "Record Length: %-5d", work_hdr.reclen);
}

void redraw_table_screen() {
    select_w(&main_handle);
    clear_w(1, ' ');
    hrun_w(1, 1, 2, scr_cols, ' ');
    print_w(1, scr_cols - 10, 2, "%s %s", "KORVA", " 2.0");
    print_w(1, 2, 2, "%s", "Table Definition: ");
    field_heads();
    show_fields();
    if (fields_built) {
        show_path();
        show_counts();
    }
}

// Returns 1 once the table is closed. A negative answer or a failed save returns 0 before the
// title, name and changed flag are cleared here, and the caller must then give up. Answer 0 goes
// on without saving.
int close_table() {
    if (tbl_changed) {
        const int answer = yes_no_cancel(0, "Save Changes ? ");
        if (answer < 0) return 0;
        if (answer == 1 && !save_table(1)) return 0;
    }
    blank_title(50);
    tbl_path[0] = '\0';
    tbl_name[0] = '\0';
    if (fields_built) {
        setup_lst(FIELD_SLOT, 1, fields_setup);
        rewind_lst();
        fields_built = 0;
    } else if (lst_slots[FIELD_SLOT].in_use) {
        // A save has freed the records already; the slot is set up again empty.
        setup_lst(FIELD_SLOT, 1, fields_setup);
    }
    show_fields();
    tbl_changed = 0;
    return 1;
}

// lst_free is given no slot, so the field slot is made current first. Clearing fields_built keeps
// a second call from freeing the same records again.
void drop_table() {
    if (fields_built) {
        lst_current = FIELD_SLOT;
        lst_free(fld_free);
        fields_built = 0;
    }
    blank_title(50);
    show_fields();
}

// The Esc is queued and menu_step set only after a successful load; a failed load shows the list
// as it stands and leaves the menu alone.
void show_table() {
    if (!load_table(1, 1)) {
        show_fields();
        return;
    }
    show_fields();
    select_w(&main_handle);
    show_path();
    show_counts();
    push_key(K_ESC);
    menu_step = 1;
}

void act_open() {
    if (!close_table()) return;
    // Cleared so that an Esc left from an earlier dialog is not taken for a cancelled choice in
    // the test below.
    lastkey = 0;
    char chosen[16] = "";
    const int got = choose_file(5, 10, 12, dir_file("", DIR_RECORDS), "*.tbl", chosen, 148);
    if (got != 0 || lastkey == K_ESC || !chosen[0]) return;
    lst_current = -1;
    info_box("Please Wait ...");
    copy_max(tbl_name, chosen, TBL_NAME_LEN);
    show_table();
}

void act_new() {
    if (!close_table()) return;
    header_window(6, 50);
    dialog_keys();
    // name_fld is shared with act_save_as, so its help number and check are set anew before each
    // use.
    name_fld.help = 151;
    name_fld.check = check_name_create;
    get_field(&name_fld, 0);
    const int key = lastkey;
    delete_w();
    if (key == K_ESC || !tbl_name[0]) {
        tbl_name[0] = '\0';
        tbl_path[0] = '\0';
        idle_keys();
        return;
    }
    lst_current = -1;
    copy_header();
    show_table();
    idle_keys();
}

namespace {

// Save and load again; 1 when the table was written and is shown again.
int save_and_show() {
    if (need_table()) return 0;
    if (!save_table(1)) return 0;
    // The save frees the field records, so the table is read back before the list is shown again.
    if (!load_table(1, 1)) {
        show_fields();
        return 0;
    }
    select_w(&main_handle);
    show_fields();
    printpad_w(1, title_col, 2, 13, "%s", tbl_path);
    show_counts();
    return 1;
}

}  // namespace

void act_save() { save_and_show(); }

void act_save_as() {
    if (need_table()) return;
    header_window(3, 34);
    dialog_keys();
    name_fld.help = 152;
    name_fld.check = check_name_only;
    get_field(&name_fld, 0);
    const int key = lastkey;
    delete_w();
    set_tbl_path();
    if (key == K_ESC) return;
    // A save refused for want of a key has queued the way into Maintenance: the pull-down is
    // then left alone, so that Maintenance stays open.
    if (!save_and_show()) return;
    push_key(K_ESC);
    menu_step = 1;
}

void act_copy() {
    drop_table();
    copy_files(5, 10, dir_file("", DIR_RECORDS), "*.tbl", 68);
}

void act_rename() {
    drop_table();
    rename_files(5, 10, dir_file("", DIR_RECORDS), "*.tbl", 68);
}

void act_delete() {
    drop_table();
    delete_files(5, 10, dir_file("", DIR_RECORDS), "*.tbl", 68);
}

void act_maintenance() {
    if (need_table()) return;
    maint_keys();
    use_lst(FIELD_SLOT);
    run_lst();
    lst_row = lst_ctl.lstrow_1;
    // Set even if nothing was edited, so closing the table or exiting after a visit asks about
    // saving.
    tbl_changed = 1;
    if (find_w(&picker_handle)) remove_w(&picker_handle);
    close_keywin();
    select_w(&main_handle);
    show_counts();
    idle_keys();
}

void act_keys() {
    if (need_table()) return;
    if (lst_slots[FIELD_SLOT].first) {
        new_segkey();
        close_keywin();
        select_w(&main_handle);
        count_fields();
    }
    idle_keys();
}

void act_shell() { run_shell(nullptr, nullptr); }

// Looks for the file under a lower-case copy of the name, because gen_header lower-cases the name
// before it writes: table CUST is looked for as cust.th. An existing header is left as it is, even
// if the fields have changed since.
void header_if_missing() {
    if (!tbl_name[0] || !fields_built) return;
    const std::string file = std::string(tbl_name) + ".th";
    std::string lower = file;
    lower_str(lower.data());
    if (dos_exists(dir_file(lower.c_str(), DIR_SOURCE))) return;
    gen_header(tbl_name);
}

// Without a key the exit is refused: an Esc and an M are queued instead, which lead the user into
// Maintenance. Otherwise the user confirms, either through the save question or, with nothing
// changed, through the plain exit question.
void act_exit() {
    if (!has_key()) {
        push_key(K_ESC);
        push_key('M');
        return;
    }
    if (tbl_changed) {
        const int answer = yes_no_cancel(0, "Save Changes ? ");
        if (answer < 0) return;
        // Leaving after Yes needs a saved table; a failed save keeps the program and the changes.
        if (answer == 1) {
            if (!save_table(1)) return;
            // The save freed the records that header_if_missing reads. If they cannot be loaded
            // again, clearing fields_built makes it return without writing, and the exit goes on.
            if (!load_table(1, 1)) fields_built = 0;
        }
    } else if (yes_no(0, "Exit Table Definition ? ") != 1) {
        return;
    }
    header_if_missing();
    close_all();
    back_to_launcher("korva");
}

}  // namespace korva
