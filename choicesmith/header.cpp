// The header form: a window of labels and values, one step per field run by run_steps, each
// step copying its field through one edit buffer. The type step keeps the type on Tab and Esc;
// the name and program steps lean on the object kinds table shared with the picker.
#include "choicesmith/header.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "platform/dosfile.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// The position of a letter here is the type number stored in menu_hdr.type, and menu_type_labels
// runs in the same order: 'S' is at 2, so type 2 shows "S: Single Key". Reordering one table
// without the other would mislabel types, and reordering both would change what stored numbers
// mean.
const char menu_type_letters[MENU_TYPES + 1] = "APSDN";
const char* const menu_type_labels[MENU_TYPES] = {
    "A: Single Key Auto", "P: Pop-Up Bar     ", "S: Single Key     ", "D: Single Digit   ",
    "N: Numbered       ",
};

namespace {

// Labels start at column 3 and are 16 wide, so they end at column 18 and leave one blank before
// the value. name_step_in uses this column in its caller's window too, so such a window must leave
// room for it.
constexpr int VALUE_COL = 20;

// The object kinds of the picker, in its order; `check` is the unique-name rule's order.
struct object_kind {
    const char* option;
    // Serves twice: as the file filter of the picker and, without its leading '*', as the
    // extension unique_name tests.
    const char* pattern;
    int dir;
    const char* what;
    // The values must be 0 to KINDS - 1, each used once: unique_name looks for one row per order,
    // and a row outside that range would not be tested at all.
    int check;
};
constexpr object_kind kinds[] = {
    {" Screens ", "*.scr", DIR_SCREENS, "A Screen", 0},
    {" Reports ", "*.rpt", DIR_REPORTS, "A Report", 1},
    {" Menus   ", "*.mnu", DIR_MENUS, "A Menu", 3},
    {" Batch   ", "*.upd", DIR_BATCHES, "A Batch Process", 2},
};
constexpr int KINDS = sizeof kinds / sizeof kinds[0];

// Shared by all the text steps, so nothing in it lasts from one step to the next: each fills it
// just before its field runs and copies the result out before returning.
char edit_buf[256];

struct form_row {
    int row;
    const char* label;
};
constexpr form_row form_rows[] = {
    {2, "Menu Name .... :"}, {3, "Text File Name :"}, {4, "Help File Name :"},
    {5, "Password File  :"}, {6, "Designed by .. :"}, {7, "Menu Type .... :"},
    {8, "Next Prog .... :"},
};

void accept_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
           key_labels[LBL_EXIT], 0);
}
void choice_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
}

// The field edits edit_buf in place, so the caller must load the buffer before get_field and read
// it afterwards.
inpfld text_field(int row, const char* mask, int len, int help) {
    inpfld f;
    f.row = static_cast<int16_t>(row);
    f.col = VALUE_COL;
    f.value = edit_buf;
    f.mask = mask;
    f.maxlen = static_cast<int16_t>(len);
    f.help = static_cast<int16_t>(help);
    f.opts = FO_STAY;
    return f;
}

// Runs a field over the header text `field` (room bytes): the ending key.
template <typename... Keys>
int edit_text(char* field, size_t room, int row, const char* mask, int len, int help,
              Keys... ends) {
    // The text is copied back whatever key ended the field, so Esc keeps what was typed. The copy
    // back stops at room - 1 to leave space for the terminator.
    copy_max(edit_buf, field, static_cast<size_t>(len));
    inpfld f = text_field(row, mask, len, help);
    const int key = get_field(&f, ends..., 0);
    trim_trail(edit_buf);
    copy_max(field, edit_buf, room - 1);
    putpad_w(row, VALUE_COL, 2, len, field);
    return key;
}

void show_type() {
    // A type outside the table, such as the -1 of a header with no type yet, shows as blanks
    // instead of indexing the labels.
    const int t = menu_hdr.type;
    putpad_w(7, VALUE_COL, 2, 18, t >= 0 && t < MENU_TYPES ? menu_type_labels[t] : "");
}

int step_name() { return name_step_in(1); }

// Only displays the name and reads no key; returning K_ENTER stands in for an accepted field.
int step_text() {
    putpad_w(3, VALUE_COL, 2, 8, menu_hdr.text);
    return K_ENTER;
}

