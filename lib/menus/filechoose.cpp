// File choosers and the Copy, Rename and Delete dialogs over one work directory, and the
// operations on every file of a base name. Listings and base-name walks are lib/foundation's
// dirscan; files are opened, renamed and deleted only through the DOS file layer.
#include "menus/filechoose.h"

#include <cstring>
#include <string>

#include "foundation/dirscan.h"
#include "foundation/envfile.h"
#include "foundation/paths.h"
#include "foundation/slist.h"
#include "foundation/strings.h"
#include "menus/picklist.h"
#include "platform/dosfile.h"
#include "screen/boxes.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

// Lists a directory's files by base name, lets the user pick, and applies the result to each file
// of that name. The choosers and dialogs build a list with list_dir, run pick_items over it and
// free the selection, the list and the picker's state at the end. copy_dialog and delete_files
// pass the picked names to copy_base and delete_base, which walk the matching files and call the
// single-file operations. Names pass through base_text's one static buffer, so they are copied
// before the next call.
constexpr int NAME_LEN = 8;
constexpr int COPY_BLOCK = 1024;

uint16_t choose_handle;  // the chooser's window
uint16_t dialog_handle;  // the Copy, Rename and Delete dialogs
uint16_t picker_handle;  // their picker

// "C:\WORK" and "A.TXT" give "C:\WORK\A.TXT". A directory that already ends in a separator gets no
// second one, and an empty one leaves the bare name, which means the current directory.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir + name;
    return dir + "\\" + name;
}

// The base name of the first (or only) item of a selection list.
const char* chosen_name(int16_t sel) {
    void** p = static_cast<void**>(slist_get(sel, 0, 0));
    // The result points into base_text's static buffer and lasts only until the next call of
    // base_text.
    return p ? base_text(*p) : nullptr;
}

void open_box(int row, int col, int rows, int cols, uint16_t* handle) {
    *handle = 0;
    hcreat_w(row, col, rows, cols, handle);
    frame_w(0, 5);
}

// Runs the dialogs' picker: a boxed window below the dialog with the current name echoed.
int16_t run_picker(int row, int col, int16_t list, int multi, int help) {
    // The window goes away before the return, but the picker's state under picker_handle stays
    // until finish_listing, so copy_dialog can run the picker again. A result of 0 or more is a
    // list the caller must free.
    open_box(row, col, 9, 12, &picker_handle);
    int16_t sel = pick_items(3, 2, 6, 10, &picker_handle, list, base_text, multi, help, 1, 2, 0);
    remove_w(&picker_handle);
    return sel;
}

void finish_listing(int16_t list, int16_t picked) {
    if (picked == -2) error_box("No Entries Found!");
    slist_free(list);
    pick_free(&picker_handle);
}

}  // namespace

const char* base_text(const void* item) {
    static char buf[sizeof(dir_item::name) + 1];
    // The extension is cut from a copy, so the entry in the list keeps its full name for later
    // use.
    copy_max(buf, static_cast<const dir_item*>(item)->name, sizeof(dir_item::name));
    strip_ext(buf);
    return buf;
}

int choose_file(int row, int col, int rows, const char* dir, const char* pattern, char* result,
                int help) {
    info_box("Please Wait ...");
    std::string pat = pattern;  // list_dir upper-cases the pattern in place of the caller's
    int16_t list = list_dir(dir, pat.c_str(), DIR_KIND_FILE);
    if (list < 0) return 1;

    open_box(row, col, rows, 12, &choose_handle);
    int16_t sel = pick_items(2, 2, rows - 2, 10, &choose_handle, list, base_text, 0, help, 0, 0, 0);
    bool chosen = false;
    if (sel >= 0) {
        const char* name = chosen_name(sel);
        if (name) {
            // Copied before the selection and the list are freed, because the name comes from an
            // item they hold.
            copy_max(result, name, NAME_LEN);
            lower_str(result);
            chosen = true;
        }
        slist_free(sel);
    }
    remove_w(&choose_handle);
    if (sel == -2) error_box("No Entries Found!");
    slist_free(list);
    pick_free(&choose_handle);
    return chosen ? 0 : 3;
}

