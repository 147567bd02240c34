// Keys and segmented keys of the table program: the key step of a field (F4 and the change
// callback), the segmented-key pseudo-fields SegKey1, SegKey2 ... of up to five segments, the
// window that shows the key under the browse's cursor, the Keys action's work, the segment
// editor with its field picker and the Unique/Duplicate choice. The field list itself (slot 1),
// its painter and the program state are the field list's and the program's; substrings of a
// segment are chosen by substr.h; files and headers are written by the table file and the
// header generator.
#pragma once
#include <cstdint>

#include "records/fldrec.h"

namespace korva {

constexpr int MAX_SEGS = 5;

// The key window's handle (keywin_handle) and the skip-once flag (skip_segkey) are the program
// state's (tblstate.h).
// Set while a key's segments are edited: the window then has five slot rows.
extern int16_t segkey_editing;
// Set by the Keys action: every newly set segment of a long alphanumeric field opens the ruler.
extern int16_t segkey_newmode;

// The browse's current-item callback (cur_lst): the key window for a segmented key, closed for
// anything else.
void show_segkey(int16_t row, void* rec);
// F4 of the field list (key_lst) and the key step of the change callback.
void key_of_field(int16_t row, void* rec);
// The Keys action's work: makes and edits a new segmented key at the end of the list.
void new_segkey();
// Appends a new segmented-key record to the field list (current) and redraws it.
fldrec* add_segkey();
// The add callback that add_segkey puts in for one add: the new segmented-key record.
void* make_segkey(int16_t row, void* rec);
// Edits the segments of an existing key; a key left with no segment is marked deleted.
void edit_segkey(int16_t row, fldrec* key);
void segment_loop(fldrec* key);
// One slot (1-5): 1 when a segment was set or deleted, 0 when the slot was left.
int edit_segment(int slot, fldrec* key);
// The Unique/Duplicate choice: 1 when a type was chosen, 0 on Esc or Tab.
int choose_segkey_type(fldrec* key);
// 1 accepts the key, 0 refuses a single whole-field segment over a field that is no key.
int check_single_segment(fldrec* key);
// The segment field picker at a screen row and column; type filter '*' takes any type.
// 1 with the lower-cased name in result (11 bytes), 0 otherwise.
int pick_segment_field(int row, int col, char filter, char* result);

// Name (into 11 bytes) and type letter of an element, from the element list (slot 0); the type
// is blank when the element list is not built or holds no such element.
void element_name(int32_t id, char* buf11);
char element_type(int32_t id);
// "Not a Key", "Unique", "Duplicate", or "" for any other letter.
const char* key_type_name(char keytype);

// The segment-editing key bar on the current window.
void segkey_keys();
// Closes the key window when it is open.
void close_keywin();

// 1 when the record is a segmented-key pseudo-field (its name begins "SegKey").
int is_segkey(const fldrec* r);
// The first segment (0-4) of a live segmented key whose element is no live field of the field
// list (slot 1), or -1 when every segment has its field. The table file and the header leave
// such a key out.
int segkey_lost_segment(const fldrec* key);
// Walks the field list: for each live segmented key that lost a segment, the error box
// "Segmented Key %s lost segment %d: its field is no longer in the Table". Returns how many.
int report_lost_segments();

}  // namespace korva
