// The menu bar and its pull-down menus: the shared source tables, the building of the run-time
// menus from a program's action tables, and the bar and pull-down drivers. The windows, keys,
// choices and mouse regions that the drivers use belong to lib/screen.
#include "menus/menubar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

void submenu_only() {}

menuact bar_acts[BAR_ITEMS + 1];
menuact file_acts[FILE_ITEMS + 1];
menuact import_acts[IMPORT_ITEMS + 1];
menuact export_acts[EXPORT_ITEMS + 1];
menuact sort_acts[SORT_ITEMS + 1];
menuact load_acts[LOAD_ITEMS + 1];
menuact gen1_acts[GEN1_ITEMS + 1];
menuact data_acts[DATA_ITEMS + 1];
menuact gen2_acts[GEN2_ITEMS + 1];
menuact compile_acts[COMPILE_ITEMS + 1];
menuact options_acts[OPTIONS_ITEMS + 1];

menuitem run_bar[BAR_ITEMS + 1];
menuitem run_file[FILE_ITEMS + 1];
menuitem run_import[IMPORT_ITEMS + 1];
menuitem run_export[EXPORT_ITEMS + 1];
menuitem run_sort[SORT_ITEMS + 1];
menuitem run_load[LOAD_ITEMS + 1];
menuitem run_gen1[GEN1_ITEMS + 1];
menuitem run_data[DATA_ITEMS + 1];
menuitem run_gen2[GEN2_ITEMS + 1];
menuitem run_compile[COMPILE_ITEMS + 1];
menuitem run_options[OPTIONS_ITEMS + 1];

// Every terminator: normal items in colour index 1, the current one in colour index 2.
#define MENU_END {1, 2, nullptr, nullptr, nullptr, 0, 0}

const menuitem src_bar[BAR_ITEMS + 1] = {
    {2, 1, " File ", run_file, nullptr, 19, 0},
    {2, 1, " Maintenance ", nullptr, nullptr, 56, 0},
    {2, 1, " Compute ", nullptr, nullptr, 57, 0},
    {2, 1, " Design ", nullptr, nullptr, 58, 0},
    {2, 1, " Document ", nullptr, nullptr, 60, 0},
    {2, 1, " Sort ", run_sort, nullptr, 61, 0},
    {2, 1, " Load ", run_load, nullptr, 62, 0},
    {2, 1, " Keys ", nullptr, nullptr, 63, 0},
    {2, 1, " conditionS ", nullptr, nullptr, 64, 0},
    {2, 1, " meNu ", nullptr, nullptr, 65, 0},
    {2, 1, " eXtras ", nullptr, nullptr, 66, 0},
    {2, 1, " Generate ", run_gen1, nullptr, 67, 0},
    {2, 1, " cLear ", nullptr, nullptr, 66, 0},
    {2, 1, " Data ", run_data, nullptr, 1, 0},
    {2, 1, " Generate ", run_gen2, nullptr, 3, 0},
    {2, 1, " Compile ", run_compile, nullptr, 5, 0},
    {2, 1, " Options ", run_options, nullptr, 8, 0},
    MENU_END,
};

const menuitem src_file[FILE_ITEMS + 1] = {
    {2, 2, "Open ...    ", nullptr, nullptr, 41, 0},
    {2, 2, "New ...     ", nullptr, nullptr, 42, 0},
    {2, 2, "Save        ", nullptr, nullptr, 43, 0},
    {2, 2, "save As ... ", nullptr, nullptr, 44, 0},
    {2, 2, "Copy ...    ", nullptr, nullptr, 45, 0},
    {2, 2, "Rename ...  ", nullptr, nullptr, 46, 0},
    {2, 2, "Delete ...  ", nullptr, nullptr, 47, 0},
    {2, 2, "Header ...  ", nullptr, nullptr, 48, 0},
    {2, 2, "Import ...  ", run_import, nullptr, 49, 0},
    {2, 2, "Export ...  ", run_export, nullptr, 50, 0},
    {2, 2, "sheLl       ", nullptr, nullptr, 51, 0},
    {2, 2, "eXit        ", nullptr, nullptr, 52, 0},
    {2, 2, "About", nullptr, nullptr, 20, 0},
    {2, 2, "Info ", nullptr, nullptr, 20, 0},
    {2, 2, "Shell", nullptr, nullptr, 20, 0},
    {2, 2, "eXit ", nullptr, nullptr, 20, 0},
    MENU_END,
};

