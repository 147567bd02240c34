// Field records and their rules. Look-ups walk the current list's nodes directly, so that a
// caller's walk with either list cursor is never disturbed by a rule it calls.
#include "records/fldrec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"

namespace korva {

// Creates, copies and frees heap-allocated field records, and answers questions about the current
// list, such as whether a name or id is taken. A record owns its four texts: the constructors
// allocate them, fld_set swaps one for a fresh copy, and fld_free releases them with the record.
// The look-ups go through each_rec, which starts anew at the list head on each call, so the answer
// follows whichever list is current. The table here holds the default selection bounds; it is
// writable shared state, and in_sel_range tests against whatever bounds it holds at that moment.
selrange sel_ranges[NSELCRIT] = {
    {"Element Name", "          ", "zzzzzzzzzz"},
    {"Descriptive Name", "0                             ", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
    {"Type", "A", "Y"},
    {"Length", "  1", "254"},
    {"Format Mask", "99                ", "zzz,zz9.99        "},
    {"Help", "N", "Y"},
};

namespace {

// The pointers are nulled so that a second release, or a later fld_set on the same record, frees
// null instead of stale memory.
void free_strs(fldrec* r) {
    std::free(r->name);
    std::free(r->desc);
    std::free(r->lentext);
    std::free(r->mask);
    r->name = r->desc = r->lentext = r->mask = nullptr;
}

// Overwrites the pointers without freeing them, so the record must be new or have been through
// free_strs first.
void new_strs(fldrec* r) {
    r->name = dupstr("");
    r->desc = dupstr("");
    r->lentext = dupstr("1");
    r->mask = dupstr("");
}

// Calls fn for each record of the current list until it returns true; that record or null.
template <typename F>
fldrec* each_rec(F fn) {
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (r && fn(r)) return r;
    }
    return nullptr;
}

fldrec* by_id(int32_t id) {
    return each_rec([id](fldrec* r) { return r->ids[0] == id; });
}

const char* txt(const char* s) { return s ? s : ""; }

int byte_cmp(const char* a, const char* b) { return std::strcmp(txt(a), txt(b)); }
// Compares as unsigned, so characters above 127 sort after ASCII whether or not plain char is
// signed.
int char_cmp(char a, char b) {
    return static_cast<unsigned char>(a) - static_cast<unsigned char>(b);
}

// Type 'E' sorts as 1024 whatever its length text says, since lead_num would read "1K" as 1.
long len_value(const fldrec* r) { return r->type == 'E' ? 1024 : lead_num(r->lentext); }

fldrec* R(void* p) { return static_cast<fldrec*>(p); }

}  // namespace

fldrec* fld_new() {
    auto* r = static_cast<fldrec*>(getmem(sizeof(fldrec)));
    new_strs(r);
    r->type = 'A';
    r->mark = 0;
    r->seq = -1;
    return r;
}

fldrec* fld_make(int kind) {
    fldrec* r = fld_new();
    if (kind == FLD_ELEMENT) {
        r->ids[0] = -1;
        r->changed = 0;
        r->occ = 0;
        r->keytype = r->keyflag = r->segs = 0;
    } else {
        r->occ = 1;
        r->keytype = 'N';
        r->keyflag = ' ';
        r->segs = '0';
        // Replaces the -1 that fld_new left.
        r->seq = 0;
        std::fill(std::begin(r->ids), std::end(r->ids), 0);
        std::fill(std::begin(r->starts), std::end(r->starts), 0);
        std::fill(std::begin(r->lengths), std::end(r->lengths), 0);
    }
    return r;
}

// Renews the texts, type, mark and sequence number; ids, segments, occ and the key settings keep
// their old values.
void fld_reset(fldrec* r) {
    free_strs(r);
    new_strs(r);
    r->type = 'A';
    r->mark = 0;
    r->seq = -1;
}

void fld_free_strs(fldrec* r) {
    free_strs(r);
    r->type = 'A';
    r->mark = 0;
    r->seq = -1;
}

void fld_set(char*& text, const char* s) {
    // Copied before the old text is freed, so s may point into the text being replaced.
    char* copy = dupstr(txt(s));
    std::free(text);
    text = copy;
}

// Deep copy of the texts; seq, mark and changed stay as the destination had them.
void fld_copy(fldrec* dest, const fldrec* src) {
    if (dest == src) return;
    fld_set(dest->name, src->name);
    fld_set(dest->desc, src->desc);
    fld_set(dest->lentext, src->lentext);
    fld_set(dest->mask, src->mask);
    dest->type = src->type;
    std::copy(std::begin(src->ids), std::end(src->ids), dest->ids);
    std::copy(std::begin(src->starts), std::end(src->starts), dest->starts);
    std::copy(std::begin(src->lengths), std::end(src->lengths), dest->lengths);
    dest->occ = src->occ;
    dest->keytype = src->keytype;
    dest->keyflag = src->keyflag;
    dest->segs = src->segs;
}

void fld_free(void* p) {
    if (!p) return;
    free_strs(R(p));
    std::free(p);
}

// Compares at most 10 characters, so names that differ from the 11th on count as the same here,
// while fld_unique compares them whole.
fldrec* fld_find(const char* name) {
    return each_rec([name](fldrec* r) { return std::strncmp(txt(r->name), txt(name), 10) == 0; });
}

int fld_get(const char* name, fldrec* dest) {
    // Cleared before the search, so a failed look-up leaves id 0 with the other fields untouched.
    dest->ids[0] = 0;
    fldrec* r = fld_find(name);
    if (!r) return -1;
    fld_copy(dest, r);
    return 0;
}

void fld_name_of(int32_t id, char* buf11) {
    std::memset(buf11, 0, 11);
    if (fldrec* r = by_id(id)) copy_max(buf11, r->name, 10);
}

char fld_type_of(int32_t id) {
    fldrec* r = by_id(id);
    return r ? r->type : ' ';
}

int fld_unique(const char* name) {
    if (!each_rec([name](fldrec* r) { return byte_cmp(r->name, name) == 0; })) return 1;
    report_error("Duplicate Element Name - cannot add %s", txt(name));
    return 0;
}

// Here 1 refuses the addition and 0 allows it, the reverse of fld_unique. An id already in the
// list is refused without a message.
int fld_check_add(fldrec* r) {
    if (!r || by_id(r->ids[0])) return 1;
    if (r->type == 'E' && each_rec([r](fldrec* o) { return o != r && o->type == 'E'; })) {
        r->occ = 0;
        report_error("Only 1 Memo allowed per Table");
        return 1;
    }
    return 0;
}

int fld_count_segkeys() {
    int n = 0;
    each_rec([&n](fldrec* r) {
        if (r->mark == 0 && r->segs > '0') ++n;
        return false;
    });
    return n;
}

int elt_changed(const char* eltname, const char* tblname, int warn) {
    const std::string elt_path = dir_file(eltname, DIR_RECORDS);
    const int64_t elt_time = fsize(elt_path.c_str());
    const std::string tbl_path = dir_file(tblname, DIR_RECORDS);
    const int64_t tbl_time = fsize(tbl_path.c_str());
    // Equal times count as changed.
    if (tbl_time > elt_time) return 0;
    if (warn)
        report_error(
            "Element file %s has changed since\nTable file %s was last saved\nCheck table file "
            "before proceeding",
            txt(eltname), txt(tblname));
    return 1;
}

void fld_default_mask(fldrec* r, int w, int d) {
    if (w < 0) w = 0;
    if (d < 0) d = 0;
    if (w > 14) {
        const int cap = d > 8 ? 17 : d > 5 ? 16 : d > 2 ? 15 : 14;
        // Past 14 places the decimals set the cap, and the excess is taken off them: w=16, d=4
        // gives cap 15, so w=15, d=3.
        if (w > cap) {
            if (d != 0) d = std::max(0, d - (w - cap));
            w = cap;
        }
    }
    // At least one place before the decimals, so the point never lands before the mask.
    if (d >= w) d = std::max(0, w - 1);
    // w counts the point but not the commas. For w=10, d=2: p=1, commas=(10-2-1-1)/3=2, L=12, e=9.
    // The point goes to index 9, nines to 8, 10 and 11, commas to 5 and 1, giving "z,zzz,zz9.99".
    const int p = d > 0 ? 1 : 0;
    const int commas = (w - d - p - 1) / 3;
    const int L = w + commas;
    const int e = L - d - p;
    std::string m(static_cast<size_t>(std::max(L, 0)), 'z');
    for (int i = L - 1; i >= 0; --i) {
        if (d > 0 && i == L - d - 1)
            m[i] = '.';
        else if (i > e - 2)
            m[i] = '9';
        else if (commas > 0 && (i == e - 4 || i == e - 8 || i == e - 12 || i == e - 16))
            m[i] = ',';
    }
    fld_set(r->mask, m.c_str());
}

long lead_num(const char* s) {
    s = txt(s);
    while (*s == ' ') ++s;
    long v = 0;
    // The bound stops v at nine digits, so it cannot overflow a 32-bit long.
    for (; *s >= '0' && *s <= '9' && v < 100000000; ++s) v = v * 10 + (*s - '0');
    return v;
}

int in_sel_range(const char* text, int crit) {
    if (!text || crit < 0 || crit >= NSELCRIT) return 0;
    const selrange& s = sel_ranges[crit];
    // Lengths compare as numbers, because as text "9" would sort above "254".
    if (crit == 3) {
        const long v = lead_num(text);
        return lead_num(s.low) <= v && v <= lead_num(s.high);
    }
    return std::strcmp(s.low, text) <= 0 && std::strcmp(text, s.high) <= 0;
}

int cmp_name_up(void* a, void* b) { return byte_cmp(R(a)->name, R(b)->name) > 0; }
int cmp_name_down(void* a, void* b) { return byte_cmp(R(a)->name, R(b)->name) < 0; }
int cmp_text_up(void* a, void* b) { return byte_cmp(R(a)->desc, R(b)->desc) > 0; }
int cmp_text_down(void* a, void* b) { return byte_cmp(R(a)->desc, R(b)->desc) < 0; }
int cmp_type_up(void* a, void* b) { return char_cmp(R(a)->type, R(b)->type) > 0; }
int cmp_type_down(void* a, void* b) { return char_cmp(R(a)->type, R(b)->type) < 0; }
int cmp_len_up(void* a, void* b) { return len_value(R(a)) > len_value(R(b)); }
int cmp_len_down(void* a, void* b) { return len_value(R(a)) < len_value(R(b)); }
int cmp_mask_up(void* a, void* b) { return byte_cmp(R(a)->mask, R(b)->mask) > 0; }
int cmp_mask_down(void* a, void* b) { return byte_cmp(R(a)->mask, R(b)->mask) < 0; }
int cmp_key_up(void* a, void* b) { return char_cmp(R(a)->keytype, R(b)->keytype) > 0; }
int cmp_key_down(void* a, void* b) { return char_cmp(R(a)->keytype, R(b)->keytype) < 0; }
int cmp_segs_up(void* a, void* b) { return char_cmp(R(a)->segs, R(b)->segs) > 0; }

}  // namespace korva
