// Keys and segmented keys of the table program: the key step of a field, the segmented-key
// pseudo-fields of the field list (list slot 1) with their window, their segments and the
// Unique/Duplicate choice. Field names and types of segments come from the element list (slot
// 0). The list rows are painted by the field list's painter; substrings are chosen by substr.h.
#include "recordsmith/keys.h"

#include <cstdio>
#include <cstring>

#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "foundation/slist.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "menus/picklist.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/substr.h"
#include "recordsmith/tblstate.h"
#include "records/types.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Creates segmented keys in the field list and edits their segments and type. Such a key is a
// field record named SegKey plus a character, with its segments in the parallel arrays ids, starts
// and lengths; id 0 marks an empty slot. new_segkey and key_of_field both set segkey_editing
// before show_segkey, so that the window opens with all five slots, and then run segment_loop,
// which calls edit_segment slot by slot and moves by lastkey. Afterwards the key is checked, given
// its type, or dropped. The record is changed in place during editing, so edit_segkey keeps a copy
// to go back to.
int16_t segkey_editing = 0;
// Set while a new key is being filled, so that set_segment offers the substring window for its
// segments. It ends when slot five is set or the edit is over.
int16_t segkey_newmode = 0;

namespace {

constexpr int HELP_KEYTYPE = 158;
constexpr int HELP_PICKER = 160;
constexpr int HELP_SEGMENT = 162;
constexpr int NAME_COL = 9;
constexpr int NAME_CELLS = 10;
// Ten name characters and the closing zero.
constexpr int NAME_BUF = 11;

uint16_t segpick_handle = 0;  // the segment field picker's window

// The records of a list slot, hidden nodes included, without touching the current slot.
template <class F>
fldrec* each_in(int16_t slot, F fn) {
    // The walk stops at the first record for which fn returns true and returns it; a callback that
    // must see the whole list returns false. The callback must not remove its node, because
    // n->next is read after it returns.
    if (!lst_slots[slot].in_use) return nullptr;
    for (lstnode* n = lst_slots[slot].first; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (r && fn(r, n)) return r;
    }
    return nullptr;
}

bool live(const fldrec* r, const lstnode* n) { return r->mark == 0 && !n->hide; }
// Both tests are needed: a segmented key that lost all its segments also has segs '0', and only
// its name tells it from a plain field.
bool plain(const fldrec* r) { return r->segs == '0' && !is_segkey(r); }

// The plain field of the field list for an element; live_only leaves out deleted ones.
fldrec* field_of(int32_t id, bool live_only) {
    // Id 0 stands for an empty slot and must not match a record that has no id.
    if (id == 0) return nullptr;
    return each_in(FIELD_SLOT, [&](fldrec* r, lstnode* n) {
        return plain(r) && r->ids[0] == id && (!live_only || live(r, n));
    });
}

// A live plain field by name (names of elements compare without regard to case).
fldrec* field_named(const char* name) {
    return each_in(FIELD_SLOT, [&](fldrec* r, lstnode* n) {
        return plain(r) && live(r, n) && r->name && strncasecmp(r->name, name, 10) == 0;
    });
}

int field_length(const fldrec* f) { return static_cast<int>(lead_num(f->lentext)); }

// Counts up to the first empty slot, which is the whole key as long as the segments stay packed
// from slot 1.
int filled_slots(const fldrec* key) {
    int n = 0;
    while (n < MAX_SEGS && key->ids[n] != 0) ++n;
    return n;
}

int total_length(const fldrec* key) {
    int sum = 0;
    for (int i = 0; i < MAX_SEGS; ++i)
        if (key->ids[i] != 0) sum += key->lengths[i];
    return sum;
}

// Sums the lengths without looking at the ids, so a slot that is cleared must get length 0 as well
// as id 0.
void set_lentext_zz9(fldrec* key) {
    int sum = 0;
    for (int i = 0; i < MAX_SEGS; ++i) sum += key->lengths[i];
    fld_set(key->lentext, pic_int(static_cast<int16_t>(sum), "zz9"));
}

// The count is derived from the lengths and stored as a digit: lengths 10, 4, 0, 0, 0 give '2'.
void count_segs(fldrec* key) {
    int n = 0;
    for (int i = 0; i < MAX_SEGS; ++i)
        if (key->lengths[i] != 0) ++n;
    key->segs = static_cast<char>('0' + n);
}

void select_main() { select_w(&main_handle); }

bool keywin_is_open() { return find_w(&keywin_handle) != nullptr; }
bool select_keywin() { return select_w(&keywin_handle) != 0; }

// --- the segmented-key window ---

void draw_total(const fldrec* key) { print_w(3, 36, 2, "%3d", total_length(key)); }

void draw_type(const fldrec* key) { putpad_w(3, 9, 2, 15, key_type_name(key->keytype)); }

// Slot i (1-5) of the window: its label, and for a slot with a field its name, its start or
// type letter and its length.
void draw_slot(const fldrec* key, int i) {
    // Slots 1 to 5 stand on rows 4 to 8 of the window and at index 0 to 4 of the arrays.
    int row = i + 3, s = i - 1;
    char tletter = key->ids[s] ? element_type(key->ids[s]) : ' ';
    // An empty slot is drawn with the Start label, as if it held a character field. Starts are
    // stored from 0 and shown from 1.
    bool alpha = !key->ids[s] || type_class(tletter) == 'A';
    print_w(row, 3, 1, alpha ? "Seg%d: %-10s Start:     Len:" : "Seg%d: %-10s Type :     Len:", i,
            "");
    if (!key->ids[s]) return;
    char name[NAME_BUF];
    element_name(key->ids[s], name);
    putpad_w(row, NAME_COL, 2, NAME_CELLS, name);
    if (alpha)
        puts_w(row, 27, 2, pic_int(static_cast<int16_t>(key->starts[s] + 1), "zz9"));
    else
        put_w(row, 29, 2, static_cast<uint8_t>(tletter));
    puts_w(row, 36, 2, pic_int(static_cast<int16_t>(key->lengths[s]), "zz9"));
}

// The slot's row after a segment was set there.
void redraw_set_slot(const fldrec* key, int i, char tletter) {
    // The label is written again too, because the new field may be of the other kind than the one
    // the row was drawn for.
    int row = i + 3, s = i - 1;
    if (type_class(tletter) == 'A') {
        puts_w(row, 20, 1, "Start:");
        puts_w(row, 27, 2, pic_int(static_cast<int16_t>(key->starts[s] + 1), "zz9"));
    } else {
        puts_w(row, 20, 1, " Type:");
        put_w(row, 29, 2, static_cast<uint8_t>(tletter));
    }
    puts_w(row, 36, 2, pic_int(static_cast<int16_t>(key->lengths[s]), "zz9"));
    draw_total(key);
}

// While editing the window has all five slots, otherwise as many as the key has segments. It keeps
// clear of the cursor row: above row 13 it ends on row 22 (two segments: row 17, six rows high),
// and from row 13 on it starts at row 4, ending at row 12 at the latest.
void open_keywin(fldrec* key) {
    int n = segkey_editing ? MAX_SEGS : key->segs - '0';
    if (n > MAX_SEGS) n = MAX_SEGS;
    if (n < 0) n = 0;
    int row = lst_row < 13 ? 19 - n : 4;
    // A handle left over from an earlier window would place the new one there instead of at the
    // row worked out above.
    keywin_handle = 0;
    winrec* w = hcreat_w(row, 2, n + 4, 40, &keywin_handle);
    // Non-zero while open, as the program's other modules test it; the word holds the
    // window's own place, so a window made again from it lands where this one is.
    keywin_handle = static_cast<uint16_t>(w->row0 << 8 | (w->col0 + 1));
    frame_w(frame_style, 5);
    puts_w(2, 3, 1, "Key: ");
    puts_w(2, 9, 2, "Segmented Key");
    puts_w(3, 3, 1, "Type: ");
    draw_type(key);
    puts_w(3, 28, 1, "Length: ");
    for (int i = 1; i <= n; ++i) draw_slot(key, i);
    draw_total(key);
}

// --- the segment editor ---

enum class step { wait, pick, remove, set };

// A key while a segment's element name is shown: the next step of the segment's edit, or the
// end of the edit with the key.
struct segment_run {
    int key;
    step st;
    bool by_f2, by_f3;
    char* buf;
    bool ends = false;
};

void segment_end(segment_run& r) { r.ends = true; }
void segment_mouse(segment_run& r) { hit_region(nullptr, r.key); }

const key_row<segment_run> segment_table[] = {
    {M_PRESS, segment_mouse},
    {M_RELEASE, segment_mouse},
    {K_F1, [](segment_run&) { show_help(HELP_SEGMENT); }},
    {K_ESC, segment_end},
    {K_TAB, segment_end},
    {K_ENTER, segment_end},
    {K_UP, segment_end},
    {K_DOWN, segment_end},
    {K_F2, [](segment_run& r) {
         r.st = step::pick;
         // Remembers that the picker was called over a name already shown, so that cancelling it
         // returns to that name.
         r.by_f2 = true;
     }},
    {K_F3, [](segment_run& r) {
         // Sets the same name again. The field is unchanged, so set_segment keeps its start and
         // length and opens the substring window for them.
         r.by_f3 = true;
         r.st = step::set;
     }},
    {K_F6, [](segment_run& r) {
         // Answering no leaves the step at wait, and the name stays as it was.
         if (yes_no(0, "Are you sure you want to\nDelete this Key Segment ?")) {
             r.buf[0] = 0;
             r.st = step::remove;
         }
     }},
};

// Moves the segments after slot s up by one and redraws the rows from slot s on.
void close_gap(fldrec* key, int s) {
    // The three arrays must move together, since one index describes one segment. With segments A,
    // B, C and s = 0 the result is B, C and an empty slot.
    for (int j = s; j < MAX_SEGS - 1; ++j) {
        key->ids[j] = key->ids[j + 1];
        key->starts[j] = key->starts[j + 1];
        key->lengths[j] = key->lengths[j + 1];
    }
    key->ids[MAX_SEGS - 1] = 0;
    key->starts[MAX_SEGS - 1] = key->lengths[MAX_SEGS - 1] = 0;
    // After the move the last slot is empty, so its row is blanked rather than drawn.
    for (int i = s + 1; i <= MAX_SEGS; ++i) {
        if (key->ids[i - 1] && i < MAX_SEGS)
            draw_slot(key, i);
        else
            hrun_w(i + 3, NAME_COL, 1, 30, ' ');
    }
}

// Deleting the segment of slot n (1-5).
void remove_segment(fldrec* key, int n) {
    int s = n - 1;
    // The count drops only for a slot that held a field; an empty slot was not counted.
    if (key->ids[s] && key->segs > '0') --key->segs;
    // Segments stay packed from slot 1, because other code stops at the first empty id. A segment
    // with others after it is therefore closed up, while the last one is just cleared.
    bool later = false;
    for (int j = s + 1; j < MAX_SEGS; ++j) later |= key->ids[j] != 0;
    if (later) {
        close_gap(key, s);
    } else {
        key->ids[s] = 0;
        key->starts[s] = key->lengths[s] = 0;
        hrun_w(n + 3, NAME_COL, 1, NAME_CELLS, ' ');
    }
    set_lentext_zz9(key);
    draw_total(key);
}

// Setting the field named buf into slot n. Returns 1 when set; 0 (after a box) when the name
// cannot be a segment, and buf is emptied.
int set_segment(fldrec* key, int n, char* buf, bool by_f3) {
    int s = n - 1;
    fldrec* f = field_named(buf);
    if (!f) {
        report_error("Field %s not found in the Table File", buf);
        buf[0] = 0;
        return 0;
    }
    // A segment needs one value per record, so repeated fields and memo fields are turned away
    // before the key is touched.
    if (f->occ > 1 || f->type == 'E') {
        report_error(f->occ > 1 ? "Field with multiple occurrences cannot be a key"
                                : "A Memo Field cannot be a key");
        buf[0] = 0;
        return 0;
    }
    int flen = field_length(f);
    bool other = key->ids[s] != f->ids[0];
    // A segment moved to another field starts again at its first character: a start kept from
    // the old field could lie beyond the new one.
    if (other) key->starts[s] = 0;
    // A first or changed field starts with its full length, which the substring window may then
    // cut down; setting the same field again keeps the length chosen before.
    if (key->lengths[s] == 0 || other) key->lengths[s] = static_cast<uint16_t>(flen);
    bool alpha = type_class(f->type) == 'A';
    bool ruled = false;
    // Besides a new key, this catches a segment added to an old one: with segs '1' and n = 2 the
    // slot is not yet counted. It must be tested before count_segs below, which would count it.
    if ((segkey_newmode || key->segs - '0' < n) && alpha && flen > 1) {
        substring_window(key, f, s);
        // Keeps F3 from opening the same window a second time for this segment.
        ruled = true;
    }
    if (n == MAX_SEGS) segkey_newmode = 0;
    key->ids[s] = f->ids[0];
    putpad_w(n + 3, NAME_COL, 2, NAME_CELLS, buf);
    key->type = ' ';
    if (by_f3 && alpha && flen > 1 && !segkey_newmode && !ruled) substring_window(key, f, s);
    // The count and the total follow the substring window, since it works on this segment's
    // length.
    count_segs(key);
    set_lentext_zz9(key);
    redraw_set_slot(key, n, f->type);
    return 1;
}

// Result 0 tells segment_loop that the slot was left, with the key in lastkey deciding where to
// go.
int segment_result(int k, int n, const char* buf) {
    putpad_w(n + 3, NAME_COL, 2, NAME_CELLS, buf);
    lastkey = k;
    return 0;
}

}  // namespace

