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
};

void upper(int& k) {
    k = upper_char(k);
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

void* pick_step(int16_t list, int backwards, pick_textfn text) {
    for (;;) {
        void* item = backwards ? slist_prev(list) : slist_next(list);
        if (!item || text(item)) return item;
    }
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
    ++zone_level;
    for (int i = 0; i < rows; ++i) add_region(row + i, col + 1, row + i, col + width - 1, 0, i + 1, nullptr);
}

void pick_unzone() {
    drop_regions(zone_level);
    --zone_level;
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
    pick_zones(r0 + row, c0 + col - 1, p.rows, width);
    if (st->multi)
        keys_w(K_F1, key_labels[LBL_HELP], ' ', key_labels[LBL_SELECT], K_ENTER,
               key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    else
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], K_ESC,
               key_labels[LBL_EXIT], 0);

    int16_t result = -1;
    bool redraw = true;
    for (;;) {
        if (redraw) p.draw(false);
        p.layout();
        redraw = true;
        int k = get_key();
        lastkey = k;
        for (int e : enter_keys)
            if (k == e) k = K_ENTER;
        upper(k);

        if (k == K_DOWN) {
            p.down();
        } else if (k == K_UP) {
            p.up();
        } else if (k == K_PGUP) {
            if (st->cur != st->top)
                st->cur = st->top;
            else
                for (int i = p.page_keys(); i > 0; --i) push_key(K_UP);
        } else if (k == K_PGDN) {
            if (st->cur != p.shown_last)
                st->cur = p.shown_last;
            else
                for (int i = p.page_keys(); i > 0; --i) push_key(K_DOWN);
        } else if (k == K_HOME) {
            st->top = st->cur = p.first;
        } else if (k == K_END) {
            st->cur = p.last;
            snode* t = p.last;
            for (int i = 0; i < p.rows - 1; ++i) {
                snode* q = p.prev(t);
                if (!q) break;
                t = q;
            }
            if (t != p.first) t = p.next(t);
            st->top = t;
        } else if (k == ' ') {
            if (!st->multi) {
                redraw = false;
                continue;
            }
            void* item = st->cur->data;
            if (slist_find(st->sel, &item)) {
                slist_del(st->sel);
            } else if (slist_add(st->sel, &item, 1) < 0) {
                break;
            }
        } else if (k == K_ENTER) {
            if (!st->multi) {
                void* item = st->cur->data;
                if (slist_add(st->sel, &item, 1) < 0) break;
            }
            if (slist_get(st->sel, 0, 0)) {
                p.draw(true);
                result = st->sel;
                if (!st->multi) st->sel = -1;
                break;
            }
        } else if (k == K_ESC) {
            slist_free(st->sel);
            st->sel = -1;
            break;
        } else if (k == '?' || k == K_F1) {
            show_help(static_cast<int16_t>(help));
            select_w(owner);
        } else if (k == M_PRESS || k == M_RELEASE) {
            if (k == M_PRESS && !mouse_in_w()) {
                redraw = false;
                continue;
            }
            int16_t v = -1;
            if (!hit_region(&v, k) || v < 1 || v > p.rows || mouse_row == scr_rows) continue;
            if (v == 1 && p.above) {
                if (k == M_RELEASE) push_key(K_UP);
            } else if (v == p.rows && p.below) {
                if (k == M_RELEASE) push_key(K_DOWN);
            } else {
                snode* n = st->top;
                for (int i = v - 1 - (p.above ? 1 : 0); i > 0 && n; --i) n = p.next(n);
                if (n) st->cur = n;
                if (k == M_RELEASE) push_key(st->multi ? int{' '} : int{K_ENTER});
            }
        } else if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) {
            // The next item after the current one that starts with the key, wrapping round.
            int dist = 0;
            snode* found = nullptr;
            bool forwards = true;
            for (snode* n = p.next(st->cur); n; n = p.next(n)) {
                ++dist;
                int c = static_cast<unsigned char>(st->text(n->data)[0]);
                upper(c);
                if (c == k) {
                    found = n;
                    break;
                }
            }
            if (!found) {
                forwards = false;
                dist = 0;
                for (snode* n = p.first; n && n != st->cur; n = p.next(n)) {
                    int c = static_cast<unsigned char>(st->text(n->data)[0]);
                    upper(c);
                    if (c == k) {
                        found = n;
                        break;
                    }
                }
                if (found)
                    for (snode* n = found; n != st->cur; n = p.next(n)) ++dist;
            }
            if (found)
                for (int i = 0; i < dist; ++i) push_key(forwards ? K_DOWN : K_UP);
            else
                redraw = false;
        } else {
            redraw = false;
        }
    }
    pick_unzone();
    return result;
}

}  // namespace korva
