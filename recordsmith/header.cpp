// The table header dialog. The dialog edits tbl_hdr; copy_header hands the result to the
// working header that a save writes.
#include "recordsmith/header.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fieldsmith/elements/eltstate.h"
#include "foundation/dates.h"
#include "foundation/envfile.h"
#include "foundation/idents.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/seldialog.h"
#include "records/tblrec.h"
#include "recordsmith/actions.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

// Lets the user name a table, fill in its header and create the empty table file. The name check
// builds the path, refuses names already taken and hands over to new_table, which sets defaults,
// runs the dialog steps and writes one header record through the safe save. The steps share
// tbl_hdr and report the key that ended them through lastkey, so code between a step and its
// caller must preserve it. fill_structure_choices has to run before the structure step, which
// reads the table it fills. For a loaded table, act_header reuses two of the steps and copies the
// result to work_hdr.
const char* const structure_names[NSTRUCTURES] = {
    "C-isam             ", "dBc III+           ", "cTree v4.3x        ", "btRieve v5.0       ",
    "paradoX            ", "coDebase4          ", "codEbase4 (clipper)", "Talvorin V2.0      ",
    "Sequential         ", "Oracle OCI         ", "Ascii delimited    ", "User defined       ",
    "User defined       ",
};

namespace {

char desc_buf[32];

inpfld desc_fld = [] {
    inpfld f;
    f.row = 3;
    f.col = 22;
    f.value = desc_buf;
    f.mask = "xxxxxxxxxxxxxxxxxxxxxxxxx";
    f.maxlen = 25;
    f.help = 154;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    return f;
}();

// The choices hold pointers into these labels, so the labels must live as long as the choice
// table.
char structure_labels[NSTRUCTURES][20];
optinfo structure_choices[NSTRUCTURES + 1];

// Codes are consecutive characters from '1', so they run past the digits: '9' gives 8 and ':'
// gives 9, "Oracle OCI". A code outside '1' to '=' gives -1, which callers must test before
// indexing.
int structure_index(char code) {
    return code >= '1' && code < '1' + NSTRUCTURES ? code - '1' : -1;
}

void show_structure() { putpad_w(5, 22, 2, 19, structure_name(tbl_hdr.code)); }

}  // namespace

// The field edits tbl_name itself, not a copy, so a refused name that is cleared in the field is
// cleared for the whole program.
inpfld name_fld = [] {
    inpfld f;
    f.row = 2;
    f.col = 22;
    f.value = tbl_name;
    f.mask = "Cccccccc";
    f.maxlen = TBL_NAME_LEN;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    return f;
}();

const char* structure_name(char code) {
    if (code == '0') return "                   ";
    const int k = structure_index(code);
    return k < 0 ? "Unknown            " : structure_names[k];
}

void header_window(int rows, int cols) {
    creat_w(5, 10, rows, cols);
    frame_w(frame_style, 5);
    puts_w(2, 3, 1, "Table Name ..... :");
    if (rows < 6) return;
    puts_w(3, 3, 1, "Descriptive Name :");
    puts_w(4, 3, 1, "Element File ... :");
    puts_w(5, 3, 1, "File Structure . :");
}

// Returns 1 to let the field end and 0 to keep the user in it with an emptied value. Escape passes
// unchecked, so callers must look at lastkey. The path is rebuilt from the new name before the
// existence test, which would otherwise look for the previous table's file.
int check_table_name(inpfld* f, int create) {
    if (lastkey == K_ESC) return 1;
    auto refuse = [&] {
        f->caret = 0;
        f->value[0] = '\0';
        if (create)
            dialog_keys();
        else
            keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
                   key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
        return 0;
    };
    trim_trail(f->value);
    if (!f->value[0] || !check_fname(f->value) || check_ident(f->value) ||
        check_sqlword(f->value))
        return refuse();
    putpad_w(f->row, f->col, 2, f->maxlen, f->value);
    set_tbl_path();
    if (dos_exists(dir_file(tbl_path, DIR_RECORDS))) {
        error_box("Table file %s already exists", f->value);
        return refuse();
    }
    // The base name must also be free as an element file: ORDERS is refused when ORDERS.elt
    // exists, even without an ORDERS.tbl.
    const std::string elt = std::string(f->value) + ".elt";
    if (dos_exists(dir_file(elt.c_str(), DIR_RECORDS))) {
        error_box("File name %s already in use for an Element File", f->value);
        return refuse();
    }
    if (!create) return 1;
    if (ask_create(tbl_path, "TABLE FILE", 3)) {
        if (new_table() != 0) return refuse();
        // The dialog steps have overwritten lastkey by now; Enter tells the caller that the name
        // was accepted and the file created.
        lastkey = K_ENTER;
        return 1;
    }
    // Declining still ends the field, and Escape marks the result as cancelled.
    lastkey = K_ESC;
    return 1;
}