// --- names ---

int is_segkey(const fldrec* r) { return r && r->name && std::strncmp(r->name, "SegKey", 6) == 0; }

// The buffer must hold 11 bytes and comes back empty when the id is 0 or unknown. The element list
// is asked first; the field list, deleted fields included, still gives a name when the element is
// not there.
void element_name(int32_t id, char* buf11) {
    std::memset(buf11, 0, NAME_BUF);
    if (id == 0) return;
    auto match = [id](fldrec* r, lstnode*) { return r->ids[0] == id; };
    fldrec* r = each_in(ELEMENT_SLOT, match);
    if (!r) r = field_of(id, false);
    if (r) copy_max(buf11, r->name, 10);
}

// Looks in the same order as element_name; a blank means no id or no record with it.
char element_type(int32_t id) {
    if (id == 0) return ' ';
    auto match = [id](fldrec* r, lstnode*) { return r->ids[0] == id; };
    fldrec* r = each_in(ELEMENT_SLOT, match);
    if (!r) r = field_of(id, false);
    return r ? r->type : ' ';
}

const char* key_type_name(char keytype) {
    static const struct {
        char letter;
        const char* name;
    } names[] = {{'N', "Not a Key"}, {'U', "Unique"}, {'D', "Duplicate"}};
    for (const auto& n : names)
        if (n.letter == keytype) return n.name;
    return "";
}

