// Field records: the in-memory record of both definition programs' lists (an element of the
// element file, a field of a table, or a segmented-key pseudo-field), its constructors and
// copies, the look-ups over the current list, the rules that guard additions, the default
// numeric mask, the selection ranges and the sort comparators. The lists themselves are the
// foundation's (lists.h); file records are eltfile.h's and tblrec.h's.
#pragma once
#include <cstdint>

namespace korva {

struct fldrec {
    char* name;         // element name (at most 10 characters in files)
    char* desc;         // description (at most 30)
    char* lentext;      // length as typed: "10", "1K" (at most 3)
    char* mask;         // picture mask (at most 80)
    int32_t ids[5];     // ids[0] the element's own id (-1 not stored); a key's segment elements
    uint16_t starts[5]; // segment starts within their elements
    uint16_t lengths[5];
    int16_t seq;        // sequence number, -1 new
    uint16_t occ;       // 0 element, 1 plain table field, more for an array
    char keytype;       // 'N', 'U', 'D'; NUL in an element
    char keyflag;       // blank or 'A'; NUL in an element
    char segs;          // '0' to '5'; NUL in an element
    char type;          // type letter
    char mark;          // 0 not marked; stored as the element's delete mark
    char changed;       // '1' when changed since it was read
};

constexpr int FLD_ELEMENT = 1;
constexpr int FLD_TABLE = 0;

fldrec* fld_new();
fldrec* fld_make(int kind);
void fld_reset(fldrec* r);
void fld_free_strs(fldrec* r);
void fld_copy(fldrec* dest, const fldrec* src);
void fld_free(void* r);  // the release callback of lst_free
// Replaces one of a record's texts by a copy of s (null = empty).
void fld_set(char*& text, const char* s);

// Look-ups over the current list (every node, hidden or not); no cursor is moved.
fldrec* fld_find(const char* name);
int fld_get(const char* name, fldrec* dest);
void fld_name_of(int32_t id, char* buf11);
char fld_type_of(int32_t id);
int fld_unique(const char* name);
int fld_check_add(fldrec* r);
int fld_count_segkeys();

// 1 (after a box when warn is set) when the element file was modified no earlier than the
// table file, both in the records directory; 0 when the table file is newer.
int elt_changed(const char* eltname, const char* tblname, int warn);

// Builds a numeric mask for a value of width digits with decimals and stores it as the mask.
void fld_default_mask(fldrec* r, int width, int decimals);

// Selection ranges used to load a subset of an element file.
struct selrange {
    const char* title;
    char low[31];
    char high[31];
};
constexpr int NSELCRIT = 6;
extern selrange sel_ranges[NSELCRIT];
int in_sel_range(const char* text, int crit);
// The leading number of a text (blanks skipped), as lengths are read: "  12x" is 12.
long lead_num(const char* s);

// Comparators for lst_sort: 1 when the earlier record belongs strictly behind the later.
int cmp_name_up(void* earlier, void* later);
int cmp_name_down(void* earlier, void* later);
int cmp_text_up(void* earlier, void* later);
int cmp_text_down(void* earlier, void* later);
int cmp_type_up(void* earlier, void* later);
int cmp_type_down(void* earlier, void* later);
int cmp_len_up(void* earlier, void* later);
int cmp_len_down(void* earlier, void* later);
int cmp_mask_up(void* earlier, void* later);
int cmp_mask_down(void* earlier, void* later);
int cmp_key_up(void* earlier, void* later);
int cmp_key_down(void* earlier, void* later);
int cmp_segs_up(void* earlier, void* later);

}  // namespace korva
