// Table definition import. The element list (slot 0) is current only for look-ups and for the
// element import; the field list (slot 1) is current everywhere else. Every kind reads its file
// whole through the element module's readers before anything is matched, so a damaged file is
// refused with a message and adds nothing.
#include "recordsmith/tblimport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "fieldsmith/elements/dbf.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/elements/import.h"
#include "fieldsmith/elements/readers.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "platform/dosfile.h"
#include "records/tblrec.h"
#include "records/types.h"
#include "recordsmith/actions.h"
#include "recordsmith/dbfexport.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/keys.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "screen/boxes.h"
#include "screen/frames.h"
#include "screen/picture.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

int16_t import_kind = TBL_NONE;
// Set once an element import has run, which silences the "differs" question for the remaining
// entries; missing elements are still asked about. The loops that ask clear it before they start.
int16_t ask_differs = 0;

namespace {

constexpr const char* NOT_FOUND = "Field %s not found\nin Element File %s\nOK to Import ?";
constexpr const char* DIFFERS = "Field %s differs\nin Element File %s\nOK to reImport ?";

using field_reader = void (*)(fldrec* work);
using field_check = bool (*)(const fldrec* element);  // true when the element is the same
using import_finish = void (*)();

long len_of(const fldrec* r) { return lead_num(r->lentext); }

// Names compared in their first n characters without regard to case.
bool same_name(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        // Both names ended together before n characters, so they are equal and nothing past the
        // terminator is read.
        if (!x) return true;
    }
    return true;
}

// Whether a live plain field of the field list has the element id.
bool field_with_id(int32_t id) {
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    // Walks the nodes directly instead of using lst_first and lst_next, so a look-up does not step
    // through the list with its own cursor.
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (r && !r->mark && !n->hide && r->segs <= '0' && r->ids[0] == id) return true;
    }
    return false;
}

// The live field of that name in the field list (first 10 characters, any case), or null.
fldrec* field_named(const std::string& name) {
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        // A segs above '0' means a segmented key, which must not be taken for a field of the same
        // name.
        if (!r || r->mark || n->hide || r->segs > '0') continue;
        if (same_name(r->name, name.c_str(), 10)) return r;
    }
    return nullptr;
}

fldrec* first_field() {
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (r && !r->mark && !n->hide && r->segs <= '0') return r;
    }
    return nullptr;
}

// Marks the table as changed only when a value really differs, so importing the same keys again
// does not by itself call for a save.
void set_key(fldrec* f, char keytype, char keyflag) {
    if (f->keytype != keytype || f->keyflag != keyflag) tbl_changed = 1;
    f->keytype = keytype;
    f->keyflag = keyflag;
}

// Stands in as the list's add function while import_field runs, so that addnew_lst gets a new
// table record from here.
void* new_table_field(int16_t, void*) { return fld_make(FLD_TABLE); }

// The import loop of the record-file kinds.
void import_fields(int count, bool check_flag, field_reader reader, field_check same,
                   import_finish finish) {
    // One work record serves the whole loop and is reset for each entry, so nothing carries over
    // from the field before.
    fldrec* work = fld_new();
    ask_differs = 0;
    bool go_on = true;
    for (int i = 0; i < count && go_on; ++i) {
        fld_reset(work);
        isrc.at = i;
        reader(work);
        bool found = true;
        if (check_flag && same) {
            if (!find_element(work)) {
                // A zero answer ends the whole import, not just this entry. After a successful
                // element import the look-up is repeated, because the element may still be
                // missing.
                go_on = ask_element(work, count, NOT_FOUND) != 0;
                found = go_on && find_element(work);
            } else if (!same(work) && !ask_differs) {
                go_on = ask_element(work, count, DIFFERS) != 0;
                found = go_on && find_element(work);
            }
        }
        if (!go_on) break;
        // The element import moves the readers on; this entry is read again.
        isrc.at = i;
        use_lst(FIELD_SLOT);
        // A field whose element is still missing (skipped or left out by the element import)
        // cannot be a field of the table.
        if (found && work->ids[0] > 0 && fld_check_add(work) == 0) import_field(work);
    }
    fld_free(work);
    // Runs after the loop because the key readers look fields up by name in the finished list. It
    // is skipped when the import was broken off; fields added until then stay.
    if (go_on && finish) finish();
    show_fields();
    show_counts();
}