void segkey_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, "Field Choices", K_F3, "Substrings", K_F6,
           "Delete Segment", K_ESC, key_labels[LBL_EXIT], 0);
}

void close_keywin() {
    if (keywin_is_open()) remove_w(&keywin_handle);
    // Zeroed even when no window was found, because a non-zero handle is read as an open window.
    keywin_handle = 0;
}

// --- the window under the browse's cursor ---

void show_segkey(int16_t, void* rec) {
    // The request to skip holds for one call, so the next cursor move shows the window again.
    if (skip_segkey) {
        skip_segkey = 0;
        return;
    }
    if (find_w(&picker_handle)) {
        remove_w(&picker_handle);
        refresh_w();
    }
    close_keywin();
    auto* key = static_cast<fldrec*>(rec);
    if (!key || key->segs <= '0') return;
    // A segment longer than its field (the field was shortened) is shown and kept at the field.
    for (int i = 0; i < MAX_SEGS; ++i) {
        fldrec* f = key->ids[i] ? field_of(key->ids[i], false) : nullptr;
        // A segment of length 10 on a field now 8 long becomes 8. Deleted fields are looked up
        // too, so their segments are limited in the same way.
        if (f && field_length(f) < key->lengths[i])
            key->lengths[i] = static_cast<uint16_t>(field_length(f));
    }
    open_keywin(key);
    // The browse goes on painting its rows, which belong in the main window.
    select_main();
}

