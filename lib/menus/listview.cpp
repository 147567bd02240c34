// The list display and browse over the current list slot: slot set-up and switching with the
// list-control block, painting rows, pages that follow the current record, and the browse key
// table with its add, change, delete, find, tag, swap and move. The slots and nodes are
// lib/foundation's; what a record holds is left to the callbacks of the program.
#include "menus/listview.h"

#include <cstdlib>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

lstctl lst_ctl;
int16_t lst_row = 2;
int16_t lst_help = 0;
int16_t select_mode = 0;
void (*lst_release)(void* rec) = nullptr;

namespace {

constexpr uint8_t POINTER = 16;
constexpr int16_t MENU_LIST_HELP = 35;

lstctl slot_ctl[LST_SLOTS];  // each slot's copy of the control block

void free_block(void* rec) { free(rec); }

int16_t mark_col() { return static_cast<int16_t>(lst_ctl.lstcol - 1); }
int16_t area_rows() { return static_cast<int16_t>(lst_ctl.lstrow_n - lst_ctl.lstrow_1 + 1); }

void blank_row(int16_t row) {
    if (lst_ctl.dsp_lst) lst_ctl.dsp_lst(row, nullptr);
}

void paint_marks(int16_t row, const lstnode* n) {
    if (n->hide) put_w(row, mark_col(), 1, 'D');
    if (n->tag) put_w(row, mark_col(), 5, 'T');
}

// Paints rows from `row` down to lstrow_n from node n on, blanking the rows past the end.
void paint_down(int16_t row, lstnode* n) {
    for (; row <= lst_ctl.lstrow_n; ++row) {
        if (!n) {
            blank_row(row);
            continue;
        }
        put_w(row, mark_col(), 1, ' ');
        if (lst_ctl.dsp_lst) lst_ctl.dsp_lst(row, n->data);
        paint_marks(row, n);
        n = n->next;
    }
}

// Paints rows from `row` up to lstrow_1 from node n backwards; each node painted becomes top.
void paint_up(lsthead* h, int16_t row, lstnode* n) {
    for (; row >= lst_ctl.lstrow_1 && n; --row, n = n->prev) {
        put_w(row, mark_col(), 1, ' ');
        if (lst_ctl.dsp_lst) lst_ctl.dsp_lst(row, n->data);
        paint_marks(row, n);
        h->top = n;
    }
}

lstnode* last_node(lsthead* h) {
    lstnode* n = h->first;
    while (n && n->next) n = n->next;
    return n;
}

// The last record on the last page: pages start at the first node and follow every
// area_rows() records.
lstnode* goto_last(lsthead* h) {
    lst_ctl.lstpage = 1;
    h->top = h->first;
    lst_row = lst_ctl.lstrow_1;
    lstnode* n = h->first;
    if (!n) return nullptr;
    for (;;) {
        if (!n->next) return n;
        n = n->next;
        if (++lst_row > lst_ctl.lstrow_n) {
            h->top = n;
            ++lst_ctl.lstpage;
            lst_row = lst_ctl.lstrow_1;
        }
    }
}

// Adds one record after n (null: into an empty list at lst_row); returns the new node, or n
// when the callback added nothing.
lstnode* add_after(lsthead* h, lstnode* n) {
    bool wrapped = false;
    if (n) {
        if (++lst_row > lst_ctl.lstrow_n) {
            lst_row = lst_ctl.lstrow_1;
            wrapped = true;
        }
        blank_row(lst_row);
        hrun_w(lst_row, mark_col(), 1, 17, ' ');
        if (lst_row < lst_ctl.lstrow_n) paint_down(static_cast<int16_t>(lst_row + 1), n->next);
    }
    void* rec = lst_ctl.add_lst(lst_row, nullptr);
    if (!rec) {
        if (n) paint_down(lst_row, n->next);
        --lst_row;
        return n;
    }
    ++lst_count;
    lstnode* fresh = static_cast<lstnode*>(getmem(sizeof(lstnode)));
    fresh->data = rec;
    lst_insert_after(fresh, n);
    // A record added past the last row of the area starts a page of its own: the rows below it
    // were repainted from its successors, so it is the top of what is shown.
    if (wrapped) {
        h->top = fresh;
        ++lst_ctl.lstpage;
    }
    return fresh;
}

lstnode* add_until_none(lsthead* h, lstnode* n) {
    for (;;) {
        lstnode* got = add_after(h, n);
        if (got == n) return n;
        n = got;
    }
}

}  // namespace