const menuitem src_import[IMPORT_ITEMS + 1] = {
    {11, 15, "dBASE III       ", nullptr, nullptr, 93, 0},
    {11, 15, "Template KORVA  ", nullptr, nullptr, 94, 0},
    {11, 15, "KORVA Elements  ", nullptr, nullptr, 95, 0},
    {11, 15, "KORVA Tables    ", nullptr, nullptr, 96, 0},
    {11, 15, "ASCII Delimited ", nullptr, nullptr, 97, 0},
    {11, 15, "db_VISTA/db_FILE", nullptr, nullptr, 98, 0},
    {11, 15, "Paradox         ", nullptr, nullptr, 99, 0},
    {11, 15, "I7 ... ", nullptr, nullptr, 0, 0},
    MENU_END,
};

const menuitem src_export[EXPORT_ITEMS + 1] = {
    {11, 15, "dBASE III       ", nullptr, nullptr, 100, 0},
    {11, 15, "ASCII Delimited ", nullptr, nullptr, 101, 0},
    {11, 15, "E3 ... ", nullptr, nullptr, 102, 0},
    MENU_END,
};

const menuitem src_sort[SORT_ITEMS + 1] = {
    {2, 31, "Element Name", nullptr, nullptr, 88, 0},
    {2, 31, "Type        ", nullptr, nullptr, 88, 0},
    {2, 31, "Length      ", nullptr, nullptr, 88, 0},
    {2, 31, "S4 ... ", nullptr, nullptr, 0, 0},
    {2, 31, "S5 ... ", nullptr, nullptr, 0, 0},
    MENU_END,
};

const menuitem src_load[LOAD_ITEMS + 1] = {
    {2, 38, "All         ", nullptr, nullptr, 78, 0},
    {2, 38, "Element Name", nullptr, nullptr, 78, 0},
    {2, 38, "Type        ", nullptr, nullptr, 78, 0},
    {2, 38, "Length      ", nullptr, nullptr, 78, 0},
    {2, 38, "L4 ...      ", nullptr, nullptr, 0, 0},
    {2, 38, "Clear       ", nullptr, nullptr, 78, 0},
    MENU_END,
};

const menuitem src_gen1[GEN1_ITEMS + 1] = {
    {2, 8, "C Code  ", nullptr, nullptr, 27, 0},
    {2, 8, "Document", nullptr, nullptr, 27, 0},
    MENU_END,
};

const menuitem src_data[DATA_ITEMS + 1] = {
    {2, 8, "Elements", nullptr, nullptr, 2, 0},
    {2, 8, "Tables  ", nullptr, nullptr, 2, 0},
    MENU_END,
};

const menuitem src_gen2[GEN2_ITEMS + 1] = {
    {2, 8, "Batches", nullptr, nullptr, 4, 0},
    {2, 8, "Menus  ", nullptr, nullptr, 4, 0},
    {2, 8, "Reports", nullptr, nullptr, 4, 0},
    {2, 8, "Screens", nullptr, nullptr, 4, 0},
    MENU_END,
};

const menuitem src_compile[COMPILE_ITEMS + 1] = {
    {2, 17, "compile Current ", nullptr, nullptr, 6, 0},
    {2, 17, "compile Other(s)", nullptr, nullptr, 6, 0},
    {2, 17, "View results    ", nullptr, nullptr, 6, 0},
    {2, 17, "Run application ", nullptr, nullptr, 6, 0},
    {2, 17, "Edit source code", nullptr, nullptr, 6, 0},
    {2, 17, "New application ", nullptr, nullptr, 6, 0},
    MENU_END,
};

const menuitem src_options[OPTIONS_ITEMS + 1] = {
    {2, 17, "Environment options", nullptr, nullptr, 9, 0},
    {2, 17, "Generation options ", nullptr, nullptr, 9, 0},
    MENU_END,
};

#undef MENU_END

int16_t menu_step = 0;
int16_t menu_depth = 0;
uint16_t pull_handles[MENU_DEPTHS];

int menu_count(const menuitem* items) {
    int n = 0;
    if (items)
        while (items[n].label) ++n;
    return n;
}