// --- the key step of a field ---

void key_of_field(int16_t row, void* rec) {
    auto* r = static_cast<fldrec*>(rec);
    if (!r) return;
    // A plain field just gets a key type, and one that repeats or is a memo field gets nothing. A
    // segmented key goes on to its segments below.
    if (r->segs == '0' && !is_segkey(r)) {
        if (r->occ != 1 || r->type == 'E') return;
        // The five-row window opens under the field's row, or from row 19 on above it: for row 20
        // it takes rows 15 to 19.
        creat_w(row >= 19 ? row - 5 : row + 1, 67, 5, 12);
        frame_w(frame_style, 5);
        printc_w(1, 1, 5, 12, "Key Type");
        int c = choose_key_type();
        delete_w();
        if (c) r->keytype = static_cast<char>(c);
        tbl_changed = 1;
        select_main();
        put_w(row, 77, 2, static_cast<uint8_t>(r->keytype));
        return;
    }
    if (r->occ != 1) {
        report_error("Field with multiple occurrences cannot be a key");
        return;
    }
    segkey_editing = 1;
    // With the skip still pending, show_segkey would return without a window and the edit below
    // would not run.
    skip_segkey = 0;
    show_segkey(row, r);
    if (select_keywin()) {
        if (r->keytype != 'N') edit_segkey(row, r);
        // An empty first slot means that the edit removed the whole key, so there is no type to
        // ask for.
        if (r->ids[0] != 0) choose_segkey_type(r);
        char text[12];
        std::snprintf(text, sizeof text, "%d", total_length(r));
        fld_set(r->lentext, text);
    }
    segkey_editing = 0;
    select_main();
    if (lst_ctl.dsp_lst) lst_ctl.dsp_lst(row, r);
}