int check_name_create(inpfld* f) { return check_table_name(f, 1); }
int check_name_only(inpfld* f) { return check_table_name(f, 0); }

// Clears the whole header first, which also empties the element file name that new_table tests
// later. With tbl_name ORDERS the description becomes "ORDERS TABLE", and a def_structure of 3
// gives code '4'.
void default_header() {
    tbl_hdr = tblhdr{};
    std::snprintf(tbl_hdr.desc, sizeof tbl_hdr.desc, "%.8s TABLE", tbl_name);
    tbl_hdr.code = static_cast<char>('1' + def_structure);
    tbl_hdr.word58 = 20;
    copy_max(tbl_hdr.created, today_ymd(), 6);
    copy_max(tbl_hdr.changed, today_ymd(), 6);
}

// Returns 0 when the file was created, 1 when it could not be written and 2 when no element file
// was chosen. The dialog's own result is not used: a filled eltfile is what lets the creation go
// ahead.
int new_table() {
    default_header();
    new_header_dialog();
    if (!tbl_hdr.eltfile[0]) return 2;
    // The new file appears whole or not at all, as every save of a table does.
    const std::string name = dir_file(tbl_path, DIR_RECORDS);
    int16_t fd = -1;
    dos_save s;
    if (dos_save_begin(name.c_str(), &s) != 0) {
        // It cannot be made there: the record manager's open says why, as it would have.
        if (openf(name.c_str(), OPEN_CREATE, TBLREC_LEN, &fd) >= 0) closef(fd);
        return 1;
    }
    bool failed = openf_save(s.temp.c_str(), TBLREC_LEN, &fd) < 0;
    if (!failed) {
        uint8_t buf[TBLREC_LEN];
        put_tblhdr(fd, buf, &tbl_hdr);
        // The write's outcome is read while fd is still open, because it belongs to that
        // descriptor.
        failed = recf_failed(fd);
        closef(fd);
    }
    // The commit is tried only after a good write, so a failed one never replaces anything under
    // the real name.
    if (failed || dos_save_commit(&s) != 0) {
        // The reason is copied before the abort, whose own file work could replace the last error.
        const std::string reason = dos_error_reason();
        dos_save_abort(&s);
        report_error("Table file %s was not created:\n%s", tbl_path, reason.c_str());
        return 1;
    }
    return 0;
}

int new_header_dialog() {
    putpad_w(3, 22, 2, 25, tbl_hdr.desc);
    show_structure();
    static const step_fn steps[] = {step_description, step_element_file, step_structure};
    return run_steps(3, steps);
}

int step_description() {
    dialog_keys();
    copy_max(desc_buf, tbl_hdr.desc, 25);
    get_field(&desc_fld, K_DOWN, K_ESC, 0);
    putpad_w(3, 22, 2, 25, desc_buf);
    // Clearing the field first leaves no tail of a longer old description behind a shorter new
    // one.
    std::memset(tbl_hdr.desc, 0, sizeof tbl_hdr.desc);
    copy_max(tbl_hdr.desc, desc_buf, 25);
    return lastkey;
}

namespace {

// A key while the element file's name is shown: the run says whether the key ends the step or
// calls the chooser.
struct eltname_run {
    int key;
    bool ends = false;
    bool choose = false;
};

void eltname_end(eltname_run& r) { r.ends = true; }

// A region's own key reaches the queue through hit_region; its answer is only whether a region
// was hit.
void eltname_mouse(eltname_run& r) {
    int16_t value = -1;
    hit_region(&value, r.key);
}

const key_row<eltname_run> eltname_table[] = {
    {M_PRESS, eltname_mouse},
    {M_RELEASE, eltname_mouse},
    {K_ESC, eltname_end},
    {K_TAB, eltname_end},
    {K_ENTER, eltname_end},
    {K_UP, eltname_end},
    {K_DOWN, eltname_end},
    {K_F1, [](eltname_run&) { show_help(153); }},
    {K_F2, [](eltname_run& r) { r.choose = true; }},
};

}  // namespace