int ask_create(const char* name, const char* kind, int) {
    return yes_no(0, "%s %s not found\ncreate it ?", kind, name);
}

void copy_files(int row, int col, const char* dir, const char* pattern, int help) {
    copy_dialog(row, col, dir, pattern, help, 0);
}

void rename_files(int row, int col, const char* dir, const char* pattern, int help) {
    copy_dialog(row, col, dir, pattern, help, 1);
}

void copy_dialog(int row, int col, const char* dir, const char* pattern, int help, int mode) {
    info_box("Please Wait ...");
    std::string pat = pattern;
    int16_t list = list_dir(dir, pat.c_str(), DIR_KIND_FILE);
    if (list < 0) return;

    static char target[NAME_LEN + 1];
    // Cleared once before the loop and not for each pick, so going back to the picker with Esc
    // does not reset the target here.
    target[0] = 0;
    // "Rename:" is two characters longer than "Copy:", so the name column, the "To:" label and the
    // box width each shift by two in rename mode.
    const int fcol = mode ? 12 : 10;
    inpfld field;
    field.row = 3;
    field.col = static_cast<int16_t>(fcol);
    field.value = target;
    field.mask = "Cccccccc";
    field.help = static_cast<int16_t>(help);
    field.maxlen = NAME_LEN;
    field.opts = FO_STAY;

    open_box(row, col, 4, mode ? 22 : 20, &dialog_handle);
    print_w(2, 3, 5, "%s:", mode ? "Rename" : "Copy");
    puts_w(3, mode ? 7 : 5, 5, "To:");
    hrun_w(3, fcol, 1, NAME_LEN, ' ');

    int16_t sel;
    for (;;) {
        sel = run_picker(row + 1, col + fcol - 3, list, 0, help);
        if (sel < 0) break;
        char base[NAME_LEN + 1];
        copy_max(base, chosen_name(sel), NAME_LEN);
        select_w(&dialog_handle);
        putpad_w(2, fcol, 2, NAME_LEN, base);
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
               key_labels[LBL_CANCEL], 0);
        if (get_field(&field, 0) == K_ESC) {
            slist_free(sel);
            // Esc in the target field returns to the picker for another source; only a negative
            // result from the picker itself leaves the loop without an attempt.
            continue;
        }
        std::string tgt = target;
        trim_trail(tgt.data());
        // trim_trail cuts the characters in place, so the length must be brought back in line with
        // the terminator; otherwise a target of blanks alone would not count as empty.
        tgt.resize(strlen(tgt.c_str()));
        if (tgt.empty()) {
            error_box("No target specified!");
        } else if (upper_text(tgt.c_str()) == upper_text(base)) {
            error_box("Cannot %s file %s itself!", mode ? "Rename" : "Copy", mode ? "as" : "to");
        } else {
            int r = copy_base(dir, tgt.c_str(), dir, base, mode);
            // BASE_SELF has already shown its own message in copy_base. Other nonzero results,
            // BASE_NONE included, are reported here.
            if (r != 0 && r != BASE_SELF) error_box("Error %sing file(s)!", mode ? "Renam" : "Copy");
        }
        slist_free(sel);
        break;
    }
    remove_w(&dialog_handle);
    // sel may already be freed at this point; finish_listing only compares its number with -2.
    finish_listing(list, sel);
}

void delete_files(int row, int col, const char* dir, const char* pattern, int help) {
    info_box("Please Wait ...");
    std::string pat = pattern;
    int16_t list = list_dir(dir, pat.c_str(), DIR_KIND_FILE);
    if (list < 0) return;

    open_box(row, col, 3, 22, &dialog_handle);
    puts_w(2, 3, 5, "Delete:");
    int16_t sel = run_picker(row + 1, col + 9, list, 1, help);
    if (sel >= 0) {
        for (void** p = static_cast<void**>(slist_get(sel, 0, 0)); p;
             p = static_cast<void**>(slist_next(sel))) {
            char base[NAME_LEN + 1];
            copy_max(base, base_text(*p), NAME_LEN);
            select_w(&dialog_handle);
            putpad_w(2, 12, 2, NAME_LEN, base);
            // The position in the selection is saved around delete_base and set again afterwards,
            // so that slist_next goes on from this item. A failed deletion is reported and the
            // remaining names are still tried.
            snode* at = slist_curnode(sel);
            if (delete_base(dir, base) != 0) error_box("Error deleting file(s)!");
            slist_setcur(sel, at);
        }
        slist_free(sel);
    }
    remove_w(&dialog_handle);
    finish_listing(list, sel);
}