// --- making and editing a key ---

void* make_segkey(int16_t, void*) {
    fldrec* r = fld_make(FLD_TABLE);
    char name[8];
    // The last character is '1' plus the number of segmented keys: with two in the list the new
    // one is SegKey3. The SegKey prefix is what is_segkey goes by, so it must stay.
    std::snprintf(name, sizeof name, "SegKey%c", static_cast<char>('1' + fld_count_segkeys()));
    fld_set(r->name, name);
    fld_set(r->desc, "Segmented Key");
    fld_set(r->mask, "");
    fld_set(r->lentext, "0");
    r->type = ' ';
    r->occ = 1;
    r->keytype = 'D';
    r->keyflag = 'A';
    // Counted as one segment before it has any, because show_segkey opens no window for a key with
    // segs '0'.
    r->segs = '1';
    return r;
}

// Borrows the list's add function for one call, so that addnew_lst inserts a segmented key instead
// of opening the element picker. The old function must be put back, or the normal Add would go on
// making keys.
fldrec* add_segkey() {
    use_lst(FIELD_SLOT);
    lst_editfn keep = lst_ctl.add_lst;
    lst_ctl.add_lst = make_segkey;
    void* rec = addnew_lst();
    lst_ctl.add_lst = keep;
    show_lst();
    return static_cast<fldrec*>(rec);
}

// The record joins the list before its segments are chosen. It stays when slot 1 is filled and
// check_single_segment agrees; otherwise it is taken out again.
void new_segkey() {
    fldrec* key = add_segkey();
    if (!key) return;
    segkey_newmode = 1;
    segkey_keys();
    segkey_editing = 1;
    skip_segkey = 0;
    show_segkey(lst_row, key);
    select_keywin();
    segment_loop(key);
    if (key->ids[0] != 0 && check_single_segment(key)) {
        choose_segkey_type(key);
        segkey_editing = 0;
        select_main();
    } else {
        select_main();
        segkey_editing = 0;
        // The list lets go of the record before it is freed, so that no node is left pointing at
        // freed memory.
        droplast_lst();
        fld_free(key);
    }
    segkey_newmode = 0;
    show_fields();
}

// Ends in one of three ways: the edited key is kept, a key without segments is marked deleted, or
// a key refused by check_single_segment gets its saved segments back.
void edit_segkey(int16_t, fldrec* key) {
    segkey_newmode = 0;
    int32_t ids[MAX_SEGS];
    uint16_t starts[MAX_SEGS], lengths[MAX_SEGS];
    std::memcpy(ids, key->ids, sizeof ids);
    std::memcpy(starts, key->starts, sizeof starts);
    std::memcpy(lengths, key->lengths, sizeof lengths);
    char lentext[4] = {};
    copy_max(lentext, key->lentext, 3);
    char segs = key->segs;

    segkey_keys();
    segment_loop(key);
    if (key->ids[0] != 0 && check_single_segment(key)) return;
    if (key->ids[0] == 0) {
        // Every segment gone: the key counts as deleted and is neither counted nor saved; the
        // browse shows it as deleted until the table is loaded again.
        key->mark = 1;
        // The record does not know its list node, so the node is searched for by address in order
        // to hide it.
        each_in(FIELD_SLOT, [key](fldrec* r, lstnode* n) {
            if (r == key) n->hide = 1;
            return r == key;
        });
        return;
    }
    // The count and the length text go back together with the arrays, since both are derived from
    // them.
    std::memcpy(key->ids, ids, sizeof ids);
    std::memcpy(key->starts, starts, sizeof starts);
    std::memcpy(key->lengths, lengths, sizeof lengths);
    fld_set(key->lentext, lentext);
    key->segs = segs;
    if (select_keywin())
        for (int i = 1; i <= MAX_SEGS; ++i) {
            hrun_w(i + 3, 3, 1, 36, ' ');
            draw_slot(key, i);
        }
    draw_total(key);
}