namespace {

// The keep rule for one item: submenu_only keeps the pull-down without an action, null drops
// the item, an action replaces the pull-down.
bool keep_item(const menuitem& src, menuact act, menuitem& out) {
    if (!act) return false;
    out = src;
    if (act == submenu_only) {
        out.action = nullptr;
    } else {
        out.action = act;
        out.submenu = nullptr;
    }
    return true;
}

// Copies the kept items of one pull-down with rows counting up from first_row; returns the
// number kept. The terminator follows the last kept item.
int build_pull(const menuitem* src, const menuact* acts, menuitem* out, int first_row) {
    int kept = 0;
    for (int i = 0; src[i].label; ++i)
        if (keep_item(src[i], acts[i], out[kept])) {
            out[kept].row = static_cast<int16_t>(first_row + kept);
            ++kept;
        }
    out[kept] = src[menu_count(src)];
    out[kept].last = 0;
    return kept;
}

struct pull_table {
    int bar;
    const menuitem* src;
    const menuact* acts;
    menuitem* out;
};

const pull_table bar_pulls[] = {
    {BAR_SORT, src_sort, sort_acts, run_sort},
    {BAR_LOAD, src_load, load_acts, run_load},
    {BAR_DATA, src_data, data_acts, run_data},
    {BAR_GENERATE2, src_gen2, gen2_acts, run_gen2},
    {BAR_COMPILE, src_compile, compile_acts, run_compile},
    {BAR_OPTIONS, src_options, options_acts, run_options},
    {BAR_GENERATE1, src_gen1, gen1_acts, run_gen1},
};

// After these File items a blank line separates the groups.
bool file_group_end(int i) { return i == 3 || i == 6 || i == 9 || i == 11; }

}  // namespace

void build_menus() {
    // The bar's slots are worked on in a copy: a pull-down with kept items makes its bar item
    // submenu_only, one without makes it lose its pull-down.
    menuact bar[BAR_ITEMS + 1];
    memcpy(bar, bar_acts, sizeof bar);
    bool no_pull[BAR_ITEMS] = {};

    // Sub-pull-downs first, so that an empty one leaves its File item without a pull-down.
    bool import_empty = build_pull(src_import, import_acts, run_import, 12) == 0;
    bool export_empty = build_pull(src_export, export_acts, run_export, 12) == 0;

    int r = 4, kept = 0;
    for (int i = 0; i < FILE_ITEMS; ++i) {
        menuitem& out = run_file[kept];
        if (keep_item(src_file[i], file_acts[i], out)) {
            if ((i == FILE_IMPORT && import_empty) || (i == FILE_EXPORT && export_empty))
                out.submenu = nullptr;
            out.row = static_cast<int16_t>(r++);
            ++kept;
        }
        if (file_group_end(i) && kept > 0) ++r;
    }
    run_file[kept] = src_file[FILE_ITEMS];
    run_file[kept].last = 0;

    for (const pull_table& p : bar_pulls) {
        if (build_pull(p.src, p.acts, p.out, 4) > 0)
            bar[p.bar] = submenu_only;
        else
            no_pull[p.bar] = true;
    }

    kept = 0;
    for (int i = 0; i < BAR_ITEMS; ++i) {
        menuitem src = src_bar[i];
        if (no_pull[i]) src.submenu = nullptr;
        if (keep_item(src, bar[i], run_bar[kept])) ++kept;
    }
    run_bar[kept] = src_bar[BAR_ITEMS];
    run_bar[kept].last = 0;

    // Columns: each bar item one blank after the previous label; a pull-down opens one column
    // right of its bar item, except under the first item, which keeps its source column.
    for (int i = 1; i < kept; ++i) {
        menuitem& it = run_bar[i];
        it.col = static_cast<int16_t>(run_bar[i - 1].col + strlen(run_bar[i - 1].label) + 1);
        for (menuitem* m = it.submenu; m && m->label; ++m)
            m->col = static_cast<int16_t>(it.col + 1);
    }
}

void run_menus() {
    build_menus();
    bar_menu(run_bar, 0, 0);
}

