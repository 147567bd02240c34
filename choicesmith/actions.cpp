// The menu program's actions. Every action that works on the open menu asks need_menu first; the
// files are menufile.cpp's, the dialogs header.cpp's and prompts.cpp's. The program leaves only
// by chain: to the launcher at eXit, to the code generator from Generate C Code.
#include "choicesmith/actions.h"

#include <string>

#include "choicesmith/design.h"
#include "choicesmith/header.h"
#include "choicesmith/menudoc.h"
#include "choicesmith/menu13.h"
#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/prompts.h"
#include "foundation/chain.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "platform/dosfile.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

const char* const NO_MENU = "No Current Program Definition";

int need_menu() {
    if (state_has(ST_OPEN)) return 0;
    report_error("%s", NO_MENU);
    return 1;
}

std::string menus_dir() { return dir_file("", DIR_MENUS); }

// The pull-down closes and the bar moves on to Maintenance.
void close_pulldown() {
    push_key(K_ESC);
    menu_step = 1;
}

// Save of the open menu: both files, then the menu is no longer changed or new.
int save_current() {
    info_box("Please Wait ...");
    if (!save_menu(menu_name, nullptr)) return 0;
    state_clear(ST_MODIFIED | ST_NEW);
    return 1;
}

// A new menu the user chose not to keep: closed, and every file of its name deleted.
void drop_new_menu() {
    close_current_menu();
    state_clear(ST_OPEN);
    delete_base(menus_dir().c_str(), menu_name);
}

// What Open and New do before their dialog.
void forget_menu() {
    import_flag = 0;
    if (state_has(ST_OPEN)) close_current_menu();
    state_clear(ST_OPEN);
    menu_hdr = mnuhdr{};
    next_row = next_col = 1;
    lst_current = -1;
}

void blank_list_area() {
    select_w(&main_handle);
    fill_w(4, 2, 1, scr_rows - 3, 76, ' ');
}

void invoke_keys() {
    select_w(&main_handle);
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], 0);
}

}  // namespace

void set_actions() {
    bar_acts[BAR_FILE] = submenu_only;
    bar_acts[BAR_MAINT] = act_maintenance;
    bar_acts[BAR_DESIGN] = act_design;
    bar_acts[BAR_EXTRAS] = act_extras;
    bar_acts[BAR_GENERATE1] = submenu_only;
    file_acts[FILE_OPEN] = act_open;
    file_acts[FILE_NEW] = act_new;
    file_acts[FILE_SAVE] = act_save;
    file_acts[FILE_SAVEAS] = act_save_as;
    file_acts[FILE_COPY] = act_copy;
    file_acts[FILE_RENAME] = act_rename;
    file_acts[FILE_DELETE] = act_delete;
    file_acts[FILE_HEADER] = act_header;
    file_acts[FILE_IMPORT] = import_13;
    file_acts[FILE_SHELL] = act_shell;
    file_acts[FILE_EXIT] = act_exit;
    gen1_acts[0] = act_generate;
    gen1_acts[1] = act_document;
}

int save_query() {
    const bool leaving = state_has(ST_EXITING | ST_GENERATING);
    if (leaving && state_has(ST_MODIFIED)) {
        const int answer = yes_no_cancel(0, "Save Changes ? ");
        if (answer < 0) {
            state_clear(state_has(ST_EXITING) ? ST_EXITING : ST_GENERATING);
            return 0;
        }
        if (answer == 1) {
            if (!save_current()) {
                state_clear(ST_EXITING | ST_GENERATING);
                return 0;
            }
        } else if (state_has(ST_NEW)) {
            drop_new_menu();
        }
    } else if (state_has(ST_MODIFIED)) {
        // Esc or Tab backs out of the action: the menu stays as it is, modified and new.
        const int answer = yes_no_esc(0, "Save Changes ? ");
        if (answer < 0) return 0;
        if (answer == 1) {
            if (!save_current()) return 0;
        } else if (state_has(ST_NEW)) {
            drop_new_menu();
        }
    } else if (state_has(ST_EXITING)) {
        if (yes_no(0, "Exit Menu Definition ? ") != 1) state_clear(ST_EXITING);
    }
    state_clear(ST_MODIFIED | ST_NEW);
    return 1;
}

void close_current_menu() {
    close_menu_files();
    reset_lists();
}

void show_title() {
    select_w(&main_handle);
    putpad_w(1, title_col, 2, 8, menu_name);
}

void act_open() {
    if (!save_query()) return;
    forget_menu();
    open_dialog();
    if (menu_name[0]) {
        state_set(ST_OPEN);
        close_pulldown();
    }
    show_title();
}