int step_help() {
    for (;;) {
        accept_keys();
        const int key =
            edit_text(menu_hdr.help, sizeof menu_hdr.help, 4, "Cccccccc", 8, 3, K_DOWN, K_ESC);
        if (key == K_ESC || key == K_TAB) return key;
        if (check_fname(menu_hdr.help)) return key;
    }
}

int step_password() {
    for (;;) {
        accept_keys();
        const int key = edit_text(menu_hdr.password, sizeof menu_hdr.password, 5, "Cccccccc", 8,
                                  6, K_TAB, K_DOWN, K_UP, K_ESC);
        // Esc and an empty password are tested before check_fname, so neither can be held in the
        // loop by a name check; any other text must pass as a file name.
        if (key == K_ESC || !menu_hdr.password[0] || check_fname(menu_hdr.password)) return key;
    }
}

// Free text, so there is no check and no loop: whichever key ends the field, the text is kept.
int step_designer() {
    accept_keys();
    return edit_text(menu_hdr.designer, sizeof menu_hdr.designer, 6, "xxxxxxxxxx", 10, 5, K_UP,
                     K_DOWN, K_TAB, K_ESC);
}

int choose_type() {
    creat_w(8, 20, 7, 20);
    frame_w(0, 5);
    printc_w(1, 1, 1, 20, "%s", "Menu Types");
    optinfo opts[MENU_TYPES + 1];
    for (int i = 0; i < MENU_TYPES; ++i)
        opts[i] = optinfo{static_cast<int16_t>(2 + i), 2, menu_type_labels[i]};
    opts[MENU_TYPES] = optinfo{1, 2, nullptr};
    // The result indexes menu_type_letters and menu_type_labels alike, since the options are built
    // in table order; step_type takes a negative result as no choice made.
    const int k = get_choice(opts, menu_hdr.type < 0 ? 0 : menu_hdr.type, 17);
    delete_w();
    return k;
}

int step_type() {
    // Done before entry is saved, so that leaving by Tab or Esc puts back a usable 0 and not -1.
    if (menu_hdr.type < 0) menu_hdr.type = 0;
    // Kept because a refused letter sets the type to 0 on its way round the loop. With type 2 on
    // entry, a wrong letter followed by Esc still ends with 2.
    const int16_t entry = menu_hdr.type;
    for (;;) {
        choice_keys();
        const int t = menu_hdr.type >= 0 && menu_hdr.type < MENU_TYPES ? menu_hdr.type : 0;
        edit_buf[0] = menu_type_letters[t];
        edit_buf[1] = '\0';
        inpfld f = text_field(7, "A", 1, 4);
        // The label cannot follow the letter as it is typed: none beside it until it is taken.
        putpad_w(7, VALUE_COL + 1, 2, 17, "");
        const int key = get_field(&f, K_F2, K_TAB, K_DOWN, K_UP, K_ESC, 0);
        if (key == K_TAB || key == K_ESC) {
            menu_hdr.type = entry;
            show_type();
            lastkey = key;
            return key;
        }
        // A picked type also replaces the letter in edit_buf, so it passes the letter test below
        // and ends the step without the field being opened again.
        if (key == K_F2) {
            const int k = choose_type();
            if (k >= 0) {
                menu_hdr.type = static_cast<int16_t>(k);
                edit_buf[0] = menu_type_letters[k];
            }
        } else {
            // The empty case is tested first because strchr finds the terminator when asked for
            // '\0', which would give type 5, one past the last. 'D' gives 3.
            const char* at = edit_buf[0] ? std::strchr(menu_type_letters, edit_buf[0]) : nullptr;
            menu_hdr.type = static_cast<int16_t>(at ? at - menu_type_letters : 0);
        }
        if (!edit_buf[0] || !std::strchr(menu_type_letters, edit_buf[0])) {
            report_error("Allowable menu types are S, A, D, N, or P");
            continue;
        }
        show_type();
        lastkey = key;
        return key;
    }
}

