// C header generation. The field list is read once into a small table of derived values (length,
// row number, character field) and each section walks that table; the type letters' C forms
// come from one table.
#include "recordsmith/cgen.h"

#include <cstring>
#include <string>

#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/types.h"
#include "recordsmith/keys.h"
#include "recordsmith/srcwrite.h"

namespace korva {

namespace {

// The C form of each type letter: the member's type word, the type part of its descriptor row
// (with the length where the row carries one) and whether the member is a character array.
struct ctype {
    char letter;
    const char* word;
    // Used as a format with the field length as its argument; the rows without a %4d simply leave
    // that argument unread.
    const char* part;
    bool sized;  // part takes the length
    bool chr;    // character field: an array of its length
};

// The descriptor parts are padded to one common width, so the columns of the generated table line
// up for lengths of up to four digits.
const ctype ctypes[] = {
    {'A', "char", "CHRTYP,           %4d, ", true, true},
    {'B', "char", "CHRTYP,           %4d, ", true, true},
    {'C', "char", "CHRTYP,           %4d, ", true, true},
    {'P', "char", "CHRTYP,           %4d, ", true, true},
    {'E', "char", "MEMTYP,           %4d, ", true, true},
    {'T', "char", "DATTYP,           %4d, ", true, true},
    {'Y', "unsigned long", "DATTYP, sizeof(long),   ", false, false},
    {'I', "short", "INTTYP, sizeof(short),  ", false, false},
    {'L', "long", "LNGTYP, sizeof(long),   ", false, false},
    {'D', "double", "DBLTYP, sizeof(double), ", false, false},
    {'M', "double", "DBLTYP, sizeof(double), ", false, false},
    {'N', "double", "DBLTYP, sizeof(double), ", false, false},
    {'R', "float", "FLTTYP, sizeof(float),  ", false, false},
};

// The letter must match exactly, case included. Null means the letter has no C form;
// header_problem turns that into a message before a file is opened, and the section writers skip
// such a field.
const ctype* ctype_of(char letter) {
    for (const ctype& t : ctypes)
        if (t.letter == letter) return &t;
    return nullptr;
}

std::string cut(const char* s, size_t n) { return std::string(s ? s : "", len_max(s, n)); }

// One field of the record structure with what the sections derive from it.
struct genfld {
    // Borrowed from the field list, not owned: the records must stay loaded for as long as the
    // derived table is in use.
    const fldrec* r;
    std::string name;  // first 10 characters
    int len;           // 1024 for a memo, else the leading number of the length text
    int occ;           // at least 1
    int row;           // first row in the field descriptor table
    const ctype* ct;
};

// fields holds the plain fields only, while keys holds both the plain fields that are keys
// themselves and the segmented keys. rows counts occurrences, so it can exceed the number of
// fields.
struct table {
    std::string name;  // lower case
    std::string upper;
    std::vector<genfld> fields;
    std::vector<const fldrec*> keys;
    int rows = 0;
};

// Relies on the order header_items gives: plain fields come first, so the first segmented key ends
// the field loop. Each field starts at the row total so far; occurrences of 1, 3 and 1 give
// starting rows 0, 1 and 4, and 5 rows in all.
table make_table(const char* name, const std::vector<const fldrec*>& items) {
    table t;
    t.name = name;
    t.upper = name;
    for (char& c : t.upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const fldrec* r : items) {
        if (is_segkey(r)) break;
        genfld f{r, cut(r->name, 10), r->type == 'E' ? 1024 : static_cast<int>(lead_num(r->lentext)),
                 r->occ > 1 ? r->occ : 1, t.rows, ctype_of(r->type)};
        t.rows += f.occ;
        t.fields.push_back(f);
    }
    // Walks the whole list again, since keys can be plain fields as well as segmented keys; key
    // type N marks a record that is not a key. The order here fixes the key numbers used in the
    // sections below.
    for (const fldrec* r : items)
        if (r->keytype != 'N') t.keys.push_back(r);
    return t;
}

// Finds the field a key segment refers to: a segment stores the field's id, which the field itself
// keeps in ids[0]. The pointer returned points into t.fields.
const genfld* field_of_id(const table& t, int32_t id) {
    for (const genfld& f : t.fields)
        if (f.r->ids[0] == id) return &f;
    return nullptr;
}

// Compares addresses, not names, so the key must be the same list record the table was made from.
const genfld* field_of_rec(const table& t, const fldrec* r) {
    for (const genfld& f : t.fields)
        if (f.r == r) return &f;
    return nullptr;
}

// fmt must hold exactly one %s. Text beyond 159 characters is cut off.
void comment(const char* fmt, const std::string& arg) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, arg.c_str());
    src_comment(1, 0, text, nullptr);
}