// dBASE: the field name of the descriptor.
void dbf_reader(fldrec* work) {
    fld_set(work->name, lower_text(isrc.dbf[static_cast<size_t>(isrc.at)].name).c_str());
}

// Decides whether an element still matches the dBASE descriptor at isrc.at. A false result leads
// to the offer to import it again.
bool dbf_same(const fldrec* e) {
    const dbf_field& f = isrc.dbf[static_cast<size_t>(isrc.at)];
    const char cls = type_class(e->type);
    switch (f.type) {
        case 'C': return cls == 'A' && len_of(e) == f.len;
        case 'D': return e->type == 'T' && len_of(e) == 6;
        case 'L': return cls == 'A' && len_of(e) == 1;
        case 'M': return e->type == 'E' && std::strncmp(e->lentext, "1K", 2) == 0;
        case 'N':
            // Whole numbers of up to four digits may be an 'I' or an 'L' element; from five digits
            // on only 'L' matches. A length of 4 thus accepts both, a length of 5 refuses 'I'.
            if (e->type == 'I' || e->type == 'L')
                return f.dec == 0 && mask_digits(e->mask) == f.len && (f.len < 5 || e->type == 'L');
            if (e->type == 'N' || e->type == 'D' || e->type == 'R')
                return mask_digits(e->mask) == f.len && mask_decimals(e->mask) == f.dec;
            return false;
        default: return false;
    }
}

// Template: the record's name.
void tpl_reader(fldrec* work) {
    char text[11];
    copy_max(text, isrc.tpl[static_cast<size_t>(isrc.at)].raw, 10);
    fld_set(work->name, lower_text(text).c_str());
}

bool tpl_same(const fldrec* e) {
    const uint8_t* raw = isrc.tpl[static_cast<size_t>(isrc.at)].raw;
    if (e->type != static_cast<char>(raw[42])) return false;
    // When either count byte is set, digits and decimals decide and the length text is not looked
    // at. With 7 and 2 here, the mask must have seven digits and two decimals. With both zero, the
    // length is read from the text at offset 43.
    if (raw[56] != 0 || raw[57] != 0)
        return mask_digits(e->mask) == raw[56] && mask_decimals(e->mask) == raw[57];
    char text[14];
    return len_of(e) == lead_num(copy_max(text, raw + 43, 13));
}

// The key markers of a template: 'P' at offset 40 makes a unique key; 'A' there takes the key
// type from offset 41.
void tpl_keys() {
    for (const tpl_rec& t : isrc.tpl) {
        char text[11];
        fldrec* f = field_named(copy_max(text, t.raw, 10));
        if (!f) continue;
        // Starts from 'N' for each template record, so a field without a marker, or with a refused
        // key letter, loses any key type it had in the table.
        char keytype = 'N';
        if (t.raw[40] == 'P') {
            keytype = 'U';
        } else if (t.raw[40] == 'A') {
            const char k = static_cast<char>(t.raw[41]);
            if (k == 'N' || k == 'U' || k == 'D')
                keytype = k;
            else
                report_error("Template %s gives field %s the key type %c:\nit is not N, U or D",
                             import_path, f->name, k ? k : ' ');
        }
        set_key(f, keytype, 'A');
    }
}

// Masks are compared by their digits and decimals only, so two masks that differ in other
// characters still count as the same.
bool ascii_same(const fldrec* a, const fldrec* b) {
    return a->type == b->type && len_of(a) == len_of(b) &&
           mask_digits(a->mask) == mask_digits(b->mask) &&
           mask_decimals(a->mask) == mask_decimals(b->mask);
}

struct px_expect {
    char type;
    long len;
};
// Gives the element type and length that a Paradox field should have. The fixed types ignore the
// size in the file; every type not listed is taken as alphanumeric with that size.
px_expect paradox_expect(const px_field& f) {
    switch (f.type) {
        case 2: return {'T', 6};
        case 3: return {'I', 2};
        case 5:
        case 6: return {'N', 8};
        default: return {'A', f.size};
    }
}

void import_dbf_table() {
    const int n = choose_dbf();
    if (n > 0) import_fields(n, true, dbf_reader, dbf_same, read_ndx_keys);
}

void import_tpl_table() {
    const int n = choose_tpl();
    if (n > 0) import_fields(n, true, tpl_reader, tpl_same, tpl_keys);
}

