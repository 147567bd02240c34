// List slots and nodes: the twenty slots of doubly linked lists that every shown or edited list
// lives in, the single current slot, and the two shared cursors. The records belong to the
// callers (freed through the lst_free callback); the control block of the list display is kept
// here only as that module's pointer, its fields are the list display's.
#pragma once
#include <cstdint>

namespace korva {

struct lstctl;  // the list display's control block

struct lstnode {
    lstnode* next;
    lstnode* prev;
    void* data;    // the caller's record; never looked into
    int16_t hide;  // non-zero: hidden (a record marked deleted)
    int16_t tag;   // tag mark of the browse
};

struct lsthead {
    lstnode* first;     // null for an empty list
    lstnode* top;       // node shown in the top row of the list's window
    int16_t in_use;     // set by the list set-up, cleared by lst_free
    lstctl* saved_ctl;  // the list display's copy of its control block while another slot is current
    int16_t saved_row;  // the list display's current row while another slot is current
};

constexpr int LST_SLOTS = 20;

extern lsthead lst_slots[LST_SLOTS];
extern int16_t lst_current;  // index of the current slot, -1 when none
extern int16_t lst_count;    // nodes appended by the last lst_build
extern lstnode* lst_cursor1;
extern lstnode* lst_cursor2;

// The current slot, or null when none is current.
lsthead* lst_head();

// Operations on the current slot. Those that change the list end the program through fatal
// (naming the function) when no slot is current; iterators return null then, lst_free does
// nothing. Iterators return the record of the node reached, or null.
void lst_build(void* (*gen)());
int lst_sort(int (*compare)(void* earlier, void* later));
lstnode* lst_swap(lstnode* a, lstnode* b);
lstnode* lst_insert_after(lstnode* fresh, lstnode* node);
lstnode* lst_unlink(lstnode* node);
void* lst_first();
void* lst_next();
void* lst_prev();
void* lst_first_shown();
void* lst_next_shown();
void* lst_first2();
void* lst_next2();
void lst_free(void (*release)(void* rec));
int lst_each(void (*fn)(void* rec, int16_t index), int16_t start);
void* lst_append_new(uint16_t n);

}  // namespace korva