// An existing name is shown and waits for a key, while an empty one goes straight to the chooser.
// A cancelled chooser keeps an existing name and counts as Enter; without one the step ends with
// Escape and eltfile stays empty.
int step_element_file() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    char buf[16];
    copy_max(buf, tbl_hdr.eltfile, ELT_NAME_LEN);
    bool choose = buf[0] == '\0';
    if (choose) hrun_w(4, 22, 3, 8, ' ');
    while (!choose) {
        putpad_w(4, 22, 3, 8, buf);
        cursor_w(4, 22);
        eltname_run r{get_key()};
        act_on_key(eltname_table, r);
        if (r.ends) {
            putpad_w(4, 22, 2, 8, buf);
            lastkey = r.key;
            return r.key;
        }
        choose = r.choose;
    }
    char chosen[16] = "";
    const int got = choose_file(8, 34, 12, dir_file("", DIR_RECORDS), "*.elt", chosen, 153);
    if (got != 0 || !chosen[0]) {
        if (buf[0]) {
            // A name was there already: it stays, and the step ends as accepted.
            putpad_w(4, 22, 2, 8, buf);
            lastkey = K_ENTER;
            return K_ENTER;
        }
        hrun_w(3, 22, 2, 25, ' ');
        hrun_w(4, 22, 2, 8, ' ');
        lastkey = K_ESC;
        return K_ESC;
    }
    putpad_w(4, 22, 2, 8, chosen);
    std::memset(tbl_hdr.eltfile, 0, sizeof tbl_hdr.eltfile);
    copy_max(tbl_hdr.eltfile, chosen, ELT_NAME_LEN);
    // Choosing the element file that is already current does not open it again.
    if (std::strcmp(chosen, elt_name) != 0) {
        copy_max(elt_name, chosen, ELT_NAME_LEN);
        open_elements(0, 1);
    }
    lastkey = K_ENTER;
    return K_ENTER;
}

int step_structure() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    creat_w(9, 34, 15, 21);
    frame_w(frame_style, 5);
    const int start = structure_index(tbl_hdr.code);
    const int k = get_choice(structure_choices, start < 0 ? 0 : start, 155);
    // The key is saved here and put back below, so that closing the window and repainting cannot
    // change what the caller sees.
    const int key = lastkey;
    delete_w();
    if (k >= 0) tbl_hdr.code = static_cast<char>('1' + k);
    show_structure();
    lastkey = key;
    return key;
}

// Thirteen labels take rows 2 to 14 of the 15-row window that step_structure opens, and the entry
// with a null label ends the table.
void fill_structure_choices() {
    for (int k = 0; k < NSTRUCTURES; ++k) {
        copy_max(structure_labels[k], structure_names[k], 19);
        structure_choices[k] = optinfo{static_cast<int16_t>(2 + k), 2, structure_labels[k]};
    }
    structure_choices[NSTRUCTURES] = optinfo{1, 2, nullptr};
}

void copy_header() { work_hdr = tbl_hdr; }

// The element file is shown but cannot be changed here. Escape in the description skips the
// structure step, and a key other than Enter or Escape after it starts the round again.
void act_header() {
    if (need_table()) return;
    header_window(6, 50);
    putpad_w(2, 22, 2, 8, tbl_name);
    putpad_w(3, 22, 2, 25, tbl_hdr.desc);
    putpad_w(4, 22, 2, 8, tbl_hdr.eltfile);
    show_structure();
    const char code = tbl_hdr.code;
    do {
        step_description();
        if (lastkey != K_ESC) step_structure();
    } while (lastkey != K_ESC && lastkey != K_ENTER);
    if (tbl_hdr.code != code) {
        copy_max(tbl_hdr.changed, today_ymd(), 6);
        tbl_changed = 1;
    }
    // The working header keeps the counts of the field list; only the header's own texts move.
    const tblhdr counts = work_hdr;
    copy_header();
    work_hdr.nfields = counts.nfields;
    work_hdr.nplain = counts.nplain;
    work_hdr.reclen = counts.reclen;
    delete_w();
    idle_keys();
}

}  // namespace korva