void lst_keys() {
    const char* help = key_labels[LBL_HELP];
    if (lst_ctl.menu_program) {
        if (lst_ctl.add_lst)
            keys_w(K_F1, help, K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC, "e^X^it", 0);
        else
            keys_w(K_F1, help, ' ', key_labels[LBL_TOGGLE], K_F7, "^C^hg", K_ESC, "e^X^it", 0);
    } else if (!lst_ctl.table_program) {
        keys_w(K_F1, help, K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC, "e^X^it", 0);
    } else if (lst_ctl.define_mode) {
        keys_w(K_F1, help, K_F5, "^A^dd", K_F7, "^C^hg", K_ESC, "e^X^it", 0);
    } else if (select_mode) {
        keys_w(K_F1, help, ' ', key_labels[LBL_SELECT], K_ESC, "e^X^it", 0);
    } else {
        keys_w(K_F1, help, K_F2, "Add Element", K_F4, "Key", K_F5, "^A^dd", K_F6, "^D^el",
               K_F7, "^C^hg", K_F8, "^T^ag", K_ESC, "e^X^it", 0);
    }
}

namespace {

// One browse of the current slot.
struct browse {
    lsthead* h;
    lstnode* cur;
    lstnode* anchor = nullptr;  // tagged node
    int16_t anchor_page = 0;
    int16_t key = 0;
    bool done = false;
    void* result = nullptr;
};

void untag(browse& b) {
    if (b.anchor) b.anchor->tag = 0;
    b.anchor = nullptr;
}

void repaint(browse& b) { paint_down(lst_ctl.lstrow_1, b.h->top); }

void key_space(browse& b) {
    if (lst_ctl.tog_lst) lst_ctl.tog_lst(lst_row, b.cur->data);
    if (!lst_ctl.chg_lst && !lst_ctl.menu_program) {
        b.result = b.cur->data;
        b.done = true;
    }
}

void key_add(browse& b) {
    if (lst_ctl.add_lst) b.cur = add_until_none(b.h, b.cur);
}

void key_change(browse& b) {
    put_w(lst_row, lst_ctl.lstcol, b.cur->hide ? 1 : 2, '*');
    if (lst_ctl.chg_lst && !b.cur->hide) b.cur->data = lst_ctl.chg_lst(lst_row, b.cur->data);
}

void key_delete(browse& b) {
    if (!lst_ctl.del_lst) return;
    lst_ctl.del_lst(lst_row, b.cur->data);
    b.cur->hide = b.cur->hide ? 0 : 1;
    put_w(lst_row, mark_col(), 1, b.cur->hide ? 'D' : ' ');
}

void key_undelete(browse& b) {
    if (!lst_ctl.und_lst) return;
    lst_ctl.und_lst(lst_row, b.cur->data);
    b.cur->hide = 0;
    put_w(lst_row, mark_col(), 1, ' ');
}

void key_find(browse& b) {
    if (!lst_ctl.find_lst) return;
    int16_t row = lst_ctl.lstrow_1, page = 1;
    lstnode* top = b.h->first;
    for (lstnode* n = b.h->first; n; n = n->next) {
        if (n != b.h->first && ++row > lst_ctl.lstrow_n) {
            row = lst_ctl.lstrow_1;
            top = n;
            ++page;
        }
        int16_t r = lst_ctl.find_lst(row, n->data);
        if (r == 1) {
            b.cur = n;
            lst_row = row;
            b.h->top = top;
            lst_ctl.lstpage = page;
            repaint(b);
            return;
        }
        if (r == -1) return;
    }
    lst_ctl.find_lst(0, nullptr);
}

void key_tag(browse& b) {
    if (!lst_ctl.ord_lst) return;
    if (!b.anchor) {
        b.anchor = b.cur;
        b.cur->tag = 1;
        put_w(lst_row, mark_col(), 5, 'T');
        b.anchor_page = lst_ctl.lstpage;
        return;
    }
    // The rows shown and the current record stay; only the mark goes.
    bool same_page = lst_ctl.lstpage == b.anchor_page;
    untag(b);
    if (same_page) repaint(b);
}

void key_swap(browse& b) {
    if (!lst_ctl.ord_lst || !b.anchor || b.anchor == b.cur) return;
    lstnode* a = b.anchor;
    untag(b);
    lst_swap(a, b.cur);
    repaint(b);
}

void key_move(browse& b) {
    if (!lst_ctl.ord_lst || !b.anchor || b.anchor == b.cur) return;
    lstnode* a = b.anchor;
    int16_t to = b.anchor_page;
    untag(b);
    lst_move(a, b.cur, lst_ctl.lstpage, to);
    b.cur = b.h->top;
    lst_row = lst_ctl.lstrow_1;
    repaint(b);
}

void key_exit(browse& b) {
    untag(b);
    if (lst_ctl.menu_program) keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], 0);
    b.result = nullptr;
    b.done = true;
}

