// The pick list: per-owner states, drawing with the "..." marker rows, the key table of moving,
// marking and choosing, and the row regions for the mouse. The sorted item lists are
// lib/foundation's; the item texts come from the caller's function.
#include "menus/picklist.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

pickstate* pick_states[PICK_STATES];

namespace {

constexpr uint8_t MARK = 16;

void reset_state(pickstate* st) {
    st->top = st->cur = nullptr;
    st->sel = -1;
    st->multi = 0;
    st->text = nullptr;
    st->list = -1;
}

snode* head_of(int16_t list) {
    snode* keep = slist_curnode(list);
    if (!slist_get(list, 0, 0)) return nullptr;
    snode* head = slist_curnode(list);
    if (keep) slist_setcur(list, keep);
    return head;
}

// One pick list run: the state, the list's geometry and the rows shown.
struct pick {
    pickstate* st;
    snode* head;
    snode* first;
    snode* last;
    int row, col, rows, width, help, echo_row, echo_col;
    snode* shown_last = nullptr;  // the last item shown
    bool above = false, below = false;

    bool has_text(snode* n) const { return st->text(n->data) != nullptr; }
    snode* next(snode* n) const {
        for (n = n->next; n && !has_text(n); n = n->next) {}
        return n;
    }
    snode* prev(snode* n) const {
        while (n != head) {
            n = n->prev;
            if (has_text(n)) return n;
        }
        return nullptr;
    }
    bool selected(const void* item) const {
        if (st->sel < 0) return false;
        snode* keep = slist_curnode(st->sel);
        bool found = slist_find(st->sel, &item) != nullptr;
        if (keep) slist_setcur(st->sel, keep);
        return found;
    }

    // Works out which rows show what: the marker rows and the last item shown.
    void layout() {
        above = st->top != first;
        int r = above ? 1 : 0;
        shown_last = nullptr;
        for (snode* n = st->top; n && r < rows; n = next(n), ++r) shown_last = n;
        below = shown_last != last;
        if (below && shown_last) {
            snode* p = prev(shown_last);
            if (p) shown_last = p;
        }
    }

    void draw(bool final) {
        layout();
        int r = 0;
        int cur_row = row;
        if (above) pick_row(row + r++, col, width, st, nullptr, 0, 0);
        for (snode* n = st->top; n && r < rows; n = next(n), ++r) {
            if (below && r == rows - 1) break;
            pick_row(row + r, col, width, st, n->data, n == st->cur, final);
            if (n == st->cur) cur_row = row + r;
        }
        if (below) pick_row(row + rows - 1, col, width, st, nullptr, 0, 0);
        if (echo_row && echo_col)
            print_w(echo_row, echo_col, 2, " %-*s", width - 1, st->text(st->cur->data));
        cursor_w(cur_row, col + 1);
    }

    void down() {
        if (st->cur == last) return;
        if (st->cur == shown_last) {
            bool two = !above && below;
            st->top = next(st->top);
            if (two && st->top && next(st->top)) st->top = next(st->top);
        }
        st->cur = next(st->cur);
    }

    void up() {
        if (st->cur == first) return;
        if (st->cur == st->top) {
            st->top = prev(st->top);
            if (st->top != first && prev(st->top) == first) st->top = first;
        }
        st->cur = prev(st->cur);
    }

    int page_keys() const { return rows - 3 + ((above && below) ? 0 : 1); }

