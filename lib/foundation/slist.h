// Sorted item lists: small containers of fixed-size items kept in the order of a compare
// function, with a cursor that the caller moves, known by handles 0-63. A list owns copies of
// its items; what the items mean is left to the caller (directory listings, pick-list choices).
#pragma once
#include <cstdint>

namespace korva {

constexpr int SLIST_MAX = 64;

// a: the item already in the list; b: the item being added or looked for.
using slist_cmp = int16_t (*)(const void* a, const void* b);

struct snode {
    snode* next;  // NULL at the end
    snode* prev;  // the head's prev is the tail
    void* data;
};

struct slist {
    snode* head;
    snode* cursor;
    slist_cmp compare;
    int16_t size;
};

int16_t slist_new(slist_cmp compare, int16_t item_size);     // handle, or -1 when all are in use
int16_t slist_add(int16_t h, const void* item, int16_t append);
int16_t slist_free(int16_t h);
void* slist_next(int16_t h);
void* slist_prev(int16_t h);
void* slist_get(int16_t h, int16_t n, int16_t origin);       // origin 0 head, 1 cursor, 2 tail
void* slist_cur(int16_t h);
snode* slist_curnode(int16_t h);
int16_t slist_setcur(int16_t h, snode* node);
int16_t slist_del(int16_t h);
void* slist_find(int16_t h, const void* key);

}  // namespace korva