void key_down(browse& b) {
    if (b.cur->next) {
        b.cur = b.cur->next;
        ++lst_row;
    } else {
        b.cur = b.h->first;
        b.h->top = b.h->first;
        lst_row = static_cast<int16_t>(lst_ctl.lstrow_n + 1);
    }
}

void key_up(browse& b) {
    b.cur = b.cur->prev;
    --lst_row;
}

void key_pgup(browse& b) {
    if (lst_row == lst_ctl.lstrow_1) {
        key_up(b);
        return;
    }
    while (lst_row > lst_ctl.lstrow_1 && b.cur->prev) {
        b.cur = b.cur->prev;
        --lst_row;
    }
}

void key_pgdn(browse& b) {
    if (lst_row == lst_ctl.lstrow_n || !b.cur->next) {
        key_down(b);
        return;
    }
    while (lst_row < lst_ctl.lstrow_n && b.cur->next) {
        b.cur = b.cur->next;
        ++lst_row;
    }
}

void key_home(browse& b) {
    lst_ctl.lstpage = 1;
    b.h->top = b.cur = b.h->first;
    lst_row = lst_ctl.lstrow_1;
    repaint(b);
}

void key_end(browse& b) {
    b.cur = goto_last(b.h);
    repaint(b);
}

void key_help(browse&) { show_help(lst_ctl.menu_program ? MENU_LIST_HELP : lst_help); }

bool holds(const lsthead* h, const lstnode* x) {
    for (const lstnode* n = h->first; n; n = n->next)
        if (n == x) return true;
    return false;
}

void key_invoke(browse& b) {
    if (!lst_ctl.inv_lst) return;
    // The callback runs on a level of its own that is also the hit floor; the floor the
    // browse had comes back with the level, also when the callback registered no region (then
    // dropping the level would leave the floor above the browse's rows).
    const int16_t floor = zone_floor;
    {
        zone_scope level;
        hit_floor(zone_level);
        lst_ctl.inv_lst(lst_row, b.cur->data);
    }
    hit_floor(floor);
    // The callback may have built the list anew (the table program reloads its table after
    // defining elements): then the current node is taken again from the top node and the row,
    // and the anchor, gone with its node, is forgotten.
    if (!holds(b.h, b.cur)) {
        if (!holds(b.h, b.anchor)) b.anchor = nullptr;
        b.cur = lst_curnode();
        if (!b.cur) {
            b.done = true;
            return;
        }
    }
    lst_keys();
}

void key_extra(browse& b) {
    if (!lst_ctl.ext_lst || b.cur->hide) return;
    lst_ctl.ext_lst(lst_row, b.cur->data);
    lst_keys();
}

void key_keys(browse& b) {
    put_w(lst_row, lst_ctl.lstcol, b.cur->hide ? 1 : 2, '*');
    if (lst_ctl.key_lst && !b.cur->hide) {
        lst_ctl.key_lst(lst_row, b.cur->data);
        lst_keys();
    }
}

void key_mouse(browse& b) {
    if (b.key == M_PRESS && !mouse_in_w()) return;
    int16_t row = -1;
    if (!hit_region(&row, b.key) || mouse_row == scr_rows) return;
    if (row < lst_ctl.lstrow_1 || row > lst_ctl.lstrow_n) return;
    int d = lst_row - row;
    for (int i = 0; i < (d > 0 ? d : -d); ++i) push_key(d > 0 ? K_UP : K_DOWN);
    if (d == 0 && b.key == M_PRESS) push_key(' ');
}