    // The first item from n on, before stop, whose text starts with the key (a lower-case first
    // letter counts as upper case); *steps counts the items passed on the way. A key that
    // starts no text counts the items from n to stop.
    snode* starting_with(snode* n, snode* stop, int key, int* steps) const {
        for (*steps = 0; n && n != stop; n = next(n), ++*steps)
            if (upper_char(static_cast<unsigned char>(st->text(n->data)[0])) == key) return n;
        return nullptr;
    }
};

// One pick_items call: the list run, its owner, the key being handled and, once a key ends
// the list, the handle it returns. A handler that leaves the rows as they were clears redraw.
struct pick_run {
    pick& p;
    uint16_t* owner;
    int key = 0;
    bool redraw = true;
    bool done = false;
    int16_t result = -1;
};

void pick_down(pick_run& r) { r.p.down(); }
void pick_up(pick_run& r) { r.p.up(); }

void pick_pgup(pick_run& r) {
    pickstate* st = r.p.st;
    if (st->cur != st->top)
        st->cur = st->top;
    else
        for (int i = r.p.page_keys(); i > 0; --i) push_key(K_UP);
}

void pick_pgdn(pick_run& r) {
    pickstate* st = r.p.st;
    if (st->cur != r.p.shown_last)
        st->cur = r.p.shown_last;
    else
        for (int i = r.p.page_keys(); i > 0; --i) push_key(K_DOWN);
}

void pick_home(pick_run& r) { r.p.st->top = r.p.st->cur = r.p.first; }

void pick_end(pick_run& r) {
    pick& p = r.p;
    p.st->cur = p.last;
    snode* t = p.last;
    for (int i = 0; i < p.rows - 1; ++i) {
        snode* q = p.prev(t);
        if (!q) break;
        t = q;
    }
    if (t != p.first) t = p.next(t);
    p.st->top = t;
}

// Space marks or unmarks the current item in multi mode; a failed mark ends the list with -1.
void pick_mark(pick_run& r) {
    pickstate* st = r.p.st;
    if (!st->multi) {
        r.redraw = false;
        return;
    }
    void* item = st->cur->data;
    if (slist_find(st->sel, &item))
        slist_del(st->sel);
    else if (slist_add(st->sel, &item, 1) < 0)
        r.done = true;
}

// Enter takes the current item in single mode; the list ends once the selection holds anything.
void pick_accept(pick_run& r) {
    pickstate* st = r.p.st;
    if (!st->multi) {
        void* item = st->cur->data;
        if (slist_add(st->sel, &item, 1) < 0) {
            r.done = true;
            return;
        }
    }
    if (slist_get(st->sel, 0, 0)) {
        r.p.draw(true);
        r.result = st->sel;
        if (!st->multi) st->sel = -1;
        r.done = true;
    }
}

void pick_escape(pick_run& r) {
    slist_free(r.p.st->sel);
    r.p.st->sel = -1;
    r.done = true;
}

void pick_help(pick_run& r) {
    show_help(static_cast<int16_t>(r.p.help));
    select_w(r.owner);
}

// A release on a marker row scrolls; on an item row the item becomes current and a release
// chooses it.
void pick_mouse(pick_run& r) {
    pick& p = r.p;
    const int k = r.key;
    if (k == M_PRESS && !mouse_in_w()) {
        r.redraw = false;
        return;
    }
    int16_t v = -1;
    if (!hit_region(&v, k) || v < 1 || v > p.rows || mouse_row == scr_rows) return;
    if (v == 1 && p.above) {
        if (k == M_RELEASE) push_key(K_UP);
    } else if (v == p.rows && p.below) {
        if (k == M_RELEASE) push_key(K_DOWN);
    } else {
        snode* n = p.st->top;
        for (int i = v - 1 - (p.above ? 1 : 0); i > 0 && n; --i) n = p.next(n);
        if (n) p.st->cur = n;
        if (k == M_RELEASE) push_key(p.st->multi ? int{' '} : int{K_ENTER});
    }
}

// A letter or digit goes to the next item after the current one that starts with it, wrapping
// round to the first item, by pushing Down or Up keys so that the scrolling rules apply.
void pick_letter(pick_run& r) {
    pick& p = r.p;
    snode* cur = p.st->cur;
    int steps = 0;
    bool forwards = true;
    snode* found = p.starting_with(p.next(cur), nullptr, r.key, &steps);
    if (found) {
        ++steps;
    } else {
        forwards = false;
        found = p.starting_with(p.first, cur, r.key, &steps);
        if (found) p.starting_with(found, cur, -1, &steps);
    }
    if (!found) {
        r.redraw = false;
        return;
    }
    for (int i = 0; i < steps; ++i) push_key(forwards ? K_DOWN : K_UP);
}

const key_row<pick_run> pick_table[] = {
    {K_DOWN, pick_down}, {K_UP, pick_up}, {K_PGUP, pick_pgup}, {K_PGDN, pick_pgdn},
    {K_HOME, pick_home}, {K_END, pick_end},
    {' ', pick_mark}, {K_ENTER, pick_accept}, {K_ESC, pick_escape},
    {'?', pick_help}, {K_F1, pick_help},
    {M_PRESS, pick_mouse}, {M_RELEASE, pick_mouse},
};

// Letters and digits search; any other key the table does not name leaves the rows as they are.
void pick_other(pick_run& r) {
    if ((r.key >= 'A' && r.key <= 'Z') || (r.key >= '0' && r.key <= '9'))
        pick_letter(r);
    else
        r.redraw = false;
}

}  // namespace