int step_next() {
    for (;;) {
        choice_keys();
        // Reloaded from the header on each pass, so a refused name is dropped and the field opens
        // again with the last accepted one.
        copy_max(edit_buf, menu_hdr.next, 8);
        inpfld f = text_field(8, "Cccccccc", 8, 7);
        int key = get_field(&f, K_F2, K_UP, K_DOWN, K_TAB, K_ESC, 0);
        if (key == K_F2) {
            char picked[16];
            // The typed text goes in as the starting result, so leaving the picker without a file
            // keeps it; only when it is empty too does the field open again.
            copy_max(picked, edit_buf, 8);
            if (!pick_program(9, 20, "Programs", 0, 15, picked)) continue;
            copy_max(edit_buf, picked, 8);
            // Replaces K_F2 as the ending key: after a file is chosen, pick_program has left
            // K_ENTER in lastkey, so the step ends as if the name had been typed and accepted.
            key = lastkey;
        }
        // Unlike the steps run through edit_text, Esc here drops the typed text: the header is
        // untouched and its stored name is painted again.
        if (key == K_ESC) {
            putpad_w(8, VALUE_COL, 2, 8, menu_hdr.next);
            return key;
        }
        trim_trail(edit_buf);
        if (!program_name_ok(edit_buf)) continue;
        copy_max(menu_hdr.next, edit_buf, 8);
        putpad_w(8, VALUE_COL, 2, 8, menu_hdr.next);
        lastkey = key;
        return key;
    }
}

}  // namespace

// An empty name means no next program and is accepted without calling check_fname, so no message
// appears for it.
int program_name_ok(const char* name) { return !name[0] || check_fname(name); }

int name_step_in(int create) {
    for (;;) {
        accept_keys();
        // On a retry the field starts from menu_name: a name refused by the checks is lost, while
        // one that passed them but whose file was not made is offered again, since menu_name was
        // already set.
        copy_max(edit_buf, menu_name, MENU_NAME_LEN);
        inpfld f = text_field(2, "Cccccccc", MENU_NAME_LEN, 1);
        const int key = get_field(&f, 0);
        if (key == K_ESC) {
            menu_name[0] = '\0';
            putpad_w(2, VALUE_COL, 2, 8, "");
            return K_ESC;
        }
        trim_trail(edit_buf);
        // The tests run from cheap to costly and stop at the first failure, so the disk is
        // searched only for a well-formed name.
        if (!edit_buf[0] || !check_fname(edit_buf) || !unique_name(edit_buf)) continue;
        // Must come before the file is made or asked about: the path below is built from
        // menu_name, not from edit_buf.
        copy_max(menu_name, edit_buf, MENU_NAME_LEN);
        putpad_w(2, VALUE_COL, 2, 8, menu_name);
        if (create) {
            if (!create_menu_file()) continue;
        } else if (!ask_create(menu_path(menu_name, ".mnu").c_str(), "Menu Program", 1)) {
            continue;
        }
        lastkey = K_ENTER;
        return K_ENTER;
    }
}

int header_form(int mode) {
    creat_w(5, 10, 9, 40);
    frame_w(0, 5);
    for (const form_row& r : form_rows) puts_w(r.row, 3, 1, r.label);
    putpad_w(2, VALUE_COL, 2, 8, menu_name);
    putpad_w(3, VALUE_COL, 2, 8, menu_hdr.text);
    putpad_w(4, VALUE_COL, 2, 8, menu_hdr.help);
    putpad_w(5, VALUE_COL, 2, 8, menu_hdr.password);
    putpad_w(6, VALUE_COL, 2, 10, menu_hdr.designer);
    show_type();
    putpad_w(8, VALUE_COL, 2, 8, menu_hdr.next);
    static const step_fn steps[] = {step_name,     step_text, step_help, step_password,
                                    step_designer, step_type, step_next};
    // The number of leading steps to skip: a new menu runs all 7, an import 6 from step_text, and
    // an edit 5 from step_help. Adding a step means changing the 7 below, and these offsets too if
    // it goes near the front.
    const int first = mode == FORM_NEW ? 0 : mode == FORM_IMPORT ? 1 : 2;
    const int key = run_steps(7 - first, steps + first);
    // The form can be left before step_type has run, which would leave -1 in the header.
    if (menu_hdr.type < 0) menu_hdr.type = 0;
    delete_w();
    return key;
}