// Another table of the same element file: its fields, key types and segmented keys.
void import_table_file() {
    set_import_pattern(IMP_ELT);
    std::strcpy(import_pattern, "*.tbl");
    if (!choose_import(0, import_name, import_path)) return;
    std::vector<uint8_t> b;
    std::string err;
    if (!read_import_file(import_file().c_str(), import_path, b, err)) {
        report_error("%s", err.c_str());
        return;
    }
    tblhdr h{};
    if (b.size() >= TBLREC_LEN) get_tblhdr(b.data(), &h);
    // The header takes one record, so a file of three records holds two fields. The size test
    // keeps the unsigned subtraction from wrapping round on a file too short for a header.
    const size_t held = b.size() >= TBLREC_LEN ? b.size() / TBLREC_LEN - 1 : 0;
    if (b.size() >= TBLREC_LEN && h.nfields == 0) {
        report_error("File %s does not contain any fields", import_path);
        return;
    }
    // Once this has passed, each record the loop below reads lies wholly inside the buffer.
    if (b.size() < TBLREC_LEN || h.nfields > held) {
        report_error("Table file %s is damaged:\nit holds fewer records than its header counts",
                     import_path);
        return;
    }
    // Fields and segments are carried over by element id, and an id has a meaning only within its
    // own element file.
    if (std::strcmp(h.eltfile, tbl_hdr.eltfile) != 0) {
        report_error("Different Element Files for\ntables %s and %s", tbl_path, import_path);
        return;
    }
    // The element file stays open through the loop because reload_field reads from it; it is
    // closed after the last record.
    if (!open_elements(0, 0)) return;
    fldrec* work = fld_new();
    for (size_t i = 1; i <= h.nfields; ++i) {
        fld_reset(work);
        get_tblfld(b.data() + i * TBLREC_LEN, work);
        use_lst(FIELD_SLOT);
        if (work->segs <= '0') {
            // The name is emptied first, so that a name still empty after the reload shows that no
            // element was found.
            fld_set(work->name, "");
            reload_field(work);
            if (!work->name[0]) continue;  // its element is gone from the element file
            if (fld_check_add(work) == 0) {
                // Passing false keeps the key type and flag read from the other table, which
                // import_field would otherwise reset.
                import_field(work, false);
            } else if (fldrec* f = field_named(work->name)) {
                // The same field in both tables: differing key types make it a duplicate key.
                set_key(f, f->keytype != work->keytype ? 'D' : f->keytype,
                        f->keyflag != work->keyflag ? 'A' : f->keyflag);
            }
            continue;
        }
        const int nsegs = work->segs - '0';
        // The count is checked before the ids are read, which keeps the index inside the arrays. A
        // key is taken only if each of its fields is already in the list, so plain fields must
        // come before the keys that use them, as order_fields arranges them on a save.
        bool whole = nsegs <= MAX_SEGS;
        for (int s = 0; s < nsegs && whole; ++s) whole = field_with_id(work->ids[s]);
        if (!whole) continue;
        const char type = element_type(work->ids[0]);
        if (fldrec* key = add_imported_segkey(work->ids, work->starts, work->lengths, nsegs,
                                              work->keytype, work->keyflag)) {
            // add_imported_segkey sets type 'A'; here the type of the first segment's element
            // replaces it.
            key->type = type;
            key->seq = work->seq;
            key->occ = work->occ;
        }
    }
    fld_free(work);
    el_close();
    show_fields();
    show_counts();
}

void import_asc_table() {
    if (choose_asc() <= 0) return;
    ask_differs = 0;
    const int lines = static_cast<int>(isrc.asc.size());
    for (int i = 0; i < lines; ++i) {
        isrc.at = i;
        // Two records are needed per line: a keeps the definition read from the text, b receives
        // the element found under that name.
        fldrec* a = fld_new();
        const int got = asc_elem(a);
        // Zero ends the import at this line, while a negative result skips only the line.
        if (got <= 0) {
            fld_free(a);
            if (got == 0) break;
            continue;
        }
        fldrec* b = fld_new();
        fld_set(b->name, a->name);
        bool go_on = true, found = true;
        if (!find_element(b)) {
            go_on = ask_element(b, 0, NOT_FOUND) != 0;
            found = go_on && find_element(b);
        } else if (!ascii_same(a, b) && !ask_differs) {
            go_on = ask_element(b, 0, DIFFERS) != 0;
            found = go_on && find_element(b);
        }
        if (go_on && found) {
            // Only the id comes from the element; type, length and mask stay as the text line gave
            // them.
            a->ids[0] = b->ids[0];
            use_lst(FIELD_SLOT);
            if (fld_check_add(a) == 0) import_field(a);
        }
        // Both records are freed before the test that may leave the loop, so a refused question
        // leaks nothing.
        fld_free(a);
        fld_free(b);
        if (!go_on) break;
    }
    select_w(&main_handle);
    show_counts();
}