// Enter and Down go forward and wrap from slot 5 to 1; Tab and Up go back, and from slot 1 to the
// last filled slot, such as 3 in a key of three segments. Escape ends the loop.
void segment_loop(fldrec* key) {
    int slot = 1;
    for (;;) {
        // After a change the same slot is edited again, which shows the new field, or after a
        // removal the segment that moved up.
        if (edit_segment(slot, key) == 1) continue;
        if (lastkey == K_TAB || lastkey == K_UP) {
            if (slot > 1) {
                --slot;
            } else {
                int last = filled_slots(key);
                slot = last > 0 ? last : 1;
            }
        } else if (lastkey == K_ENTER || lastkey == K_DOWN) {
            slot = slot == MAX_SEGS ? 1 : slot + 1;
        } else {
            return;
        }
    }
}

// Works as a small state machine: wait for a key on the shown name, pick a field, then set or
// remove. Returns 1 when the key was changed and 0 when the slot is left, with the reason in
// lastkey.
int edit_segment(int n, fldrec* key) {
    const int s = n - 1, row = n + 3;
    char buf[NAME_BUF] = {};
    if (key->ids[s]) element_name(key->ids[s], buf);
    step st = step::wait;
    bool by_f2 = false, by_f3 = false;
    for (;;) {
        if (st == step::wait) {
            // An empty slot has no name to wait on, so the picker opens at once.
            if (!buf[0]) {
                st = step::pick;
                by_f2 = false;
                continue;
            }
            putpad_w(row, NAME_COL, 3, NAME_CELLS, buf);
            cursor_w(row, NAME_COL);
            cursor_shape(CURSOR_NORMAL);
            segment_run r{get_key(), st, by_f2, by_f3, buf};
            act_on_key(segment_table, r);
            if (r.ends) {
                cursor_shape(CURSOR_HIDDEN);
                return segment_result(r.key, n, buf);
            }
            st = r.st;
            by_f2 = r.by_f2;
            by_f3 = r.by_f3;
            continue;
        }
        if (st == step::pick) {
            if (!buf[0]) putpad_w(row, NAME_COL, 3, NAME_CELLS, "");
            char picked[NAME_BUF] = {};
            int got = pick_segment_field(5, 41, '*', picked);
            segkey_keys();
            if (!got) {
                if (by_f2 && buf[0]) {
                    st = step::wait;
                    continue;
                }
                hrun_w(row, NAME_COL, 1, NAME_CELLS, ' ');
                // Cancelling in slot 1 ends the whole edit, while in a later slot it steps back to
                // the segment before.
                lastkey = n == 1 ? K_ESC : K_UP;
                return 0;
            }
            std::memcpy(buf, picked, sizeof buf);
            st = step::set;
            continue;
        }
        tbl_changed = 1;
        if (st == step::remove || !buf[0] || buf[0] == ' ') {
            remove_segment(key, n);
            return 1;
        }
        if (set_segment(key, n, buf, by_f3)) return 1;
        // set_segment has emptied buf, so the next round opens the picker; the field chosen there
        // must not count as an F3 request.
        by_f3 = false;
        st = step::wait;
    }
}

int choose_segkey_type(fldrec* key) {
    keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    // The choice opens on the line below the key window's Type line: that window starts at row 4
    // or 14, which puts this one at 7 or 17.
    creat_w(lst_row > 12 ? 7 : 17, 9, 4, 12);
    frame_w(0, 5);
    printc_w(1, 1, 5, 12, "Key Type");
    optinfo opts[] = {{2, 2, "Unique    "}, {3, 2, "Duplicate "}, {1, 2, nullptr}};
    int c = get_choice(opts, key->keytype == 'U' ? 0 : 1, HELP_KEYTYPE);
    delete_w();
    bool chosen = c >= 0;
    if (chosen) {
        tbl_changed = 1;
        // The first letter of the label is the stored type, so the labels must begin with U and D.
        key->keytype = opts[c].label[0];
    }
    if (select_keywin()) draw_type(key);
    return chosen ? 1 : 0;
}