int pick_program(int row, int col, const char* title, int first, int help, char* result) {
    const int width = 11;
    // Moves the window left until it fits: with 80 columns, a col of 75 becomes 69.
    if (col + width > scr_cols) col = scr_cols - width;
    // The window is 6 rows high and opens just below the given row, or above it when that row is
    // past 15: row 15 gives rows 16 to 21, row 16 gives rows 9 to 14.
    creat_w(row > 15 ? row - 7 : row + 1, col, 6, width);
    frame_w(0, 5);
    printc_w(1, 1, 5, width, "%s", title);
    optinfo opts[KINDS + 1];
    for (int i = 0; i < KINDS; ++i) opts[i] = optinfo{static_cast<int16_t>(2 + i), 2, kinds[i].option};
    opts[KINDS] = optinfo{1, 2, nullptr};
    const int k = get_choice(opts, first, help);
    delete_w();
    if (k >= 0) {
        char chosen[16] = "";
        if (choose_file(5, 5, 12, dir_file("", kinds[k].dir), kinds[k].pattern, chosen,
                        help + 1) == 0 && chosen[0]) {
            copy_max(result, chosen, 8);
            lastkey = K_ENTER;
        }
    }
    // Tests result itself, not whether a file was chosen: a name the caller passed in survives a
    // cancelled pick and still gives 1. The caller must therefore initialise result.
    return result[0] != '\0';
}

int unique_name(const char* name) {
    for (int order = 0; order < KINDS; ++order)
        for (const object_kind& k : kinds) {
            if (k.check != order) continue;
            // Skipping the '*' of the pattern leaves the extension, so "ORDERS" with "*.scr" is
            // looked up as "orders.scr" once lowered.
            std::string file = std::string(name) + (k.pattern + 1);
            lower_str(file.data());
            if (dos_exists(dir_file(file.c_str(), k.dir))) {
                report_error("%s %s", k.what, "of This Name Already Exists");
                return 0;
            }
        }
    return 1;
}

namespace {

// A key of the YES/NO field: the run carries the value, the field's help and its ending keys.
struct yes_no_run {
    int key = 0;
    int value = 0;
    int help = 0;
    // A reference to the list built in yes_no_field, so a run must not outlive that call.
    const std::vector<int>& ends;
    bool done = false;
};

void answer(yes_no_run& r, int value) {
    r.value = value;
    r.done = true;
}

// Only ever sets done, never clears it; a key outside the caller's list leaves the loop running.
void yes_no_end(yes_no_run& r) {
    for (int e : r.ends) r.done = r.done || e == r.key;
}

// Y and N answer and end at once, while Space flips the value and goes on, so Enter is needed to
// take it: starting from NO, Space then Enter returns 1.
const key_row<yes_no_run> yes_no_table[] = {
    {'Y', [](yes_no_run& r) { answer(r, 1); }},
    {'y', [](yes_no_run& r) { answer(r, 1); }},
    {'N', [](yes_no_run& r) { answer(r, 0); }},
    {'n', [](yes_no_run& r) { answer(r, 0); }},
    {' ', [](yes_no_run& r) { r.value = !r.value; }},
    {K_F1, [](yes_no_run& r) { show_help(static_cast<int16_t>(r.help)); }},
    {K_ENTER, [](yes_no_run& r) { r.done = true; }},
};

}  // namespace

int yes_no_field(int row, int col, int colour, int help, int initial, ...) {
    std::vector<int> ends;
    va_list ap;
    va_start(ap, initial);
    // Reads int arguments up to the 0, so a call without it would read past its arguments, and 0
    // itself cannot be an ending key.
    for (int k = va_arg(ap, int); k != 0; k = va_arg(ap, int)) ends.push_back(k);
    va_end(ap);
    const int16_t old_shape = cursor_shape(CURSOR_NORMAL);
    // Filled by position, so the order of the fields in yes_no_run matters; done keeps its default
    // of false. Any nonzero initial counts as 1.
    yes_no_run r{0, initial ? 1 : 0, help, ends};
    while (!r.done) {
        putpad_w(row, col, static_cast<uint8_t>(colour), 3, r.value ? "YES" : "NO ");
        cursor_w(row, col);
        r.key = get_key();
        act_on_key(yes_no_table, r, yes_no_end);
    }
    lastkey = r.key;
    // The loop paints before it reads a key, so the last change is not yet on the screen when it
    // ends.
    putpad_w(row, col, static_cast<uint8_t>(colour), 3, r.value ? "YES" : "NO ");
    cursor_shape(old_shape);
    return r.value;
}

}  // namespace korva