pickstate* pick_state(uint16_t* owner) {
    if (!find_w(owner)) return nullptr;
    int free_slot = -1;
    for (int i = 0; i < PICK_STATES; ++i) {
        if (pick_states[i] && pick_states[i]->owner == owner) return pick_states[i];
        if (!pick_states[i] && free_slot < 0) free_slot = i;
    }
    if (free_slot < 0) return nullptr;
    pickstate* st = static_cast<pickstate*>(getmem(sizeof(pickstate)));
    reset_state(st);
    st->owner = owner;
    pick_states[free_slot] = st;
    return st;
}

int pick_free(uint16_t* owner) {
    for (int i = 0; i < PICK_STATES; ++i)
        if (pick_states[i] && pick_states[i]->owner == owner) {
            reset_state(pick_states[i]);
            pick_states[i]->owner = nullptr;
            free(pick_states[i]);
            pick_states[i] = nullptr;
            return 0;
        }
    return -1;
}

void pick_row(int row, int col, int width, const pickstate* st, const void* item, int current,
              int final) {
    if (!item) {
        print_w(row, col, 5, " %-*s", width - 1, "...");
        return;
    }
    const char* text = st->text(item);
    if (!text) text = "";
    if (st->multi) {
        snode* keep = st->sel >= 0 ? slist_curnode(st->sel) : nullptr;
        bool sel = st->sel >= 0 && slist_find(st->sel, &item);
        if (keep) slist_setcur(st->sel, keep);
        if (sel)
            print_w(row, col, current ? 2 : 5, "%c%-*s", MARK, width - 1, text);
        else
            print_w(row, col, current ? 2 : 1, " %-*s", width - 1, text);
        return;
    }
    print_w(row, col, current ? (final ? 5 : 2) : 1, " %-*s", width - 1, text);
}

int16_t pick_cmp(const void* a, const void* b) {
    int r = memcmp(a, b, sizeof(void*));
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

void pick_zones(int row, int col, int rows, int width) {
    for (int i = 0; i < rows; ++i) add_region(row + i, col + 1, row + i, col + width - 1, 0, i + 1, nullptr);
}

int16_t pick_items(int row, int col, int rows, int width, uint16_t* owner, int16_t list,
                   pick_textfn text, int multi, int help, int echo_row, int echo_col, ...) {
    std::vector<int> enter_keys;
    va_list ap;
    va_start(ap, echo_col);
    for (int k = va_arg(ap, int); k != 0; k = va_arg(ap, int)) enter_keys.push_back(k);
    va_end(ap);

    pickstate* st = pick_state(owner);
    if (!st) return -1;
    snode* head = head_of(list);

    // A state made for another list, or whose nodes are no longer in this one, starts afresh:
    // it never walks nodes of a list that was freed. Its selection list is left to its owner.
    if (st->top) {
        bool known = st->list == list;
        bool top_in = false, cur_in = false;
        for (snode* n = head; known && n; n = n->next) {
            top_in |= n == st->top;
            cur_in |= n == st->cur;
        }
        if (!known || !top_in || !cur_in) {
            uint16_t* o = st->owner;
            reset_state(st);
            st->owner = o;
        }
    }
    bool fresh = !st->top;
    if (fresh) {
        st->multi = static_cast<int16_t>(multi ? 1 : 0);
        st->text = text;
        st->list = list;
    }

    pick p{st, head, nullptr, nullptr, row, col, rows, width, help, echo_row, echo_col};
    int count = 0;
    for (snode* n = head; n; n = n->next)
        if (st->text(n->data)) {
            if (!p.first) p.first = n;
            p.last = n;
            ++count;
        }
    if (count == 0) return -2;
    if (p.rows > count) p.rows = count;
    if (p.rows < 1) p.rows = 1;

    if (st->sel < 0 || !st->multi || fresh) {
        st->sel = slist_new(pick_cmp, sizeof(void*));
        if (st->sel < 0) return -1;
    }
    if (fresh) st->top = st->cur = p.first;

    int16_t r0, c0, cols, wrows;
    geom_w(&r0, &c0, &cols, &wrows);
    zone_scope level;
    pick_zones(r0 + row, c0 + col - 1, p.rows, width);
    if (st->multi)
        keys_w(K_F1, key_labels[LBL_HELP], ' ', key_labels[LBL_SELECT], K_ENTER,
               key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    else
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], K_ESC,
               key_labels[LBL_EXIT], 0);

    pick_run r{p, owner};
    while (!r.done) {
        if (r.redraw) p.draw(false);
        p.layout();
        r.redraw = true;
        int k = get_key();
        lastkey = k;
        for (int e : enter_keys)
            if (k == e) k = K_ENTER;
        r.key = upper_char(k);
        act_on_key(pick_table, r, pick_other);
    }
    return r.result;
}

}  // namespace korva