namespace {

int hot_of(const char* label) {
    int off = 0;
    return hot_letter(label, &off);
}


// The first item whose hot letter is the key, or -1.
int find_hot(const menuitem* items, int n, int k) {
    for (int i = 0; i < n; ++i)
        if (hot_of(items[i].label) == k) return i;
    return -1;
}

// Whether the key chooses an item: Enter the current one, a hot letter its own (made current).
bool enter_or_hot(const menuitem* items, int n, int key, int* cur) {
    if (key == K_ENTER) return true;
    int i = find_hot(items, n, upper_char(key));
    if (i < 0) return false;
    *cur = i;
    return true;
}

int wrap(int i, int n) { return ((i % n) + n) % n; }

// Makes the next draw_choices draw every option again.
void forget_choices() {
    int none = 0;
    draw_choices(nullptr, &none);
}

void select_bar(const menu_style& s) {
    if (s.bar) select_w(s.bar);
}

// A menu's regions are its own level, which in one-shot mode is also the hit floor.
void floor_in_oneshot(const menu_style& s) {
    if (s.oneshot) hit_floor(zone_level);
}

// The one-shot mode's region over the key bar's F1 entry.
void oneshot_help_region(const menu_style& s) {
    if (s.oneshot) add_region(scr_rows, 1, scr_rows, 10, K_F1, -1, nullptr);
}

void menu_keys(bool esc) {
    if (esc)
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], K_ESC,
               key_labels[LBL_EXIT], 0);
    else
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_SELECT], 0);
}

// The chosen item redrawn once in hot_colour before its action runs.
void flash(optinfo* opts, int* cur) {
    hot_current = 1;
    draw_choices(opts, cur);
    hot_current = 0;
}

// A mouse event in a menu: outside its window in one-shot mode a key-bar event goes to the key
// bar and any other leaves the menu; otherwise the regions decide, and a hit inside the menu's
// own window makes that item current.
void menu_mouse(const menu_style& s, int k, int* cur) {
    int16_t v = -1;
    bool inside = mouse_in_w();
    if (s.oneshot && !inside) {
        if (mouse_row == scr_rows)
            hit_region(&v, k);
        else
            push_key(K_ESC);
        return;
    }
    if (mouse_row == scr_rows || !inside) {
        hit_region(&v, k);
        return;
    }
    v = static_cast<int16_t>(*cur);
    if (hit_region(&v, k) && v >= 0) *cur = v;
}

// One pull_menu: the items and their options, the remembered window, the current item, the
// key being handled, and how the menu ends: step for Left/Right or a step handed back by a
// deeper menu, or done with result.
struct pull_run {
    menuitem* items;
    int n;
    optinfo* opts;
    uint16_t* handle;
    int cur;
    int16_t close_first, from_bar;
    const menu_style& style;
    int key = 0;
    int16_t step = 0;
    bool done = false;
    int16_t result = 0;

    // Every way out: the window goes, the options are freed and the index is remembered; the
    // menu's zone_scope drops its regions.
    void close(bool window = true) {
        if (window) remove_w(handle);
        drop_opts();
        items[n].last = static_cast<int16_t>(cur);
    }
    void drop_opts() {
        if (opts) {
            free(opts);
            opts = nullptr;
            forget_choices();
        }
    }
    void end(int16_t r) {
        done = true;
        result = r;
    }
};

void pull_help(pull_run& m) {
    if (m.items[m.cur].help) show_help(m.items[m.cur].help);
}

void pull_escape(pull_run& m) {
    m.close();
    m.end(0);
}

void pull_across(pull_run& m) { m.step = m.key == K_LEFT ? -1 : 1; }

void pull_updown(pull_run& m) { m.cur = wrap(m.cur + (m.key == K_UP ? -1 : 1), m.n); }

// In one-shot mode a function key of a menu opened on its own goes back to the caller.
void pull_fkey(pull_run& m) {
    if (m.style.oneshot && !m.from_bar) {
        push_key(m.key);
        m.close();
        m.end(0);
    }
}

void pull_mouse(pull_run& m) { menu_mouse(m.style, m.key, &m.cur); }