// Returns 0 when the key is one segment covering a whole field that is not itself a key, as that
// field can be the key instead. For a field of length 8, a segment from its start is refused at
// length 8 and accepted at 5. Two or more segments, or a later start, pass at once.
int check_single_segment(fldrec* key) {
    if (key->segs > '1' || key->starts[0] != 0) return 1;
    int refused = 0;
    each_in(FIELD_SLOT, [&](fldrec* f, lstnode* n) {
        if (!plain(f) || !live(f, n) || f->ids[0] != key->ids[0]) return false;
        if (field_length(f) != key->lengths[0]) return true;
        if (f->keytype == 'N') {
            report_error("Use field %s as the Key instead", f->name);
            select_keywin();
            refused = 1;
            return true;
        }
        return false;
    });
    return refused ? 0 : 1;
}

// Returns 1 with the name in lower case in result, which must hold 11 bytes, or 0 when nothing was
// chosen. The lower case does no harm because field_named ignores case.
int pick_segment_field(int row, int col, char filter, char* result) {
    int16_t list = slist_new(
        [](const void* a, const void* b) -> int16_t {
            int c = std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
            return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
        },
        NAME_BUF);
    if (list < 0) return 0;
    bool any = false;
    each_in(FIELD_SLOT, [&](fldrec* f, lstnode* n) {
        // The plain fields come first in a loaded table: the walk ends at the first key.
        if (!plain(f)) return true;
        if (!live(f, n) || f->occ != 1 || f->type == 'E') return false;
        // '*' lets every type through; a filter of the character class accepts the other types of
        // that class too, and the rest must match exactly.
        if (filter != '*' && f->type != filter &&
            !(type_class(filter) == 'A' && type_class(f->type) == 'A'))
            return false;
        char name[NAME_BUF] = {};
        copy_max(name, f->name, 10);
        slist_add(list, name, 0);
        any = true;
        return false;
    });
    if (!any) {
        slist_free(list);
        report_error("No Suitable Elements to form a Segmented Key");
        lastkey = K_ESC;
        return 0;
    }
    segpick_handle = 0;
    hcreat_w(row, col, 12, 14, &segpick_handle);
    frame_w(0, 5);
    int16_t sel = pick_items(2, 2, 10, 12, &segpick_handle, list,
                             [](const void* item) { return static_cast<const char*>(item); }, 0,
                             HELP_PICKER, 0, 0, 0);
    int got = 0;
    if (sel == -2) report_error("No Entries Found!");
    // A result of 0 or more is itself a list holding the selection; the name is copied out before
    // that list is freed.
    if (sel >= 0) {
        void** p = static_cast<void**>(slist_get(sel, 0, 0));
        if (p && *p) {
            copy_max(result, static_cast<const char*>(*p), 10);
            lower_str(result);
            got = 1;
        }
        slist_free(sel);
    }
    remove_w(&segpick_handle);
    pick_free(&segpick_handle);
    slist_free(list);
    return got;
}

// --- keys whose fields went away ---

int segkey_lost_segment(const fldrec* key) {
    // Gives the index, from 0, of the first segment whose field is deleted, hidden or gone, and -1
    // when there is none or the record has no segments.
    if (!key || key->segs <= '0') return -1;
    for (int i = 0; i < MAX_SEGS && key->ids[i] != 0; ++i)
        if (!field_of(key->ids[i], true)) return i;
    return -1;
}

// Returns the number of keys affected, not of segments: a key that lost two is reported once, for
// the first of them. Index 1 is shown as segment 2.
int report_lost_segments() {
    int lost = 0;
    each_in(FIELD_SLOT, [&lost](fldrec* r, lstnode* n) {
        if (!live(r, n) || r->segs <= '0') return false;
        int s = segkey_lost_segment(r);
        if (s >= 0) {
            report_error("Segmented Key %s lost segment %d: its field is no longer in the Table",
                         r->name, s + 1);
            ++lost;
        }
        return false;
    });
    return lost;
}

}  // namespace korva
