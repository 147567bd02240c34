// Sorted item lists (see slist.h): a doubly linked chain whose head's prev points at the tail,
// so appending needs no walk.
#include "foundation/slist.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"

namespace korva {

namespace {

// Keeps the lists in a table of pointers whose indexes are the handles; a null slot is free.
// Adding an item copies it into a new node and links that into the chain. Adding, finding,
// stepping and deleting share one cursor per list, so a caller that mixes these calls must expect
// its position to move.
slist* lists[SLIST_MAX];

slist* list_of(int16_t h) { return h >= 0 && h < SLIST_MAX ? lists[h] : nullptr; }

}  // namespace

int16_t slist_new(slist_cmp compare, int16_t item_size) {
    for (int16_t h = 0; h < SLIST_MAX; ++h) {
        if (lists[h]) continue;
        auto* l = static_cast<slist*>(getmem(sizeof(slist)));
        l->head = l->cursor = nullptr;
        l->compare = compare;
        l->size = item_size;
        lists[h] = l;
        return h;
    }
    return -1;
}

int16_t slist_add(int16_t h, const void* item, int16_t append) {
    slist* l = list_of(h);
    if (!l) return -1;
    auto* n = static_cast<snode*>(getmem(sizeof(snode)));
    n->data = getmem(size_t(l->size > 0 ? l->size : 0));
    if (l->size > 0) std::memcpy(n->data, item, size_t(l->size));
    n->next = nullptr;
    l->cursor = n;
    if (!l->head) {
        n->prev = n;
        l->head = n;
        return 0;
    }
    snode* at = nullptr;
    // The walk stops at the first item that does not sort before the new one, so an equal item
    // goes in front: adding 5 to 3, 5, 8 puts it before the old 5. If no item stops it, the new
    // one joins the tail, as it does with append, which never calls compare.
    if (!append)
        for (snode* p = l->head; p; p = p->next)
            if (l->compare(p->data, n->data) >= 0) {
                at = p;
                break;
            }
    if (!at) {  // behind the tail
        snode* tail = l->head->prev;
        n->prev = tail;
        tail->next = n;
        l->head->prev = n;
        return 0;
    }
    // This has to come before at->prev is overwritten: when at is the head, that link is the only
    // way to the tail.
    n->prev = at->prev;
    n->next = at;
    if (at == l->head) l->head = n;  // n->prev keeps pointing at the tail
    else at->prev->next = n;
    at->prev = n;
    return 0;
}

int16_t slist_free(int16_t h) {
    slist* l = list_of(h);
    if (!l) return -1;
    int16_t r = 0;
    snode* tail = l->head ? l->head->prev : nullptr;
    snode* last = nullptr;
    for (snode* p = l->head; p;) {
        snode* next = p->next;
        last = p;
        std::free(p->data);
        std::free(p);
        p = next;
    }
    // The last node reached must be the one the head named as tail; a mismatch gives -1, though
    // the list is freed all the same. An empty list has null for both.
    if (last != tail) r = -1;
    std::free(l);
    lists[h] = nullptr;
    return r;
}

void* slist_next(int16_t h) {
    slist* l = list_of(h);
    if (!l || !l->head) return nullptr;
    snode* n = l->cursor ? l->cursor->next : l->head;
    if (!n) return nullptr;
    l->cursor = n;
    return n->data;
}

void* slist_prev(int16_t h) {
    slist* l = list_of(h);
    // The head needs its own test because its prev is the tail: without it a backward walk would
    // go round the list endlessly.
    if (!l || !l->head || !l->cursor || l->cursor == l->head) return nullptr;
    l->cursor = l->cursor->prev;
    return l->cursor->data;
}

void* slist_get(int16_t h, int16_t n, int16_t origin) {
    slist* l = list_of(h);
    if (!l) return nullptr;
    snode* saved = l->cursor;
    switch (origin) {
        case 0: l->cursor = l->head; break;
        case 1: if (!l->cursor) return nullptr; break;
        case 2: l->cursor = l->head ? l->head->prev : nullptr; break;
        default: return nullptr;
    }
    if (!l->cursor) {
        l->cursor = saved;
        return nullptr;
    }
    // A walk that runs off either end puts the cursor back. In a list of 3, starting at the tail,
    // -2 reaches the head, while -3 returns null and moves nothing.
    int steps = n < 0 ? -int(n) : int(n);
    for (int i = 0; i < steps; ++i)
        if (!(n > 0 ? slist_next(h) : slist_prev(h))) {
            l->cursor = saved;
            return nullptr;
        }
    return l->cursor->data;
}

void* slist_cur(int16_t h) { return slist_get(h, 0, 1); }

snode* slist_curnode(int16_t h) {
    slist* l = list_of(h);
    return l ? l->cursor : nullptr;
}

int16_t slist_setcur(int16_t h, snode* node) {
    slist* l = list_of(h);
    if (!l || !node) return -1;
    l->cursor = node;
    return 0;
}

int16_t slist_del(int16_t h) {
    slist* l = list_of(h);
    if (!l || !l->cursor) return -1;
    snode* c = l->cursor;
    snode* tail = l->head->prev;
    // After the head goes there is no cursor, so slist_next gives the new head; elsewhere the
    // cursor steps back, so slist_next gives the item behind the deleted one. A forward loop can
    // therefore delete without skipping items.
    if (c == l->head) {
        l->head = c->next;
        if (l->head) l->head->prev = tail == c ? l->head : tail;  // the ring stays whole
        l->cursor = nullptr;
    } else {
        c->prev->next = c->next;
        if (c->next) c->next->prev = c->prev;
        else l->head->prev = c->prev;  // the tail went: its predecessor is the new tail
        l->cursor = c->prev;
    }
    std::free(c->data);
    std::free(c);
    return 0;
}

void* slist_find(int16_t h, const void* key) {
    slist* l = list_of(h);
    if (!l) return nullptr;
    // Only equality is tested, right to the end, so lists built by appending can be searched too.
    // A miss leaves the cursor alone.
    for (snode* p = l->head; p; p = p->next)
        if (l->compare(p->data, key) == 0) {
            l->cursor = p;
            return p->data;
        }
    return nullptr;
}

}  // namespace korva