const key_row<browse> browse_table[] = {
    {' ', key_space},
    {'A', key_add}, {'a', key_add}, {K_F5, key_add},
    {'C', key_change}, {'c', key_change}, {K_ENTER, key_change}, {K_RIGHT, key_change},
    {K_F7, key_change},
    {'D', key_delete}, {'d', key_delete}, {K_F6, key_delete},
    {'U', key_undelete}, {'u', key_undelete},
    {'F', key_find}, {'f', key_find},
    {'T', key_tag}, {'t', key_tag}, {K_F8, key_tag},
    {'S', key_swap}, {'s', key_swap},
    {'M', key_move}, {'m', key_move},
    {'X', key_exit}, {'x', key_exit}, {K_ESC, key_exit},
    {K_DOWN, key_down},
    {K_UP, key_up}, {K_TAB, key_up},
    {K_PGUP, key_pgup},
    {K_PGDN, key_pgdn},
    {K_HOME, key_home},
    {K_END, key_end},
    {K_F1, key_help},
    {K_F2, key_invoke},
    {K_F3, key_extra},
    {K_F4, key_keys},
    {M_PRESS, key_mouse}, {M_RELEASE, key_mouse},
};

// After each key: a row above the area shows the previous page (or, from the first record, the
// last page); a row below it starts a page with the current record.
void fix_page(browse& b) {
    if (!b.cur) {
        b.cur = goto_last(b.h);
        repaint(b);
        return;
    }
    if (lst_row < lst_ctl.lstrow_1) {
        // The page above ends with the current record. Fewer records than rows before it can
        // only be the start of the list: then page 1 is shown instead of a partial one.
        int before = 0;
        for (lstnode* n = b.cur->prev; n && before < area_rows() - 1; n = n->prev) ++before;
        if (before < area_rows() - 1) {
            lst_ctl.lstpage = 1;
            b.h->top = b.h->first;
            lst_row = static_cast<int16_t>(lst_ctl.lstrow_1 + before);
            repaint(b);
            return;
        }
        lst_row = lst_ctl.lstrow_n;
        if (lst_ctl.lstpage > 1) --lst_ctl.lstpage;
        paint_up(b.h, lst_row, b.cur);
    } else if (lst_row > lst_ctl.lstrow_n) {
        lst_ctl.lstpage = b.cur == b.h->first ? 1 : static_cast<int16_t>(lst_ctl.lstpage + 1);
        b.h->top = b.cur;
        lst_row = lst_ctl.lstrow_1;
        repaint(b);
    }
}

void* browse_lst(lsthead* h) {
    browse b{h, h->top};
    if (!b.cur) b.cur = h->top = h->first;
    // The row is where the current record really is, also when the list got shorter.
    int16_t row = lst_ctl.lstrow_1;
    while (row < lst_row && row < lst_ctl.lstrow_n && b.cur && b.cur->next) {
        b.cur = b.cur->next;
        ++row;
    }
    lst_row = row;
    if (!b.cur) {
        error_box("There Are NO Entries to Change");
        return nullptr;
    }

    int16_t r0, c0, cols, rows;
    geom_w(&r0, &c0, &cols, &rows);
    zone_scope level;
    for (int16_t r = lst_ctl.lstrow_1; r <= lst_ctl.lstrow_n; ++r)
        add_region(r0 + r, 1, r0 + r, c0 + lst_ctl.lstcol + 15, 0, r, nullptr);
    lst_keys();
    repaint(b);

    while (!b.done) {
        if (lst_ctl.cur_lst) lst_ctl.cur_lst(lst_row, b.cur->data);
        put_w(lst_row, lst_ctl.lstcol, b.cur->hide ? 1 : b.cur->tag ? 2 : 5, POINTER);
        cursor_w(lst_row, lst_ctl.lstcol);
        cursor_shape(CURSOR_HIDDEN);
        b.key = get_key();
        put_w(lst_row, lst_ctl.lstcol, 1, ' ');
        act_on_key(browse_table, b);
        if (!b.done) fix_page(b);
    }
    return b.result;
}

}  // namespace