// One key field makes the first live plain field a unique key. More than one makes a single unique
// segmented key from that many leading plain fields, at full length and start 0. With a count of
// 3, the first three fields become its segments; counts above MAX_SEGS are cut to it.
void paradox_keys() {
    const int m = isrc.paradox.keys;
    if (m == 1) {
        if (fldrec* f = first_field()) set_key(f, 'U', 'A');
        return;
    }
    if (m < 2) return;
    const int want = m < MAX_SEGS ? m : MAX_SEGS;
    int32_t ids[MAX_SEGS] = {};
    uint16_t starts[MAX_SEGS] = {}, lengths[MAX_SEGS] = {};
    int got = 0;
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n && got < want; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (!r || r->mark || n->hide || r->segs > '0') continue;
        ids[got] = r->ids[0];
        lengths[got] = static_cast<uint16_t>(len_of(r));
        ++got;
    }
    // With too few live fields there is no key at all, rather than a shorter one that would be
    // unique over fewer fields.
    if (got < want) return;
    add_imported_segkey(ids, starts, lengths, want, 'U', 'A');
}

void import_paradox_table() {
    const int n = choose_paradox();
    if (n <= 0) return;
    ask_differs = 0;
    fldrec* work = fld_new();
    bool go_on = true;
    for (int k = 0; k < n && go_on; ++k) {
        fld_reset(work);
        isrc.at = k;
        const px_field& f = isrc.paradox.fields[static_cast<size_t>(k)];
        fld_set(work->name, paradox_name(f).c_str());
        bool found = true;
        if (!find_element(work)) {
            go_on = ask_element(work, n, NOT_FOUND) != 0;
            found = go_on && find_element(work);
        } else {
            // Reached only when the element was found, since work then holds the element's type
            // and length to compare.
            const px_expect e = paradox_expect(f);
            if (!(work->type == e.type && len_of(work) == e.len) && !ask_differs) {
                go_on = ask_element(work, n, DIFFERS) != 0;
                found = go_on && find_element(work);
            }
        }
        if (!go_on) break;
        use_lst(FIELD_SLOT);
        if (found && fld_check_add(work) == 0) import_field(work);
    }
    fld_free(work);
    // A refused question ends the loop with go_on at 0, and then no key is built from the
    // incomplete field list.
    if (go_on) paradox_keys();
    show_fields();
    show_counts();
}

}  // namespace

// Copies the whole element over r, so the caller gets its id, type, length and mask along with the
// name. When nothing is found r stays as it was. The field list is current on return in both
// cases.
int find_element(fldrec* r) {
    use_lst(ELEMENT_SLOT);
    fldrec* e = fld_find(r->name);
    if (e) fld_copy(r, e);
    use_lst(FIELD_SLOT);
    return e != nullptr;
}

// Returns 0 when the user declines or the element import fails, and the callers then stop. A 1
// says only that the import ran, not that r was found, which is why they look it up again.
int ask_element(fldrec* r, int count, const char* question) {
    if (!yes_no(0, question, r->name, elt_path)) return 0;
    if (!import_elements(count)) return 0;
    find_element(r);
    return 1;
}

// Imports elements from the file already held in isrc, then rebuilds the element list. import_kind
// must be set beforehand, as it selects the importer.
int import_elements(int count) {
    import_mode = 1;
    if (!open_elements(0, 0)) return 0;
    use_lst(ELEMENT_SLOT);
    uint16_t handle = 0;
    hcreat_w(22, 1, 3, scr_cols, &handle);
    frame_w(frame_style, 1);
    const char* wait = " Importing to Element File ... Please Wait ";
    puts_w(2, (scr_cols - static_cast<int>(std::strlen(wait))) / 2, 1, wait);
    refresh_w();
    switch (import_kind) {
        case TBL_DBF: import_dbf(count); break;
        case TBL_TPL: import_tpl(count); break;
        case TBL_ASC: import_asc(); break;
        case TBL_PARADOX: import_paradox(static_cast<int>(isrc.paradox.fields.size())); break;
        default: break;
    }
    el_close();
    if (find_w(&handle)) remove_w(&handle);
    // The list in memory does not yet show what was just imported. Reading it anew lets the next
    // find_element see the new elements; the result tells the caller whether that worked.
    const int rebuilt = open_elements(1, 1);
    ask_differs = 1;
    use_lst(FIELD_SLOT);
    return rebuilt;
}