void record_layout(const table& t) {
    src_eol();
    comment("Record Layout for %s file", t.name);
    src_eol();
    src_line(0, 0, "struct %s_def", t.name.c_str());
    src_line(0, 0, "{");
    for (const genfld& f : t.fields) {
        if (!f.ct) continue;
        char decl[64];
        // n follows the length of the declaration and is the write position for the next piece.
        // The type column takes 14 characters, the name at most 10 and the two brackets at most
        // 25, so decl cannot overflow. Three occurrences of a 20-character field end in [3][20].
        int n = std::snprintf(decl, sizeof decl, "%-14s%s", f.ct->word, f.name.c_str());
        if (f.occ > 1) n += std::snprintf(decl + n, sizeof decl - n, "[%d]", f.occ);
        if (f.ct->chr) n += std::snprintf(decl + n, sizeof decl - n, "[%d]", f.len);
        src_line(3, -1, "%s;", decl);
        const std::string desc = cut(f.r->desc, 30);
        if (!desc.empty()) {
            // Pads so that the descriptions start in one column: a declaration of 22 characters
            // gets 10 spaces, one of 32 gets none. Longer ones get a fixed 25.
            const int fill = n > 32 ? 25 : 32 - n;
            src_line(3, -1, "%*s   /* %s */", fill, "", c_comment_text(desc.c_str()).c_str());
        }
        src_eol();
    }
    src_line(0, 3, "}");
}

// Writes one row per occurrence, in the same order in which make_table numbered them, so
// genfld::row is a valid index into the generated array. The first column is the name, or the
// description when gen_opts[9] is set.
void field_table(const table& t) {
    src_eol();
    comment("Field information for %s", t.name);
    src_eol();
    src_line(0, 0, "struct fldinfx %s_fld[] =", t.name.c_str());
    src_line(0, 0, "{");
    const bool by_desc = gen_opts[9] != 0;
    for (const genfld& f : t.fields) {
        if (!f.ct) continue;
        const std::string text = by_desc ? cut(f.r->desc, 30) : f.name;
        for (int j = 0; j < f.occ; ++j) {
            std::string row = text;
            // Later occurrences keep 8 characters of the text and add their number through a
            // two-digit picture, so they stay within 10 characters. The first occurrence keeps its
            // text unchanged.
            if (j > 0) row = cut(text.c_str(), 8) + pic_int(static_cast<int16_t>(j), "99");
            // Makes up for texts shorter than 10 characters so that the type column lines up: 4
            // characters give a fill of 6. Descriptions may be longer and get none.
            const int fill = row.size() > 10 ? 10 : 10 - static_cast<int>(row.size());
            src_line(3, -1, "{ \"%s\", ", c_string_text(row.c_str()).c_str());
            src_line(3 + fill, -1, f.ct->part, f.len);
            src_line(3, 0, "0,   \"%s\" },", c_string_text(f.r->mask).c_str());
        }
    }
    src_line(3, 0, "{  NULL,           0,                   0,    0,    NULL }");
    src_line(0, 2, "}");
    // The closing NULL row is not counted.
    src_line(0, 0, "#define FLDS_%s %d", t.upper.c_str(), t.rows);
    src_eol();
    src_eol();
}

// The five lengths and field numbers of a key row.
void key_segments(const table& t, const fldrec* k, int lens[5], int flds[5]) {
    for (int s = 0; s < 5; ++s) lens[s] = flds[s] = 0;
    if (!is_segkey(k)) {
        if (const genfld* f = field_of_rec(t, k)) {
            lens[0] = f->len;
            flds[0] = f->row;
        }
        return;
    }
    for (int s = 0; s < 5; ++s) {
        if (k->ids[s] == 0) continue;
        const genfld* f = field_of_id(t, k->ids[s]);
        if (!f) continue;
        flds[s] = f->row;
        // Only fields of type class A can be covered in part, so they take the length stored in
        // the key; the others count with their full length. A 30-character field with a key length
        // of 10 gives 10.
        lens[s] = type_class(f->r->type) == 'A' ? k->lengths[s] : f->len;
    }
}