int16_t init_lst(int16_t n) {
    if (n < 0 || n >= LST_SLOTS || lst_slots[n].in_use) return -1;
    // The row of the list that was current is kept, as use_lst keeps it, so that its browse
    // resumes on its own record after another list was set up.
    if (lst_current >= 0 && lst_current < LST_SLOTS && lst_current != n)
        lst_slots[lst_current].saved_row = lst_row;
    lsthead& s = lst_slots[n];
    s.in_use = 1;
    s.first = s.top = nullptr;
    slot_ctl[n] = lst_ctl;
    s.saved_ctl = &slot_ctl[n];
    lst_current = n;
    lst_row = lst_ctl.lstrow_1;
    s.saved_row = lst_row;
    return n;
}

int16_t use_lst(int16_t n) {
    if (n < 0 || n >= LST_SLOTS || !lst_slots[n].in_use) return -1;
    if (n == lst_current) return n;
    if (lst_current >= 0) lst_slots[lst_current].saved_row = lst_row;
    lst_current = n;
    int16_t page = lst_ctl.lstpage;
    if (lst_slots[n].saved_ctl) lst_ctl = *lst_slots[n].saved_ctl;
    lst_ctl.lstpage = page;
    lst_row = lst_slots[n].saved_row;
    return n;
}

int16_t setup_lst(int16_t n, int16_t free_flag, void (*setup)()) {
    // Records are freed only from the slot that could be made current, never from another one.
    if (use_lst(n) == n && free_flag) lst_free(lst_release ? lst_release : free_block);
    if (setup) setup();
    if (init_lst(n) < 0) fatal("List Setup Failure");
    return 1;
}

void show_lst() {
    lsthead* h = lst_head();
    if (h) paint_down(lst_ctl.lstrow_1, h->top);
}

void* rewind_lst() {
    lst_ctl.lstpage = 1;
    lst_row = lst_ctl.lstrow_1;
    lsthead* h = lst_head();
    if (!h) return nullptr;
    h->top = h->first;
    return h->first ? h->first->data : nullptr;
}

lstnode* lst_curnode() {
    lsthead* h = lst_head();
    if (!h) return nullptr;
    lstnode* n = h->top ? h->top : h->first;
    for (int i = lst_ctl.lstrow_1; i < lst_row && n && n->next; ++i) n = n->next;
    return n;
}

void* addnew_lst() {
    lsthead* h = lst_head();
    if (!h) return nullptr;
    lstnode* n = goto_last(h);
    if (lst_ctl.add_lst) n = add_after(h, n);
    return n ? n->data : nullptr;
}

void droplast_lst() {
    lsthead* h = lst_head();
    if (!h || !h->first) {
        error_box("There Are NO Entries to Change");
        return;
    }
    // The record stays the caller's; the node is the list's and goes with it.
    lstnode* last = last_node(h);
    lst_unlink(last);
    free(last);
    if (lst_count > 0) --lst_count;
    lst_row = lst_ctl.lstrow_1;
    h->top = h->first;
}

void* run_lst() {
    cursor_shape(CURSOR_HIDDEN);
    lsthead* h = lst_head();
    // Without a row painter nothing can be shown: the warning, and back to the caller.
    if (!lst_ctl.dsp_lst || lst_ctl.lstrow_n < 1) {
        error_box("bad dsp_lst or lstrow_n");
        return nullptr;
    }
    if (!h) return nullptr;
    if (h->first) return browse_lst(h);
    if (!lst_ctl.add_lst) return nullptr;
    lstnode* n = add_after(h, nullptr);
    if (n) add_until_none(h, n);
    lst_ctl.lstpage = 1;
    lst_row = lst_ctl.lstrow_1;
    h->top = h->first;
    return nullptr;
}

void lst_move(lstnode* n, lstnode* c, int16_t from, int16_t to) {
    lsthead* h = lst_head();
    if (!h || !n || !c || n == c) return;
    lstnode* after = lst_unlink(n);
    lst_insert_after(n, c);
    if (h->top == c) {
        if (from > to) h->top = n;
    } else if (h->top == n) {
        if (from == to)
            h->top = after;
        else if (from > to)
            h->top = c;
    } else if (from > to && h->top) {
        h->top = h->top->next;
    }
}

}  // namespace korva
