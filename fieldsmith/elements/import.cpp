// Element import: the mode question, the file choice, the loop over a file's entries with the
// include question and the duplicate dialog, and the element builders of each format. The
// readers (readers.cpp) have checked the bytes before any builder runs, so a builder only maps
// values; the rules of typed elements are applied by vet_element.
#include "fieldsmith/elements/import.h"

#include <cstring>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/namedialog.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/idents.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "menus/listview.h"
#include "records/eltfile.h"
#include "records/seldialog.h"
#include "records/types.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

int16_t import_mode = 1;
char import_pattern[8] = "*.dbf";
char import_name[9];
char import_path[13];
import_source isrc;

namespace {

constexpr int NAME_W = 10, DESC_W = 30, LEN_W = 3, MASK_W = 80;

// The answer last given to the mode question, offered as the starting choice next time; Esc leaves
// it as it was.
int mode_choice = 0;

// The description mark of elements taken from a dBASE table: such an element is the same as one
// read again from a table whatever its description says, and its description names the tables.
constexpr const char* DBF_MARK = "DBF";

// Indexed by the IMP_ format values, so the order must follow that enum; the empty entry holds the
// place of IMP_NONE. A pattern with its closing null must fit the 8 bytes of import_pattern.
const char* const patterns[] = {"*.dbf", "*.tpl", "*.elt", "*.asc", "", "*.db"};

void set_cut(char*& text, const std::string& s, size_t w) { fld_set(text, s.substr(0, w).c_str()); }

// The length through "zz9", as lengths are shown: " 10".
void set_length(fldrec* r, long len) {
    // Only 0 to 999 fits the three places of "zz9". A longer number is written out in full, so
    // 1000 becomes "1000" and vet_element can refuse it by its size.
    if (len >= 0 && len <= 999)
        fld_set(r->lentext, pic_long(len, "zz9"));
    else
        fld_set(r->lentext, std::to_string(len).c_str());
}

// The type's default mask, cut to the length when it is shorter than the mask.
void cut_mask(fldrec* r, long len) {
    std::string m = type_mask(r->type);
    // The sign is tested before the cast, because a negative length would turn into a huge size.
    // Length 3 keeps the first three characters of a longer mask, length 0 leaves it empty, and a
    // length beyond the mask adds nothing.
    if (len >= 0 && len < static_cast<long>(m.size())) m.resize(static_cast<size_t>(len));
    fld_set(r->mask, m.c_str());
}

bool known_type(char letter) {
    // The table ends at an entry whose letter is 0, so a zero type letter is never found.
    for (const typeinfo* t = type_table; t->letter; ++t)
        if (t->letter == letter) return true;
    return false;
}

// Takes ASCII letters, digits and '_', with no digit in first place: "qty_2" passes, "2qty" and an
// empty name do not. The ranges are spelled out, so the locale has no influence.
bool c_identifier(const char* s) {
    const size_t n = std::strlen(s);
    if (n == 0 || n > NAME_W) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!alpha && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Whether the entry being read is reported now: the table program reads an entry again when it
// imports the file into the element file, and a skipped entry is reported once.
bool first_report() { return isrc.reported.insert(isrc.at).second; }

// Returns 0 whether or not the message is shown, so vet_element can hand the result straight back
// as its refusal.
int skip(const fldrec* r, const char* source, const char* why) {
    if (first_report()) report_error("Element %s from %s is skipped:\n%s", r->name, source, why);
    return 0;
}

// The dialog's rename field: 1 with the name typed into buf, 0 on Esc.
char rename_buf[NAME_W + 5];
// A name already in the list is refused like a reserved or SQL word, and the field is cleared for
// another try. An empty value is refused too, so Esc is the way out without a name.
int check_rename(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    if (!f->value[0]) return 0;
    if (check_ident(f->value) || check_sqlword(f->value) || !fld_unique(f->value)) {
        f->value[0] = 0;
        f->caret = 0;
        return 0;
    }
    return 1;
}

// The field starts with the current name, cut to 10 characters, so it can be edited. The typed
// name stays in rename_buf, and callers must copy it before the next rename starts.
int ask_rename(int row, const char* prompt, int help, const char* start) {
    copy_max(rename_buf, start, NAME_W);
    const name_dialog d{row, 4, 3, 40, 2, 3, prompt, 27, "Cccccccccc", NAME_W, help, check_rename};
    return run_name_dialog(d, rename_buf) != K_ESC && rename_buf[0];
}

void framed(int row, int col, int rows, int cols, uint16_t* handle) {
    *handle = 0;
    hcreat_w(row, col, rows, cols, handle);
    frame_w(frame_style, 5);
}

void* empty_element(int16_t, void*) { return fld_make(FLD_ELEMENT); }

}  // namespace

void set_import_pattern(int format) {
    // A format outside the table leaves the previous pattern standing.
    if (format >= 0 && format < static_cast<int>(std::size(patterns)))
        std::strcpy(import_pattern, patterns[format]);
}

int ask_import_mode() {
    zone_scope zone;
    uint16_t handle;
    framed(12, 31, 4, 28, &handle);
    optinfo opts[] = {{2, 2, "All elements automatically"},
                      {3, 2, "Selected elements only    "},
                      {1, 2, nullptr}};
    int r;
    // A negative result with Tab as the last key asks again; any other negative result counts as
    // leaving the question.
    do {
        r = get_choice(opts, mode_choice, 174);
    } while (r < 0 && lastkey == K_TAB);
    delete_w();
    if (r < 0) return 0;
    mode_choice = r;
    // The first option, number 0, is the automatic import, so the answer is turned round for
    // import_mode, where 1 means every element.
    import_mode = r == 0 ? 1 : 0;
    return 1;
}

int choose_import(int help, char* name, char* path) {
    (void)help;
    name[0] = 0;
    lastkey = 0;
    const std::string dir = dir_file(nullptr, DIR_RECORDS);
    // The last key is tested besides the return value, and an empty name counts as cancelled. name
    // is emptied then, so a partly filled name does not survive.
    if (choose_file(10, 31, 12, dir.c_str(), import_pattern, name, 165) != 0 ||
        lastkey == K_ESC || !name[0]) {
        name[0] = 0;
        return 0;
    }
    lower_str(name);
    // Skipping the '*' of the pattern leaves the extension: "parts" with "*.dbf" gives
    // "parts.dbf". Eight characters, a four-character extension and the null fill the 13 bytes
    // exactly.
    std::snprintf(path, 13, "%s%s", name, import_pattern + 1);
    // Reports are keyed by entry number alone, so numbers kept from the previous file would
    // silence messages about this one.
    isrc.reported.clear();
    return 1;
}

std::string import_file() { return dir_file(import_path, DIR_RECORDS); }

namespace {

// Chooses a file of the format and reads it with the reader; the count of entries, 0 after a
// message, -1 when cancelled.
template <typename Read, typename Count>
int choose_with(int format, Read read, Count count) {
    // The pattern must be set first: choose_import lists files by it and takes the extension of
    // import_path from it.
    set_import_pattern(format);
    if (!choose_import(0, import_name, import_path)) return -1;
    std::string err;
    if (!read(import_file().c_str(), import_path, err)) {
        report_error("%s", err.c_str());
        return 0;
    }
    return count();
}

}  // namespace

int choose_dbf() {
    return choose_with(
        IMP_DBF,
        [](const char* p, const char* s, std::string& e) { return read_dbf(p, s, isrc.dbf, e); },
        [] { return static_cast<int>(isrc.dbf.size()); });
}

int choose_tpl() {
    return choose_with(
        IMP_TPL,
        [](const char* p, const char* s, std::string& e) { return read_tpl(p, s, isrc.tpl, e); },
        [] { return static_cast<int>(isrc.tpl.size()); });
}

// The count is a plain 1 for "read", because import_asc does not need the number of lines: its
// loop runs until asc_elem reports the end.
int choose_asc() {
    const int r = choose_with(
        IMP_ASC,
        [](const char* p, const char* s, std::string& e) {
            return read_asc_lines(p, s, isrc.asc, e);
        },
        [] { return 1; });
    return r;
}

int choose_paradox() {
    return choose_with(
        IMP_PARADOX,
        [](const char* p, const char* s, std::string& e) {
            return read_paradox(p, s, isrc.paradox, e);
        },
        [] { return static_cast<int>(isrc.paradox.fields.size()); });
}

void import_dbf(int n) { import_elems(n, dbf_elem, dbf_post); }
void import_tpl(int n) { import_elems(n, tpl_elem, nullptr); }
void import_asc() { import_elems(32767, asc_elem, nullptr); }
void import_paradox(int n) { import_elems(n, paradox_elem, nullptr); }

// A source still open is closed before the new one takes over src_fd. The number of elements is
// not known beforehand, so 32767 is only an upper bound and the loop normally ends when el_nextsrc
// gives nothing more.
int import_elt() {
    el_closesrc();
    if (open_elt(&src_fd, import_path, 1) != 0) {
        src_fd = -1;
        report_error("File %s could not be opened or read", import_path);
        return 0;
    }
    import_elems(32767, elt_elem, nullptr);
    el_closesrc();
    return 1;
}

int import_by(int format) {
    // IMP_NONE lies inside the range of valid numbers and has to be excluded by itself.
    if (format < IMP_DBF || format > IMP_PARADOX || format == IMP_NONE) return 0;
    if (!ask_import_mode()) return 0;
    int n = 0;
    switch (format) {
        case IMP_DBF:
            if ((n = choose_dbf()) > 0) import_dbf(n);
            break;
        case IMP_TPL:
            if ((n = choose_tpl()) > 0) import_tpl(n);
            break;
        case IMP_ELT:
            set_import_pattern(IMP_ELT);
            n = choose_import(0, import_name, import_path) ? import_elt() : -1;
            break;
        case IMP_ASC:
            if ((n = choose_asc()) > 0) import_asc();
            break;
        default:
            if ((n = choose_paradox()) > 0) import_paradox(n);
            break;
    }
    // Set for any import that ran, even when every entry was skipped or ignored. A cancelled
    // choice (-1) or an unreadable file (0) leaves the flag alone.
    if (n > 0) elt_dirty = 1;
    return n > 0;
}

// Each entry passes through building, the include question, the duplicate check, the post function
// and writing, in that order. rec belongs to the loop and is freed on every way out of a round, so
// the reader, the dialogs and the post function must not keep it.
void import_elems(int count, elem_reader reader, elem_post post) {
    fldrec* scratch = fld_new();
    for (int i = 0; i < count; ++i) {
        // Emptied every round, so that for a name not in the list the post function sees an empty
        // record and not the element of an earlier round.
        fld_reset(scratch);
        // Builders find their entry through isrc.at, and first_report uses it as its key, so it
        // must be set before the reader is called.
        isrc.at = i;
        fldrec* rec = fld_new();
        const int got = reader(rec);
        if (got <= 0) {
            fld_free(rec);
            if (got == 0) break;
            continue;
        }
        // An id of 0 marks the element as new; dup_dialog fills in the existing id where the
        // element is to replace one.
        rec->ids[0] = 0;
        if (!import_mode) {
            const int include = ask_include(rec, import_path);
            if (!include) {
                fld_free(rec);
                // "No" and Esc both come back as 0. The last key tells them apart: Esc ends the
                // whole import, "No" passes over this element only.
                if (lastkey == K_ESC) break;
                continue;
            }
        }
        fldrec* listed = fld_find(rec->name);
        import_action action = IMPORT_ADD;
        if (listed) {
            // The dialog and the post function work on a copy, so the list's own record changes
            // only through `listed` or the final write.
            fld_copy(scratch, listed);
            action = dup_dialog(rec, scratch, listed, import_path);
        }
        if (action == IMPORT_ABORT) {
            fld_free(rec);
            break;
        }
        // Ignore leaves the existing element unchanged: the post function must not touch it.
        if (action == IMPORT_IGNORE) {
            fld_free(rec);
            continue;
        }
        // An element found to be the same is still offered to the post function as an update,
        // because dbf_post may have another table name to add to its description. Without a post
        // function IMPORT_SAME stays and nothing is written.
        if (post) action = post(rec, scratch, action == IMPORT_SAME ? IMPORT_UPDATE : action);
        if (action == IMPORT_UPDATE || action == IMPORT_ADD) {
            if (table_program)
                el_put(rec, action);
            else
                list_put(rec, action, listed);
        }
        fld_free(rec);
    }
    fld_free(scratch);
}

// The order of the arguments matters: the "DBF" mark is looked for in b, the existing element, and
// excuses a different description only. Type, mask and length must agree in any case. The name is
// not compared, since the caller matched it already.
int same_elem(const fldrec* a, const fldrec* b) {
    if (a->type != b->type || std::strncmp(a->mask, b->mask, MASK_W) != 0 ||
        std::strncmp(a->lentext, b->lentext, LEN_W) != 0)
        return 0;
    return std::strncmp(a->desc, b->desc, DESC_W) == 0 || std::strstr(b->desc, DBF_MARK) != nullptr;
}

// Draws into the current window, so the caller must have made its frame first. Only 18 characters
// of the mask are shown, though it may have up to 80.
void show_elem(const fldrec* r) {
    static const struct {
        int row, col;
        const char* label;
    } labels[] = {{4, 3, "Element Name"}, {5, 3, "Descriptive Name"}, {6, 3, "Type"},
                  {6, 27, "Length"},      {7, 3, "Format Mask"}};
    for (const auto& l : labels) puts_w(l.row, l.col, 1, l.label);
    putpad_w(4, 20, 2, NAME_W, r->name);
    putpad_w(5, 20, 2, DESC_W, r->desc);
    put_w(6, 20, 2, static_cast<uint8_t>(r->type));
    putpad_w(6, 41, 2, LEN_W, r->lentext);
    putpad_w(7, 20, 2, 18, r->mask);
}

int ask_include(fldrec* rec, const char* source) {
    zone_scope zone;
    char text[80];
    std::snprintf(text, sizeof text, "Include this Element from %s ?  ", source);
    uint16_t handle;
    framed(3, 29, 8, 52, &handle);
    hbar_w(3, 1, 5, 52);
    puts_w(2, 3, 1, text);
    show_elem(rec);
    // The answer is placed right behind the question: with "parts.dbf" the text is 39 characters
    // long, so the column is 42. "No" and "Yes" share that one place.
    const int16_t col = static_cast<int16_t>(std::strlen(text) + 3);
    optinfo opts[] = {{2, col, "No"}, {2, col, "Yes"}, {1, 2, nullptr}};
    int r;
    do {
        r = get_choice(opts, 1, 169);
    } while (r < 0 && lastkey == K_TAB);
    delete_w();
    return r == 1;
}

import_action dup_dialog(fldrec* rec, fldrec* existing, fldrec* listed, const char* source) {
    if (same_elem(rec, existing)) {
        // The id is taken over even here, because the post function may turn "same" into an
        // update, which must then reach the existing element.
        rec->ids[0] = existing->ids[0];
        return IMPORT_SAME;
    }
    zone_scope zone;
    uint16_t blank = 0, fresh, old, opt;
    // This window is the first of the four that the loop at the end deletes; opening another one
    // means changing that count.
    hcreat_w(11, 2, 5, 41, &blank);
    framed(3, 1, 8, 52, &fresh);
    hbar_w(3, 1, 5, 52);
    print_w(2, 3, 1, "NEW Element read from: %s", source);
    show_elem(rec);
    framed(16, 1, 8, 52, &old);
    hbar_w(3, 1, 5, 52);
    print_w(2, 3, 1, "OLD Element already in: %s", elt_path);
    show_elem(existing);
    framed(9, 42, 9, 39, &opt);
    hbar_w(3, 1, 5, 39);
    puts_w(2, 4, 1, "Duplicate Element: select option:");
    optinfo opts[] = {{4, 4, "Ignore the duplicate element"},
                      {5, 4, "Replace existing element entry"},
                      {6, 4, "rename New element before adding"},
                      {7, 4, "rename Old element and add new"},
                      {8, 4, "Abort importation of this file"},
                      {1, 2, nullptr}};
    int choice;
    do {
        choice = get_choice(opts, 0, 173);
    } while (choice < 0 && lastkey == K_TAB);
    // Ignore leaves the existing element as it is. A rename left with Esc and Esc on the choice
    // do the same: the new element, with its id 0, must not overwrite the existing one.
    import_action result = IMPORT_IGNORE;
    switch (choice) {
        case 1:
            rec->ids[0] = existing->ids[0];
            result = IMPORT_UPDATE;
            break;
        case 2:
            // The new element keeps id 0 and goes in under the typed name, while the listed
            // element is not touched.
            if (ask_rename(10, "Rename the NEW element: ", 166, rec->name)) {
                fld_set(rec->name, rename_buf);
                result = IMPORT_ADD;
            }
            break;
        case 3:
            if (ask_rename(14, "Rename the OLD element: ", 167, existing->name)) {
                fld_set(existing->name, rename_buf);
                // The renamed copy still has its old id, so the table program can write it as an
                // update of the same element. The element program renames the list's record
                // directly and marks it changed. Either way the old name is then free for the new
                // element.
                if (table_program) {
                    el_put(existing, 0);
                } else if (listed) {
                    fld_set(listed->name, rename_buf);
                    listed->changed = '1';
                    elt_dirty = 1;
                }
                result = IMPORT_ADD;
            }
            break;
        case 4:
            result = IMPORT_ABORT;
            break;
        default:
            break;
    }
    for (int i = 0; i < 4; ++i) delete_w();
    refresh_w();
    return result;
}

// With add set, `into` is disregarded, which is what a rename in the duplicate dialog needs: the
// name was listed, yet the element must be appended. The contents are copied, so the caller still
// owns rec and frees it.
void list_put(fldrec* rec, int add, fldrec* into) {
    fldrec* target = into;
    if (add || !target) {
        // The main window and list 0 are selected first, because the dialogs before this may have
        // left another window current and addnew_lst works on the current list.
        select_w(&main_handle);
        use_lst(0);
        const lst_editfn keep = lst_ctl.add_lst;
        // The add hook is replaced by empty_element only while addnew_lst runs, and is put back
        // before the result is tested, so a failed add does not leave the wrong hook behind.
        lst_ctl.add_lst = empty_element;
        target = static_cast<fldrec*>(addnew_lst());
        lst_ctl.add_lst = keep;
        if (!target) return;
    }
    fld_copy(target, rec);
    target->changed = '1';
    elt_dirty = 1;
}

// Changes the record as well as testing it: the name is lower-cased before the reserved and SQL
// word tests, and a long description is cut, not refused. The first broken rule ends the test, so
// an element gets one message. Every builder passes its element through here last.
int vet_element(fldrec* r, const char* source) {
    if (!c_identifier(r->name))
        return skip(r, source, "its name is not a C identifier of 1 to 10 characters");
    lower_str(r->name);
    if (reserved_ident(r->name))
        return skip(r, source, "its name is reserved by Korva or the compiler");
    if (sql_word(r->name)) return skip(r, source, "its name is an SQL reserved word");
    if (!known_type(r->type)) {
        char why[48];
        std::snprintf(why, sizeof why, "its type letter %c is not known", r->type);
        return skip(r, source, why);
    }
    if (std::strlen(r->desc) > DESC_W) r->desc[DESC_W] = 0;
    // Type 'E' is left out of the length rule although it may share the class, since its length
    // comes from the type. For the others "255" passes, while "0", "256" and "1000" are refused.
    if (type_class(r->type) == 'A' && r->type != 'E') {
        const long len = lead_num(r->lentext);
        if (std::strlen(r->lentext) > LEN_W || len < 1 || len > 255)
            return skip(r, source, "its length is outside 1 to 255");
    }
    if (std::strlen(r->mask) > MASK_W)
        return skip(r, source, "its mask is longer than 80 characters");
    return 1;
}

// The cut comes before the blanks are replaced, so "Unit Price Net" becomes "unit price" and then
// "unit_price". Other characters stay, and vet_element decides about them.
std::string paradox_name(const px_field& f) {
    std::string name = lower_text(f.name).substr(0, NAME_W);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

int dbf_elem(fldrec* r) {
    if (isrc.at < 0 || isrc.at >= static_cast<int>(isrc.dbf.size())) return 0;
    const dbf_field& f = isrc.dbf[static_cast<size_t>(isrc.at)];
    fld_set(r->name, lower_text(f.name).c_str());
    switch (f.type) {
        case 'N':
            // Decimals decide first: length 8 with 2 decimals gives 'N'. Without decimals, length
            // 4 gives 'I' and length 5 gives 'L'. The stored length is the type's own, while the
            // table's length and decimals shape the mask.
            r->type = f.dec != 0 ? 'N' : f.len <= 4 ? 'I' : 'L';
            fld_set(r->lentext, type_size(r->type));
            fld_default_mask(r, f.len, f.dec);
            return vet_element(r, import_path) ? 1 : -1;
        case 'C': r->type = 'A'; break;
        case 'D': r->type = 'T'; break;
        case 'L': r->type = 'C'; break;
        case 'M': r->type = 'E'; break;
        default: r->type = 'A'; break;
    }
    // Only 'C' and 'L' fields carry a length of their own, and 'L' is fixed at 1 whatever the
    // table says. The rest take the length and mask of their type.
    if (f.type == 'C' || f.type == 'L') {
        const long len = f.type == 'L' ? 1 : f.len;
        set_length(r, len);
        cut_mask(r, len);
    } else {
        fld_set(r->lentext, type_size(r->type));
        fld_set(r->mask, type_mask(r->type));
    }
    return vet_element(r, import_path) ? 1 : -1;
}

// The description names the tables the element was read from. When that leaves the existing
// element's description as it was, the element is the one already there: nothing is written.
import_action dbf_post(fldrec* r, const fldrec* existing, import_action action) {
    const bool add = action == IMPORT_ADD;
    std::string d = add ? "DBF: " : std::string(existing->desc).substr(0, DESC_W);
    // Below 20 characters there is room for a separator and an 8-character name: 19 + 2 + 8 is 29,
    // within the 30 allowed. So "DBF: parts" becomes "DBF: parts, stock" after a second table, and
    // a fuller description is left alone.
    if (d.find(import_name) == std::string::npos && d.size() < 20) {
        if (!add) d += ", ";
        d += import_name;
    }
    set_cut(r->desc, d, DESC_W);
    if (std::strstr(r->desc, DBF_MARK) && std::strcmp(r->desc, existing->desc) == 0)
        return IMPORT_SAME;
    return action;
}

int tpl_elem(fldrec* r) {
    if (isrc.at < 0 || isrc.at >= static_cast<int>(isrc.tpl.size())) return 0;
    // The record has fixed places: name at 0 (10 bytes), description at 10 (32), type at 42,
    // length text at 43 (13), and two bytes at 56 and 57 for the mask. text holds the longest
    // part, 32 characters, and its null, and is used again for each part.
    const uint8_t* raw = isrc.tpl[static_cast<size_t>(isrc.at)].raw;
    char text[33];
    fld_set(r->name, lower_text(copy_max(text, raw, NAME_W)).c_str());
    fld_set(r->desc, copy_max(text, raw + 10, 32));
    r->type = static_cast<char>(raw[42]);
    // 'E' is handled before the class test, so that it takes the length and mask of its type and
    // not the length text of the record.
    if (r->type == 'E') {
        fld_set(r->lentext, type_size('E'));
        fld_set(r->mask, type_mask('E'));
    } else if (type_class(r->type) != 'A') {
        fld_set(r->lentext, type_size(r->type));
        if (raw[56] != 0)
            fld_default_mask(r, raw[56], raw[57]);
        else
            fld_set(r->mask, type_mask(r->type));
    } else {
        const long len = lead_num(copy_max(text, raw + 43, 13));
        set_length(r, len);
        if (len < MASK_W)
            cut_mask(r, len);
        else
            fld_set(r->mask, type_mask(r->type));
    }
    return vet_element(r, import_path) ? 1 : -1;
}

int asc_elem(fldrec* r) {
    if (isrc.at < 0 || isrc.at >= static_cast<int>(isrc.asc.size())) return 0;
    const std::string& line = isrc.asc[static_cast<size_t>(isrc.at)];
    const int number = isrc.at + 1;
    // An overlong line is skipped without being parsed, so there is no element name to report and
    // the message gives the line number instead.
    if (line.size() > ASC_LINE_MAX) {
        if (first_report())
            report_error("Line %d of %s is skipped:\nit is longer than %zu characters", number,
                         import_path, ASC_LINE_MAX);
        return -1;
    }
    asc_fields a;
    // A line that cannot be parsed returns 0 and not -1, so it ends the import and later lines are
    // not read.
    if (!parse_asc_line(line, a)) return 0;
    fld_set(r->name, a.name.c_str());
    // Only the description is cut here. Length and mask are passed on whole, so that vet_element
    // sees their real size and can refuse them.
    set_cut(r->desc, a.desc, DESC_W);
    r->type = a.type;
    fld_set(r->lentext, a.lentext.c_str());
    fld_set(r->mask, a.mask.c_str());
    char source[40];
    std::snprintf(source, sizeof source, "line %d of %s", number, import_path);
    return vet_element(r, source) ? 1 : -1;
}

int paradox_elem(fldrec* r) {
    const auto& fields = isrc.paradox.fields;
    if (isrc.at < 0 || isrc.at >= static_cast<int>(fields.size())) return 0;
    const px_field& f = fields[static_cast<size_t>(isrc.at)];
    const std::string desc = lower_text(f.name);
    fld_set(r->name, paradox_name(f).c_str());
    set_cut(r->desc, desc, DESC_W);
    static const struct {
        uint8_t px;
        char type;
    } types[] = {{1, 'A'}, {2, 'T'}, {3, 'I'}, {5, 'N'}, {6, 'N'}};
    // 'A' stands for every type code missing from the table; code 3 gives 'I', codes 5 and 6 both
    // give 'N'.
    r->type = 'A';
    for (const auto& t : types)
        if (t.px == f.type) r->type = t.type;
    if (type_class(r->type) != 'A') {
        fld_set(r->lentext, type_size(r->type));
        fld_set(r->mask, type_mask(r->type));
    } else {
        set_length(r, f.size);
        if (f.size < MASK_W)
            cut_mask(r, f.size);
        else
            fld_set(r->mask, type_mask(r->type));
    }
    return vet_element(r, import_path) ? 1 : -1;
}

// el_nextsrc hands over a record that must be freed here once copied. Its id belongs to the source
// file and is cleared, as it could match an unrelated element here.
int elt_elem(fldrec* r) {
    auto* e = static_cast<fldrec*>(el_nextsrc());
    if (!e) return 0;
    fld_copy(r, e);
    fld_free(e);
    r->ids[0] = 0;
    return vet_element(r, import_path) ? 1 : -1;
}

}  // namespace korva