int copy_file(const char* target, const char* source) {
    // Must come before the target is opened, because DOS_TRUNC would empty the source if both
    // names meant the same file.
    if (dos_samefile(target, source)) return 1;
    int16_t in = dos_open(source, DOS_RDONLY);
    if (in < 0) return 1;
    int16_t out = dos_open(target, DOS_WRONLY | DOS_CREATE | DOS_TRUNC);
    if (out < 0) {
        dos_close(in);
        return 1;
    }
    int result = 0;
    char buf[COPY_BLOCK];
    for (;;) {
        int32_t n = dos_read(in, buf, sizeof buf);
        if (n < 0) {
            result = 1;
            break;
        }
        if (n == 0) break;
        // A write that takes fewer bytes than asked, as on a full disk, counts as a failure. A
        // file of 2500 bytes passes through as 1024, 1024 and 452, and the read of 0 ends the
        // loop.
        if (dos_write(out, buf, static_cast<uint32_t>(n)) != n) {
            result = 1;
            break;
        }
    }
    // A close can still fail to store data already accepted, so its result counts for the target
    // but not for the source, which was only read.
    if (dos_close(out) != 0) result = 1;
    dos_close(in);
    return result;
}

int rename_file(const char* oldname, const char* newname) {
    return dos_rename(oldname, newname) == 0 ? 0 : 1;
}

int copy_base(const char* dstdir, const char* target, const char* srcdir, const char* base,
              int mode) {
    std::string dst = upper_text(dstdir), tgt = upper_text(target), src = upper_text(srcdir),
                bas = upper_text(base);
    bool found = false;
    basefile_walk walk(src.c_str(), bas.c_str());
    for (const char* name = walk.next(); name; name = walk.next()) {
        found = true;
        // The walk's names begin with the base name, so skipping its length leaves the extension
        // with its dot: "REPORT.TXT" gives ".TXT", and target "SUMMARY" becomes "SUMMARY.TXT".
        std::string ext = name + bas.size();
        std::string from = join(src, bas + ext), to = join(dst, tgt + ext);
        if (dos_samefile(from.c_str(), to.c_str())) {
            error_box("Cannot %s file %s itself!", mode ? "Rename" : "Copy", mode ? "as" : "to");
            return BASE_SELF;
        }
        if (dos_exists(to.c_str())) {
            if (mode) {
                error_box("'%s%s' already exists!", tgt.c_str(), ext.c_str());
                continue;
            }
            if (!yes_no(0, "Overwrite '%s%s'?", tgt.c_str(), ext.c_str())) continue;
        }
        int r = mode ? rename_file(from.c_str(), to.c_str()) : copy_file(to.c_str(), from.c_str());
        // The first failure ends the walk, and files handled before it stay copied or renamed.
        // Files skipped above still count as found, so a run that skips them all returns 0.
        if (r != 0) return r;
    }
    return found ? 0 : BASE_NONE;
}

int delete_base(const char* dir, const char* base) {
    std::string d = upper_text(dir), b = upper_text(base);
    strip_ext(b.data());
    // b.size() is used below to find where the extension starts. For "NOTES.TXT" the length must
    // drop from 9 to 5 once strip_ext has cut the text.
    b.resize(strlen(b.c_str()));
    bool found = false;
    basefile_walk walk(d.c_str(), b.c_str());
    for (const char* name = walk.next(); name; name = walk.next()) {
        found = true;
        std::string ext = name + b.size();
        std::string path = join(d, b + ext);
        info_box("Deleting '%s%s'...", b.c_str(), ext.c_str());
        // Stops at the first file that cannot be removed; those deleted before it are gone, and
        // the walk does not reach the rest.
        if (dos_unlink(path.c_str()) != 0) return 1;
    }
    return found ? 0 : BASE_NONE;
}

}  // namespace korva