void act_new() {
    if (!save_query()) return;
    forget_menu();
    menu_name[0] = '\0';
    menu_hdr.type = -1;
    copy_max(menu_hdr.designer, "KORVA", 10);
    header_form(FORM_NEW);
    if (menu_name[0] && menu_fd >= 0) {
        state_set(ST_OPEN | ST_MODIFIED);
        close_pulldown();
    } else {
        menu_name[0] = '\0';
    }
    show_title();
}

void act_save() {
    if (state_has(ST_MODIFIED)) save_current();
}

void act_save_as() {
    if (!state_has(ST_OPEN)) return;
    char old_name[MENU_NAME_LEN + 1];
    copy_max(old_name, menu_name, MENU_NAME_LEN);
    creat_w(5, 10, 3, 30);
    frame_w(0, 5);
    puts_w(2, 3, 1, "Menu Name .... :");
    menu_name[0] = '\0';
    const int key = name_step_in(0);
    delete_w();
    if (key == K_ESC) {
        copy_max(menu_name, old_name, MENU_NAME_LEN);
        return;
    }
    info_box("Please Wait ...");
    // The screens come from the work file, or from the old screen file when the work file is gone.
    copy_max(menu_hdr.text, menu_name, MENU_NAME_LEN);
    if (!save_menu(menu_name, old_name)) {
        // The open menu stays the old one, with its changes.
        copy_max(menu_name, old_name, MENU_NAME_LEN);
        copy_max(menu_hdr.text, old_name, MENU_NAME_LEN);
        if (menu_fd < 0)
            openf(menu_path(menu_name, ".mnu").c_str(), OPEN_EXISTING, MNUREC_LEN, &menu_fd);
        show_title();
        return;
    }
    state_set(ST_OPEN | ST_MODIFIED);
    state_clear(ST_NEW);
    show_title();
    close_pulldown();
}

void act_copy() {
    if (!save_query()) return;
    // The lists stay; the screens are read again from the screen file at the next Design.
    close_menu_files();
    copy_files(5, 10, menus_dir().c_str(), "*.mnu", 22);
    if (state_has(ST_OPEN) &&
        openf(menu_path(menu_name, ".mnu").c_str(), OPEN_EXISTING, MNUREC_LEN, &menu_fd) < 0)
        menu_fd = -1;
    cursor_shape(CURSOR_HIDDEN);
}

namespace {

// Rename and Delete: the open menu is closed first, since its files may be the ones acted on;
// the title keeps the name.
void on_closed_menu(void (*dialog)(int, int, const char*, const char*, int)) {
    if (!save_query()) return;
    if (state_has(ST_OPEN)) close_current_menu();
    dialog(5, 10, menus_dir().c_str(), "*.mnu", 22);
    state_clear(ST_OPEN);
    show_title();
    cursor_shape(CURSOR_HIDDEN);
}

}  // namespace

void act_rename() { on_closed_menu(rename_files); }

void act_delete() { on_closed_menu(delete_files); }

void act_header() {
    if (need_menu()) return;
    header_form(FORM_EDIT);
    state_set(ST_MODIFIED);
}

void act_shell() { run_shell(nullptr, nullptr); }

namespace {

// After the save question kept nothing back: the menu closed and the program replaced.
[[noreturn]] void hand_over(const char* program, const std::string& argument) {
    close_current_menu();
    free_pages();
    chain(program, argument.c_str(), nullptr);
}

}  // namespace

void act_exit() {
    state_set(ST_EXITING);
    if (save_query() && state_has(ST_EXITING)) hand_over("korva", "$G{DOWN}$");
}

void act_generate() {
    if (need_menu()) return;
    const std::string name = menu_name;
    state_set(ST_GENERATING);
    // A new menu dropped at the save question is gone: there is nothing to hand over then.
    const bool go = save_query() && state_has(ST_GENERATING) && state_has(ST_OPEN);
    state_clear(ST_GENERATING);
    if (go) hand_over("choicewright", name);
}

void act_maintenance() {
    if (need_menu()) return;
    select_w(&main_handle);
    use_lst(PROMPT_SLOT);
    state_set(ST_MODIFIED);
    prompt_heads();
    keys_w(K_F1, key_labels[LBL_HELP], K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC,
           "e^X^it", 0);
    run_lst();
    renumber();
    blank_list_area();
    invoke_keys();
}

void act_extras() {
    if (need_menu()) return;
    select_w(&main_handle);
    use_lst(EXTRA_SLOT);
    state_set(ST_MODIFIED);
    puts_w(4, 5, 5, " <Extra Options> ");
    keys_w(K_F1, key_labels[LBL_HELP], -1, "^Space^ Toggle ", K_F7, "^C^hg", K_ESC, "e^X^it", 0);
    run_lst();
    blank_list_area();
    use_lst(PROMPT_SLOT);
    invoke_keys();
}

}  // namespace korva