void import_field(fldrec* r, bool plain) {
    select_w(&main_handle);
    use_lst(FIELD_SLOT);
    // The list's own add function is put back right after the call and before the null test, so a
    // failed add does not leave the import's function in place.
    const lst_editfn keep = lst_ctl.add_lst;
    lst_ctl.add_lst = new_table_field;
    auto* f = static_cast<fldrec*>(addnew_lst());
    lst_ctl.add_lst = keep;
    if (!f) return;
    fld_copy(f, r);
    // These come after the copy, which would otherwise overwrite them with the values of the
    // source record.
    f->seq = 0;
    f->occ = 1;
    f->mark = 0;
    if (plain) {
        f->keytype = 'N';
        f->keyflag = ' ';
        f->segs = '0';
    }
    // The element is now used by the table, for the picker.
    use_lst(ELEMENT_SLOT);
    if (fldrec* e = fld_find(f->name)) e->occ = 1;
    use_lst(FIELD_SLOT);
    paint_field(lst_row, f);
    tbl_changed = 1;
}

// Adds a segmented key unless the list already has one with the same segments. Returns null for a
// duplicate, for a segment count outside 1 to MAX_SEGS, for a total length of zero, or when no
// record could be added.
fldrec* add_imported_segkey(const int32_t* ids, const uint16_t* starts, const uint16_t* lengths,
                            int nsegs, char keytype, char keyflag) {
    if (nsegs < 1 || nsegs > MAX_SEGS) return nullptr;
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (!r || r->mark || n->hide || r->segs != '0' + nsegs) continue;
        bool same = true;
        // Order, starts and lengths must all agree, but the key type is not compared. The same
        // segments with another key type still count as a duplicate, and the existing key keeps
        // its type.
        for (int s = 0; s < nsegs && same; ++s)
            same = r->ids[s] == ids[s] && r->starts[s] == starts[s] && r->lengths[s] == lengths[s];
        if (same) return nullptr;
    }
    int total = 0;
    for (int s = 0; s < nsegs; ++s) total += lengths[s];
    if (total <= 0) return nullptr;
    select_w(&main_handle);
    fldrec* key = add_segkey();
    if (!key) return nullptr;
    // Unused places are zeroed as well, since a walk over the segments, such as the one in the
    // table document, ends at the first zero id.
    for (int s = 0; s < MAX_SEGS; ++s) {
        key->ids[s] = s < nsegs ? ids[s] : 0;
        key->starts[s] = s < nsegs ? starts[s] : 0;
        key->lengths[s] = s < nsegs ? lengths[s] : 0;
    }
    key->segs = static_cast<char>('0' + nsegs);
    key->keytype = keytype;
    key->keyflag = keyflag;
    key->type = 'A';
    key->mark = 0;
    // The key's length is the sum of its segments: lengths 10, 4 and 6 give 20.
    fld_set(key->lentext, pic_long(total, "zz9"));
    tbl_changed = 1;
    return key;
}