void key_table(const table& t) {
    src_eol();
    comment("Key information for %s", t.name);
    src_eol();
    src_line(0, 0, "struct keyinfo %s_key[] =", t.name.c_str());
    src_line(0, 0, "{");
    int first_unique = 0;
    int k = 0;
    for (const fldrec* key : t.keys) {
        ++k;
        // Key numbers are 1-based here, so 0 can stand for no unique key: key types D, U, U give
        // 2.
        if (key->keytype == 'U' && first_unique == 0) first_unique = k;
        int l[5], f[5];
        key_segments(t, key, l, f);
        // A plain key field has segment count '0' but is written as a key of one segment.
        const char segs = key->segs > '0' ? key->segs : '1';
        src_line(3, 0,
                 "{ %c, %s,  0, 0, 0, 0, 0,  %3d, %3d, %3d, %3d, %3d,  %3d, %3d, %3d, %3d, %3d },",
                 segs, key->keytype == 'D' ? "DUP" : "UNQ", l[0], l[1], l[2], l[3], l[4], f[0],
                 f[1], f[2], f[3], f[4]);
    }
    src_line(3, 0,
             "{ -1,  0,  0, 0, 0, 0, 0,    0,   0,   0,   0,   0,    0,   0,   0,   0,   0 }");
    src_line(0, 2, "}");
    src_line(0, 0, "#define KEYS_%s %d", t.upper.c_str(), static_cast<int>(t.keys.size()));
    src_eol();
    src_line(0, 0, "#define KEY_UNQ_%s %d", t.upper.c_str(), first_unique);
    src_eol();
    src_eol();
}

// Follows the order of key_table, so an index into one generated array fits the other, and a NULL
// ends the list.
void key_descriptions(const table& t) {
    src_eol();
    comment("Key selection array for %s file", t.name);
    src_eol();
    src_line(0, 0, "char *%s_keydesc[] =", t.name.c_str());
    src_line(0, 0, "{");
    for (const fldrec* key : t.keys)
        src_line(3, 0, "\"%s\",", c_string_text(cut(key->desc, 30).c_str()).c_str());
    src_line(3, 0, "NULL");
    src_line(0, 3, "}");
}

void prototypes(const table& t) {
    src_eol();
    comment("Setup functions for table %s", t.name);
    src_eol();
    const char* n = t.name.c_str();
    // Option 0 writes prototypes with a named parameter, 1 with the type alone and 2 with empty
    // parentheses; other values write none.
    switch (gen_opts[0]) {
        case 0:
            src_line(0, 1, "void %s_fldoffset(struct %s_def *tmprec)", n, n);
            src_line(0, 1, "void %s_keyoffset(struct %s_def *tmprec)", n, n);
            break;
        case 1:
            src_line(0, 1, "void %s_fldoffset(struct %s_def *)", n, n);
            src_line(0, 1, "void %s_keyoffset(struct %s_def *)", n, n);
            break;
        case 2:
            src_line(0, 1, "void %s_fldoffset()", n);
            src_line(0, 1, "void %s_keyoffset()", n);
            break;
        default:
            break;
    }
    src_eol();
    src_eol();
}

// Opens an old-style C definition, with the parameter's type on its own line; function_end closes
// it.
void function_head(const table& t, const char* what) {
    src_line(0, 0, "void %s_%s(tmprec)", t.name.c_str(), what);
    src_line(0, 0, "struct %s_def *tmprec;", t.name.c_str());
    src_line(0, 0, "{");
}

void function_end() {
    src_line(0, 0, "}");
    src_eol();
    src_eol();
}

// Generates the function that fills in each field's offset at run time, leaving the layout to the
// C compiler. The three calls build one line, such as stock_fld[4].fldstart = (int) ((char
// *)&tmprec->qty[1] - (char *)tmprec); where character arrays need no address operator because
// they already decay to a pointer.
void field_offsets(const table& t) {
    function_head(t, "fldoffset");
    for (const genfld& f : t.fields) {
        if (!f.ct) continue;
        for (int j = 0; j < f.occ; ++j) {
            src_line(3, -1, "%s_fld[%d].fldstart = (int) (%s", t.name.c_str(), f.row + j,
                     f.ct->chr ? "" : "(char *)&");
            if (f.occ == 1)
                src_line(0, -1, "tmprec->%s ", f.name.c_str());
            else
                src_line(0, -1, "tmprec->%s[%d] ", f.name.c_str(), j);
            src_line(0, 0, "- (char *)tmprec);");
        }
    }
    function_end();
}

// k advances for each key, even when a segment is skipped, so it keeps matching the rows written
// by key_table. The segment digit is turned into a number and the loop stops at five, the size of
// the arrays.
void key_offsets(const table& t) {
    function_head(t, "keyoffset");
    int k = 0;
    for (const fldrec* key : t.keys) {
        const bool seg = is_segkey(key);
        const int nsegs = seg ? key->segs - '0' : 1;
        for (int s = 0; s < nsegs && s < 5; ++s) {
            const genfld* f = seg ? field_of_id(t, key->ids[s]) : field_of_rec(t, key);
            if (!f || !f->ct) continue;
            // An array field's first occurrence is the part a key can cover.
            const std::string member = f->occ > 1 ? f->name + "[0]" : f->name;
            src_line(3, -1, "%s_key[%d].segstart[%d] = (int) (%stmprec->%s - (char *)tmprec)",
                     t.name.c_str(), k, s, f->ct->chr ? "" : "(char *)&", member.c_str());
            // A segment may begin inside its field: a start of 3 adds + 3 to the offset. A plain
            // key field covers its field from the beginning.
            const int start = seg ? key->starts[s] : 0;
            if (start > 0)
                src_line(0, 0, " + %d;", start);
            else
                src_line(0, 0, ";");
        }
        ++k;
    }
    function_end();
}