// The current item chosen: its action runs (after the window has gone for a close-first
// menu), or its pull-down opens one level deeper.
void pull_choose(pull_run& m) {
    flash(m.opts, &m.cur);
    menuitem& it = m.items[m.cur];
    if (it.action) {
        if (m.close_first) {
            // The window goes before the action, but this menu's region level (and, in
            // one-shot mode, its hit floor) stays raised until the action has run.
            remove_w(m.handle);
            m.drop_opts();
            cursor_shape(CURSOR_NORMAL);
            it.action();
            if (m.from_bar) select_bar(m.style);
            m.close(false);
            if (m.style.oneshot) {
                if (m.from_bar) push_key(K_ESC);
                m.end(0);
                return;
            }
            m.end(menu_step);
            return;
        }
        it.action();
        raise_w(m.handle);
        if (menu_step != 0) {
            m.close();
            m.end(menu_step);
        }
    } else if (it.submenu) {
        if (m.style.oneshot) {
            remove_w(m.handle);
            m.drop_opts();
        }
        ++menu_depth;
        int16_t r = pull_menu(it.submenu, 1, m.close_first, m.from_bar, m.style);
        select_bar(m.style);
        --menu_depth;
        if (m.style.oneshot) {
            m.close(false);
            m.end(menu_step);
            return;
        }
        m.step = r;
    }
}

// Enter chooses the current item, a hot letter its own item; other keys do nothing.
void pull_other(pull_run& m) {
    if (enter_or_hot(m.items, m.n, m.key, &m.cur)) pull_choose(m);
}

const key_row<pull_run> pull_table[] = {
    {'?', pull_help}, {K_F1, pull_help},
    {K_ESC, pull_escape},
    {K_LEFT, pull_across}, {K_RIGHT, pull_across},
    {K_UP, pull_updown}, {K_DOWN, pull_updown},
    {K_F2, pull_fkey}, {K_F3, pull_fkey}, {K_F4, pull_fkey}, {K_F5, pull_fkey},
    {K_F6, pull_fkey}, {K_F7, pull_fkey}, {K_F8, pull_fkey}, {K_F9, pull_fkey},
    {K_F10, pull_fkey},
    {M_PRESS, pull_mouse}, {M_RELEASE, pull_mouse},
};

// One bar_menu: the items and their options, the current item, whether its pull-down is
// open, the key being handled and whether the bar is done.
struct bar_run {
    menuitem* items;
    int n;
    optinfo* opts;
    int cur;
    int16_t esc_ends, close_first;
    const menu_style& style;
    bool select;  // the caller's bar window is made current (from the start in one-shot mode)
    bool open = false;
    int key = 0;
    bool done = false;

    // The style the bar's pull-downs run in: the bar window only while it is selected.
    menu_style pulls() const { return {style.oneshot, select ? style.bar : nullptr, style.hot}; }
    void select_own() const { select_bar(pulls()); }
};

void bar_next(bar_run& b) { b.cur = wrap(b.cur + 1, b.n); }
void bar_prev(bar_run& b) { b.cur = wrap(b.cur - 1, b.n); }

void bar_help(bar_run& b) {
    if (b.items[b.cur].help) show_help(b.items[b.cur].help);
    b.select_own();
}

void bar_escape(bar_run& b) {
    b.select = false;
    if (b.esc_ends) b.done = true;
}

void bar_mouse(bar_run& b) { menu_mouse(b.style, b.key, &b.cur); }

// The current item chosen: its action runs and the bar moves on by the step the action set,
// or its pull-down opens, or an item with neither ends the bar.
void bar_choose(bar_run& b) {
    flash(b.opts, &b.cur);
    menuitem& chosen = b.items[b.cur];
    if (chosen.action) {
        if (b.close_first) cursor_shape(CURSOR_NORMAL);
        chosen.action();
        if (b.style.oneshot) {
            b.select = false;
            b.done = true;
            return;
        }
        b.select_own();
        b.select = true;
        b.cur = wrap(b.cur + menu_step, b.n);
        menu_step = 0;
        forget_choices();
    } else if (chosen.submenu) {
        b.open = true;
    } else {
        b.select = false;
        b.done = true;
    }
}

void bar_other(bar_run& b) {
    if (enter_or_hot(b.items, b.n, b.key, &b.cur)) bar_choose(b);
}

const key_row<bar_run> bar_table[] = {
    {' ', bar_next}, {K_RIGHT, bar_next}, {K_DOWN, bar_next},
    {K_TAB, bar_prev}, {K_LEFT, bar_prev}, {K_UP, bar_prev},
    {'?', bar_help}, {K_F1, bar_help},
    {K_ESC, bar_escape},
    {M_PRESS, bar_mouse}, {M_RELEASE, bar_mouse},
};

}  // namespace

