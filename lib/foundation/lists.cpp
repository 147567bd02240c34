// List slots and nodes. All operations work on the current slot; the cursors are shared by all
// slots, cursor 2 exists so that one walk can run inside another.
#include "foundation/lists.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <cstdlib>

#include "foundation/memory.h"

namespace korva {

lsthead lst_slots[LST_SLOTS];
int16_t lst_current = -1;
int16_t lst_count = 0;
lstnode* lst_cursor1 = nullptr;
lstnode* lst_cursor2 = nullptr;

lsthead* lst_head() {
    if (lst_current < 0 || lst_current >= LST_SLOTS) return nullptr;
    return &lst_slots[lst_current];
}

// The current slot for an operation that cannot go on without one.
static lsthead* need_head(const char* fn) {
    lsthead* h = lst_head();
    if (!h) fatal("%s(): No current list", fn);
    return h;
}

static lstnode* last_node(lsthead* h) {
    lstnode* n = h->first;
    while (n && n->next) n = n->next;
    return n;
}

static void append_node(lsthead* h, lstnode* n) {
    lstnode* last = last_node(h);
    n->next = nullptr;
    n->prev = last;
    if (last) {
        last->next = n;
    } else {
        h->first = n;
        h->top = n;
    }
}

void lst_build(void* (*gen)()) {
    lsthead* h = need_head("lst_build");
    lstnode* last = last_node(h);
    int16_t count = 0;
    for (void* rec = gen(); rec; rec = gen()) {
        auto* n = static_cast<lstnode*>(getmem(sizeof(lstnode)));
        n->data = rec;
        n->prev = last;
        if (last) {
            last->next = n;
        } else {
            h->first = n;
            h->top = n;
        }
        last = n;
        ++count;
    }
    lst_count = count;
}

lstnode* lst_swap(lstnode* a, lstnode* b) {
    void* d = a->data;
    a->data = b->data;
    b->data = d;
    int16_t hd = a->hide;
    a->hide = b->hide;
    b->hide = hd;
    return a;
}

// The order is that of an exchange sort of neighbours (stable: a pair moves only when the
// comparator says it is strictly out of order), reached by a stable merge sort so that large
// lists sort in n log n. Records and hide flags move; nodes and tags stay, as with lst_swap.
int lst_sort(int (*compare)(void* earlier, void* later)) {
    lsthead* h = need_head("lst_sort");
    if (!h->first) return 0;
    int any = 0;
    for (lstnode* n = h->first->next; n && !any; n = n->next)
        if (compare(n->prev->data, n->data)) any = 1;
    if (any) {
        std::vector<std::pair<void*, int16_t>> recs;
        for (lstnode* n = h->first; n; n = n->next) recs.emplace_back(n->data, n->hide);
        std::stable_sort(recs.begin(), recs.end(),
                         [compare](const auto& a, const auto& b) { return compare(b.first, a.first) != 0; });
        size_t i = 0;
        for (lstnode* n = h->first; n; n = n->next, ++i) {
            n->data = recs[i].first;
            n->hide = recs[i].second;
        }
    }
    h->top = h->first;
    return any;
}

lstnode* lst_insert_after(lstnode* fresh, lstnode* node) {
    lsthead* h = need_head("lst_insert_after");
    if (!h->first) {
        fresh->next = fresh->prev = nullptr;
        h->first = h->top = fresh;
        return fresh;
    }
    fresh->prev = node;
    fresh->next = node->next;
    if (node->next) node->next->prev = fresh;
    node->next = fresh;
    return node;
}

lstnode* lst_unlink(lstnode* node) {
    lsthead* h = need_head("lst_unlink");
    lstnode* after = node->next;
    if (node->prev) node->prev->next = after;
    if (after) after->prev = node->prev;
    if (h->first == node) h->first = after;
    node->next = node->prev = nullptr;
    return after;
}

static void* data_of(lstnode* n) { return n ? n->data : nullptr; }

void* lst_first() {
    lsthead* h = lst_head();
    lst_cursor1 = h ? h->first : nullptr;
    return data_of(lst_cursor1);
}

void* lst_next() {
    if (lst_cursor1) lst_cursor1 = lst_cursor1->next;
    return data_of(lst_cursor1);
}

void* lst_prev() {
    if (lst_cursor1) lst_cursor1 = lst_cursor1->prev;
    return data_of(lst_cursor1);
}

static void* skip_hidden() {
    while (lst_cursor1 && lst_cursor1->hide) lst_cursor1 = lst_cursor1->next;
    return data_of(lst_cursor1);
}

void* lst_first_shown() {
    lsthead* h = lst_head();
    lst_cursor1 = h ? h->first : nullptr;
    return skip_hidden();
}

void* lst_next_shown() {
    if (lst_cursor1) lst_cursor1 = lst_cursor1->next;
    return skip_hidden();
}

void* lst_first2() {
    lsthead* h = lst_head();
    lst_cursor2 = h ? h->first : nullptr;
    return data_of(lst_cursor2);
}

void* lst_next2() {
    if (lst_cursor2) lst_cursor2 = lst_cursor2->next;
    return data_of(lst_cursor2);
}

void lst_free(void (*release)(void* rec)) {
    lsthead* h = lst_head();
    if (!h) return;
    for (lstnode* n = h->first; n;) {
        lstnode* next = n->next;
        if (release) release(n->data);
        if (n == lst_cursor2) lst_cursor2 = nullptr;  // a walk of this list cannot go on
        free(n);
        n = next;
    }
    h->first = h->top = nullptr;
    h->in_use = 0;
    lst_cursor1 = nullptr;
}

int lst_each(void (*fn)(void* rec, int16_t index), int16_t start) {
    lsthead* h = lst_head();
    if (!h) return 1;
    int calls = 0;
    for (lstnode* n = h->first; n; n = n->next) {
        if (n->hide) continue;
        fn(n->data, static_cast<int16_t>(start + calls));
        ++calls;
    }
    return 1 + calls;
}

void* lst_append_new(uint16_t n) {
    lsthead* h = need_head("lst_append_new");
    void* rec = getmem(n);
    auto* node = static_cast<lstnode*>(getmem(sizeof(lstnode)));
    node->data = rec;
    append_node(h, node);
    return rec;
}

}  // namespace korva