// Compares with ASCII ranges, independent of the locale. Empty text and a leading digit are
// refused: ND_2 passes, 2ND does not.
bool is_ident(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

}  // namespace

std::vector<const fldrec*> header_items() {
    std::vector<const fldrec*> items;
    // The list walk works on the current slot, so that is switched to slot 1 and put back
    // afterwards for the caller.
    const int16_t saved = lst_current;
    lst_current = 1;
    for (void* p = lst_first_shown(); p; p = lst_next_shown()) {
        const auto* r = static_cast<const fldrec*>(p);
        // A segmented key whose field is gone would make the program read a field the record
        // does not have: it is left out (gen_header tells the user which key lost a segment).
        if (!r->mark && segkey_lost_segment(r) < 0) items.push_back(r);
    }
    lst_current = saved;
    // A stable insertion by segment count: the order a save gives the list.
    std::vector<const fldrec*> sorted;
    for (char segs = '0'; segs <= '5'; ++segs)
        for (const fldrec* r : items)
            if ((r->segs < '0' ? '0' : r->segs > '5' ? '5' : r->segs) == segs) sorted.push_back(r);
    return sorted;
}

// Checks the plain fields only, since segmented keys add no member to the structure. For each
// field the type is tested before the name, and the first problem found is returned.
std::string header_problem(const char* name, const std::vector<const fldrec*>& items) {
    char msg[160];
    if (!is_ident(name ? name : "")) {
        std::snprintf(msg, sizeof msg, "Table name %s is not a C identifier:\nC header not generated",
                      name ? name : "");
        return msg;
    }
    for (const fldrec* r : items) {
        if (is_segkey(r)) break;
        const std::string n = cut(r->name, 10);
        if (!ctype_of(r->type)) {
            std::snprintf(msg, sizeof msg,
                          "Element %s has type '%c', which has no C type:\nC header not generated",
                          n.c_str(), r->type);
            return msg;
        }
        if (!is_ident(n)) {
            std::snprintf(msg, sizeof msg,
                          "Element name %s is not a C identifier:\nC header not generated", n.c_str());
            return msg;
        }
    }
    return {};
}

// The source writer keeps the stream from src_begin to src_end, so the sections need not pass it
// on. The structure goes first because the functions further down use it.
void write_header(dos_stream* out, const char* name, const std::vector<const fldrec*>& items) {
    const table t = make_table(name, items);
    src_begin(out);
    comment("Structures and setup functions for table %s", t.upper);
    src_eol();
    record_layout(t);
    field_table(t);
    key_table(t);
    key_descriptions(t);
    prototypes(t);
    field_offsets(t);
    key_offsets(t);
    src_end();
}

namespace {

// A header save that failed: its temporary removed, the reason (taken before the removal's own
// calls) shown; 0.
int header_not_written(const char* name, dos_save* s) {
    const std::string reason = dos_error_reason();
    dos_save_abort(s);
    report_error("Header file %s.th was not written:\n%s", name, reason.c_str());
    return 0;
}

}  // namespace

int gen_header_begin(char* name, dos_save* s) {
    s->temp.clear();
    // The caller's own buffer is changed, and stays lower case even when the header is then
    // refused.
    lower_str(name);
    const std::vector<const fldrec*> items = header_items();
    const std::string problem = header_problem(name, items);
    if (!problem.empty()) {
        report_error("%s", problem.c_str());
        return 0;
    }
    // The header is written into a temporary beside the old one and put in its place whole, so
    // a failed write never leaves half a header behind and a reader never sees one.
    const std::string file = dir_file((std::string(name) + ".th").c_str(), DIR_SOURCE);
    const std::string stale = dir_file((std::string(name) + ".th$").c_str(), DIR_SOURCE);
    if (dos_exists(stale.c_str())) dos_unlink(stale.c_str());
    dos_stream* out = nullptr;
    if (dos_save_begin(file.c_str(), s) == 0) out = dos_fopen(s->temp.c_str(), "wb");
    if (out) {
        report_lost_segments();
        write_header(out, name, items);
    }
    // A stream that could not be opened and a failed close end the same way. The close is tested
    // because buffered output may reach the disk only then.
    if (!out || dos_fclose(out) != 0) return header_not_written(name, s);
    return 1;
}

int gen_header(char* name) {
    dos_save s;
    if (!gen_header_begin(name, &s)) return 0;
    if (dos_save_commit(&s) != 0) return header_not_written(name, &s);
    return 1;
}

}  // namespace korva