int16_t pull_menu(menuitem* items, int16_t esc_label, int16_t close_first, int16_t from_bar,
                  const menu_style& style) {
    int n = menu_count(items);
    if (n == 0 || menu_depth < 0 || menu_depth >= MENU_DEPTHS) return 0;
    int depth = menu_depth;

    int top = items[0].row - 1, left = items[0].col - 1;
    int height = items[n - 1].row - items[0].row + 1;
    if (height <= 0) height = 1;
    height += 2;
    int width = 0;
    for (int i = 0; i < n; ++i) width = std::max<int>(width, strlen(items[i].label));
    width += 2;

    pull_run m{items, n, static_cast<optinfo*>(getmem((n + 1) * sizeof(optinfo))),
               &pull_handles[depth], wrap(items[n].last, n), close_first, from_bar, style};
    zone_scope level;
    hot_colour_scope hot{5};
    floor_in_oneshot(style);
    for (int i = 0; i < n; ++i) {
        const menuitem& it = items[i];
        select_bar(style);
        int len = static_cast<int>(strlen(it.label));
        add_region(it.row, it.col, it.row, it.col + len - 1, hot_of(it.label), i, nullptr);
        m.opts[i] = {static_cast<int16_t>(it.row - top + 1), static_cast<int16_t>(it.col - left + 1),
                     it.label};
    }
    m.opts[n] = {items[n].row, items[n].col, nullptr};
    oneshot_help_region(style);
    forget_choices();

    pull_handles[depth] = 0;
    hcreat_w(top, left, height, width, m.handle);
    menu_keys(esc_label != 0);
    frame_w(0, 5);

    while (m.step == 0) {
        raise_w(m.handle);
        draw_choices(m.opts, &m.cur);
        cursor_shape(CURSOR_HIDDEN);
        m.key = get_key();
        act_on_key(pull_table, m, pull_other);
        if (m.done) return m.result;
    }
    m.close();
    return m.step;
}

void bar_menu(menuitem* items, int16_t esc_ends, int16_t close_first, const menu_style& style) {
    if (!items) return;
    int n = menu_count(items);
    if (n == 0) return;
    bar_run b{items, n, static_cast<optinfo*>(getmem((n + 1) * sizeof(optinfo))),
              wrap(items[n].last, n), esc_ends, close_first, style, style.oneshot};
    zone_scope level;
    hot_colour_scope hot{style.hot};
    floor_in_oneshot(style);
    for (int i = 0; i < n; ++i) {
        const menuitem& it = items[i];
        b.opts[i] = {it.row, it.col, it.label};
        b.select_own();
        int16_t r0, c0, cols, rows;
        geom_w(&r0, &c0, &cols, &rows);
        int len = static_cast<int>(strlen(it.label));
        add_region(r0 + it.row, c0 + it.col, r0 + it.row, c0 + it.col + len - 1, hot_of(it.label),
                   i, nullptr);
    }
    b.opts[n] = {items[n].row, items[n].col, nullptr};
    oneshot_help_region(style);
    // A table freed by an earlier run may come back at the same address: the first draw of
    // this run draws every label, whatever the last run left on the screen.
    forget_choices();

    b.select_own();
    menu_keys(esc_ends != 0);

    while (!b.done) {
        clear_mouse_cell();
        draw_choices(b.opts, &b.cur);
        menuitem& it = items[b.cur];
        if (b.open && it.submenu) {
            if (!style.oneshot) flash(b.opts, &b.cur);
            int16_t r = pull_menu(it.submenu, 1, close_first, 1, b.pulls());
            b.select_own();
            if (r == 0) {
                b.open = false;
            } else {
                b.cur = wrap(b.cur + r, n);
                menu_step = 0;
            }
            // The pull-down drew its own options: the bar's are drawn whole again.
            forget_choices();
            continue;
        }
        b.key = get_key();
        act_on_key(bar_table, b, bar_other);
    }
    items[n].last = static_cast<int16_t>(b.cur);
    free(b.opts);
    forget_choices();
}

}  // namespace korva