// Turns one index expression into a key. Returns 0 only when it names a field the table lacks,
// which stops the reading of further index files; an empty expression or a bad substring skips
// just this key and returns 1.
int apply_ndx_key(const std::string& expr, int unique, const char* source) {
    const std::vector<key_seg> segs = parse_key_expr(expr);
    if (segs.empty()) return 1;
    int32_t ids[MAX_SEGS] = {};
    uint16_t starts[MAX_SEGS] = {}, lengths[MAX_SEGS] = {};
    fldrec* fields[MAX_SEGS] = {};
    const int nsegs = static_cast<int>(segs.size());
    for (int k = 0; k < nsegs; ++k) {
        const key_seg& s = segs[static_cast<size_t>(k)];
        fldrec* f = field_named(s.field);
        if (!f) {
            report_error("Index file %s names the field %s\nthat is not in the table",
                         source, s.field.c_str());
            return 0;
        }
        fields[k] = f;
        const long flen = len_of(f);
        ids[k] = f->ids[0];
        // The whole field is the default, and it stands for fields that are not alphanumeric even
        // if the expression gives a substring.
        starts[k] = 0;
        lengths[k] = static_cast<uint16_t>(flen);
        if (type_class(f->type) == 'A' && (s.start != 0 || s.len != 0)) {
            // Positions count from 1 here. In a field of 10, start 3 and length 4 end at 6 and are
            // stored as start 2, length 4; start 8 and length 4 would end at 11 and are refused.
            if (s.start < 1 || s.len < 1 || s.start - 1 + s.len > flen) {
                report_error("Index file %s: the substring of %s\nlies outside the field; the key "
                             "is skipped",
                             source, f->name);
                return 1;
            }
            starts[k] = static_cast<uint16_t>(s.start - 1);
            lengths[k] = static_cast<uint16_t>(s.len);
        }
    }
    const char keytype = unique ? 'U' : 'D';
    // An expression that is not segmented makes its first field a key by itself, without a new
    // record in the list.
    if (key_is_segmented(expr))
        add_imported_segkey(ids, starts, lengths, nsegs, keytype, 'A');
    else
        set_key(fields[0], keytype, 'A');
    return 1;
}

// Takes the index files from the import name: for sales.dbf it tries sales1.ndx to sales9.ndx. It
// stops at the first number without a file, so with 1 and 3 present only 1 is read.
void read_ndx_keys() {
    const std::string base(import_path, std::strlen(import_path) >= 4 ? std::strlen(import_path) - 4 : 0);
    for (char d = '1'; d <= '9'; ++d) {
        const std::string name = base + d + ".ndx";
        const std::string path = dir_file(name.c_str(), DIR_RECORDS);
        if (!dos_exists(path.c_str())) return;
        ndx_key key;
        std::string err;
        if (!read_ndx(path.c_str(), name.c_str(), key, err)) {
            report_error("%s", err.c_str());
            return;
        }
        if (!apply_ndx_key(key.expr, key.unique, name.c_str())) return;
    }
}

void import_tbl_by(int kind) {
    if (kind < 0 || kind == TBL_NONE || kind > TBL_PARADOX) return;
    // Set before the importer starts, because import_elements chooses its reader by it.
    import_kind = static_cast<int16_t>(kind);
    use_lst(FIELD_SLOT);
    switch (kind) {
        case TBL_DBF: import_dbf_table(); break;
        case TBL_TPL: import_tpl_table(); break;
        case TBL_TABLE: import_table_file(); break;
        case TBL_ASC: import_asc_table(); break;
        default: import_paradox_table(); break;
    }
    use_lst(FIELD_SLOT);
}

namespace {

void act_import(int kind) {
    if (need_table()) return;
    import_tbl_by(kind);
    // Painted here too, since an importer returns without painting when no file is chosen or the
    // file is refused.
    show_fields();
    show_counts();
    idle_keys();
}

}  // namespace

void act_import_dbf() { act_import(TBL_DBF); }
void act_import_tpl() { act_import(TBL_TPL); }
void act_import_table() { act_import(TBL_TABLE); }
void act_import_asc() { act_import(TBL_ASC); }
void act_import_paradox() { act_import(TBL_PARADOX); }

void set_transfer_actions() {
    file_acts[FILE_IMPORT] = submenu_only;
    file_acts[FILE_EXPORT] = submenu_only;
    // Import items: dBASE III, Template, Elements, Tables, ASCII, db_VISTA, Paradox, I7.
    const menuact imports[IMPORT_ITEMS] = {act_import_dbf, act_import_tpl,  nullptr,
                                           act_import_table, act_import_asc, nullptr,
                                           act_import_paradox, nullptr};
    // Entries are matched to menu items by position alone, so the arrays must keep the order of
    // the items. A null entry sets no action for its item.
    for (int i = 0; i < IMPORT_ITEMS; ++i) import_acts[i] = imports[i];
    // Export items: dBASE III, ASCII, E3.
    const menuact exports[EXPORT_ITEMS] = {act_export_dbf, act_export_asc_fields, nullptr};
    for (int i = 0; i < EXPORT_ITEMS; ++i) export_acts[i] = exports[i];
}

}  // namespace korva
