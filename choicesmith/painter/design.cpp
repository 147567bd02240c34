// ELEMENTS mode: see design.h.
#include "choicesmith/painter/design.h"

#include <algorithm>
#include <string>

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/host.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "menus/menubar.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

design_session session;

void reset_session() {
    session = design_session{};
    reset_view();
}

namespace {

constexpr int HELP_SEND_SCREEN = 14;

constexpr size_t NO_REC = static_cast<size_t>(-1);


// Screen rows and columns of a page cell: the painter window starts at screen row 2.
int screen_row(int row) { return to_view_row(row) + 1; }
int screen_col(int col) { return col - view.col_offset; }

std::string tag_of(const design_rec& r) { return r.program + r.text; }

bool visible(const design_rec& r) {
    return on_screen(r) && view_row_of(r.row) != 0;
}

void add_record_region(const design_rec& r) {
    if (!visible(r)) return;
    int c1 = screen_col(r.col), c2 = screen_col(r.col + rec_width(r));
    add_region(screen_row(r.row), c1, screen_row(r.row), std::min<int>(c2, pages.page_cols), 0, -1,
               tag_of(r).c_str());
}

void build_regions() {
    if (!session.in_elements) return;
    session.regions_offset = view.row_offset;
    drop_regions(zone_level);
    add_region(scr_rows, 1, scr_rows, 80, '/', -1, nullptr);
    for (const design_rec& r : design_list.recs) add_record_region(r);
}

size_t first_on_screen() {
    for (size_t i = 0; i < design_list.recs.size(); ++i)
        if (on_screen(design_list.recs[i])) return i;
    return NO_REC;
}

bool screen_has_records(int screen) {
    for (const design_rec& r : design_list.recs)
        if (r.screen == screen) return true;
    return false;
}

void change_screen(int index) {
    view.cur_screen = static_cast<int16_t>(index);
    load_page();
    build_regions();
}

// The old place of a record erased: its page row redrawn to the end of its old box, and the
// other records of that row drawn again.
void erase_old(const design_rec& old, size_t self) {
    paintwin_scope w;
    if (!w) return;
    int vrow = view_row_of(old.row);
    if (!vrow) return;
    draw_row(vrow, 1, old.col + rec_width(old) - view.col_offset);
    for (size_t i = 0; i < design_list.recs.size(); ++i)
        if (i != self && on_screen(design_list.recs[i]) && design_list.recs[i].row == old.row)
            draw_record(design_list.recs[i], false);
}

void scroll_into_view(const design_rec& r) {
    int off = view.row_offset;
    if (r.row <= off) off = r.row - 1;
    else if (r.row > off + view_rows()) {
        off = r.row - 1;
        while (off > 0 && off + view_rows() > pages.page_rows) --off;
    }
    if (off == view.row_offset) return;
    view.row_offset = static_cast<int16_t>(off);
    build_regions();
    draw_page();
}

// One step of a record; false when refused (the bell for Left and Right).
bool step_record(design_rec& r, int drow, int dcol) {
    if (drow < 0) {
        if (r.row <= 1) return false;
        std::string tag = tag_of(r);
        int old_row = screen_row(r.row), old_col = screen_col(r.col);
        --r.row;
        if (r.row <= view.row_offset) {
            view.row_offset = static_cast<int16_t>(std::max(0, view.row_offset - 1));
            draw_page();
            build_regions();
        } else {
            move_region(old_row, old_col, screen_row(r.row), screen_col(r.col), tag.c_str());
        }
        return true;
    }
    if (drow > 0) {
        if (r.row + 1 > pages.page_rows) return false;
        std::string tag = tag_of(r);
        int old_row = screen_row(r.row), old_col = screen_col(r.col);
        ++r.row;
        if (to_view_row(r.row) > view_rows()) {
            view.row_offset = static_cast<int16_t>(std::min(pages.page_rows - view_rows(), view.row_offset + 1));
            draw_page();
            build_regions();
        } else {
            move_region(old_row, old_col, screen_row(r.row), screen_col(r.col), tag.c_str());
        }
        return true;
    }
    if (dcol < 0 && r.col <= 1) {
        ring_bell();
        return false;
    }
    if (dcol > 0 && r.col + rec_width(r) > pages.page_cols) {
        ring_bell();
        return false;
    }
    std::string tag = tag_of(r);
    int old_col = screen_col(r.col);
    r.col = static_cast<int16_t>(r.col + dcol);
    move_region(screen_row(r.row), old_col, screen_row(r.row), screen_col(r.col), tag.c_str());
    return true;
}

void redraw_current(bool highlight) {
    if (session.cur_rec < design_list.recs.size()) draw_record(design_list.recs[session.cur_rec], highlight);
}

void moved_redraw() {
    erase_old(session.prev_state, session.cur_rec);
    redraw_current(true);
}

// A record sent to the next or previous screen; false when refused.
bool send_next(design_rec& r) {
    int target = view.cur_screen + 1;
    // Asked over the painter as it stands: the page is stored (and the view cleared) only
    // once the record goes.
    if (target >= design_list.num_screens && !yes_no(0, "Create a new screen ? ")) return false;
    store_screen();
    if (target >= design_list.num_screens) {
        // A screen the work file already holds (painted once, its prompts moved away since) is
        // taken as it is: blanking it would lose that painting.
        if (design_list.num_screens >= work_screens()) {
            blank_page();
            write_screen(design_list.num_screens);
        }
        target = design_list.num_screens++;
    }
    r.screen = static_cast<int16_t>(target + 1);
    change_screen(target);
    return true;
}

bool send_previous(design_rec& r) {
    int target = view.cur_screen > 0 ? view.cur_screen - 1 : design_list.num_screens - 1;
    store_screen();
    r.screen = static_cast<int16_t>(target + 1);
    change_screen(target);
    return true;
}

void move_window() {
    creat_w(10, 30, 4, 20);
    keys_w(K_F1, key_labels[LBL_HELP], K_ESC, key_labels[LBL_EXIT], 0);
    frame_w(0, 5);
    printc_w(1, 1, 5, 20, " Select Screen ");
    static optinfo opts[] = {{2, 2, "Next              "}, {3, 2, "Previous          "}, {1, 2, nullptr}};
    int n = get_choice(opts, 0, HELP_SEND_SCREEN);
    delete_w();
    select_w(&view.paint_handle);
    if (n < 0 || session.cur_rec >= design_list.recs.size()) return;
    for (int i = 0; i < session.repeat_count; ++i) {
        design_rec& r = design_list.recs[session.cur_rec];
        if (!(n == 0 ? send_next(r) : send_previous(r))) break;
    }
    design_rec& r = design_list.recs[session.cur_rec];
    set_mouse(screen_col(r.col), screen_row(r.row));
    draw_record(r, true);
}

void color_record() {
    design_rec& r = design_list.recs[session.cur_rec];
    uint8_t own = typing.cur_attr;
    typing.cur_attr = r.attr & ATTR_CODE;
    choose_attr();
    r.attr = typing.cur_attr;
    typing.cur_attr = own;
    select_w(&view.paint_handle);
    draw_record(r, true);
    show_record(r);
}

void text_mode() {
    session.in_elements = false;
    drop_regions(zone_level);
    {
        zone_scope text_zone;
        add_region(scr_rows, 1, scr_rows, 80, '/', -1, nullptr);
        show_paintbar(PAINT_TEXT);
        select_w(&view.paint_handle);
        redraw_current(false);
        cursor_shape(CURSOR_HIDDEN);
        paint_text();
    }
    session.in_elements = true;
    paint_status(" ELEMENTS ");
    show_paintbar(PAINT_ELEMENTS);
    select_w(&view.paint_handle);
    build_regions();
    cursor_shape(CURSOR_NORMAL);
}

// The record of the current screen whose box holds a screen cell.
size_t record_at(int srow, int scol) {
    for (size_t i = 0; i < design_list.recs.size(); ++i) {
        const design_rec& r = design_list.recs[i];
        if (!visible(r) || screen_row(r.row) != srow) continue;
        int c1 = screen_col(r.col), c2 = screen_col(r.col + rec_width(r));
        if (scol >= c1 && scol <= c2) return i;
    }
    return NO_REC;
}

// A record dragged with the button held: each cell the pointer reaches moves it one step.
void drag_record(size_t i) {
    int last_row = mouse_row, last_col = mouse_col;
    while (mouse_drag(BUTTON_LEFT)) {
        design_rec& r = design_list.recs[i];
        design_rec before = r;
        for (; last_col < mouse_col; ++last_col) step_record(r, 0, 1);
        for (; last_col > mouse_col; --last_col) step_record(r, 0, -1);
        for (; last_row < mouse_row; ++last_row) step_record(r, 1, 0);
        for (; last_row > mouse_row; --last_row) step_record(r, -1, 0);
        erase_old(before, i);
        draw_record(r, true);
        show_record(r);
        refresh_w();
    }
}

void elements_mouse(int k) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return;
    int r = mouse_row - w->row0, c = mouse_col - w->col0;
    bool inside = r >= 1 && r <= w->rows && c >= 1 && c <= cols_of(w);
    int16_t v = -1;
    if (!inside) {
        if (mouse_row == 1) {
            // The release is read first: it would take the queued '/' with it.
            if (k == M_PRESS) wait_release();
            push_key('/');
        }
        return;
    }
    if (k == M_PRESS && r == status_row()) wait_release();
    if (!hit_region(&v, M_RELEASE)) return;
    size_t i = record_at(mouse_row, mouse_col);
    if (i == NO_REC) return;
    redraw_current(false);
    session.cur_rec = i;
    session.prev_state = design_list.recs[i];
    if (k == M_PRESS) drag_record(i);
}

void next_record(int dir) {
    redraw_current(false);
    size_t n = design_list.recs.size();
    for (int step = 0; step < session.repeat_count; ++step) {
        size_t i = session.cur_rec;
        for (size_t tries = 0; tries < n; ++tries) {
            i = (i + n + static_cast<size_t>(dir)) % n;
            if (on_screen(design_list.recs[i])) break;
        }
        session.cur_rec = i;
    }
    scroll_into_view(design_list.recs[session.cur_rec]);
}

void status_markers() {
    paintwin_scope w;
    if (!w) return;
    put_w(status_row(), 56, 1, 'S');
    put_w(status_row(), 60, 1, 'R');
    put_w(status_row(), 65, 1, 'C');
    show_rowcol(1, 1);
    print_w(status_row(), STATUS_SCREEN_COL, 1, "%-2d", view.cur_screen + 1);
}

// Records on a screen the work file does not hold are put on the last one it holds.
void check_screens() {
    int have = std::max(1, work_screens());
    design_list.num_screens = 1;
    for (design_rec& r : design_list.recs) {
        if (r.screen < 1 || r.screen > have) {
            report_error("Prompt ^%s^ is on screen %d, which this menu does not have.\nIt is shown on screen %d.",
                      r.text.c_str(), r.screen, have);
            r.screen = static_cast<int16_t>(have);
        }
        design_list.num_screens = std::max<int16_t>(design_list.num_screens, r.screen);
    }
}

enum class next_step { find, keep, done };

// One command of ELEMENTS mode and what the loop does next: find the current screen's first
// record, keep the current one, or end Design.
struct elements_run {
    int16_t key;
    next_step step = next_step::find;
};

next_step run_command(int k);

next_step after_pending() {
    if (session.pending_cmd == 0) return next_step::keep;
    int k = session.pending_cmd;
    session.pending_cmd = 0;
    return run_command(k);
}

void arrow(int drow, int dcol) {
    design_rec& r = design_list.recs[session.cur_rec];
    for (int i = 0; i < session.repeat_count; ++i)
        if (!step_record(r, drow, dcol)) break;
    moved_redraw();
}

void key_menu(elements_run& e) {
    paint_menu(PAINT_ELEMENTS);
    paint_status(" ELEMENTS ");
    redraw_current(true);
    e.step = after_pending();
}
void key_help(elements_run& e) {
    paint_help();
    select_w(&view.paint_handle);
    e.step = next_step::keep;
}
void key_mouse(elements_run& e) {
    elements_mouse(e.key);
    e.step = next_step::keep;
}
void key_previous(elements_run& e) {
    previous_screen();
    e.step = next_step::find;
}
void key_next(elements_run& e) {
    for (int i = 0; i < session.repeat_count; ++i) next_screen();
    e.step = next_step::find;
}
void key_text(elements_run& e) {
    text_mode();
    e.step = after_pending();
}
void key_color(elements_run& e) {
    color_record();
    e.step = next_step::keep;
}
void key_order(elements_run& e) {
    pull_menu(order_menu, 1, 1, 0, painter_pulls);
    select_w(&view.paint_handle);
    e.step = next_step::find;
}
void key_move(elements_run& e) {
    move_window();
    e.step = next_step::keep;
}
void key_popup(elements_run& e) {
    if (paint_host.popup) paint_host.popup();
    select_w(&view.paint_handle);
    redraw_current(true);
    e.step = next_step::keep;
}
template <int drow, int dcol>
void key_arrow(elements_run& e) {
    arrow(drow, dcol);
    e.step = next_step::keep;
}
template <int dir>
void key_walk(elements_run& e) {
    next_record(dir);
    e.step = next_step::keep;
}
void key_alt_f(elements_run& e) {
    push_key(K_F4);
    push_key('F');
    e.step = next_step::keep;
}
void key_end(elements_run& e) {
    hit_floor(0);
    cursor_shape(CURSOR_HIDDEN);
    e.step = next_step::done;
}

constexpr key_row<elements_run> elements_keys[] = {
    {'/', key_menu},        {'?', key_help},              {K_F1, key_help},
    {M_PRESS, key_mouse},   {M_RELEASE, key_mouse},       {K_PGUP, key_previous},
    {K_PGDN, key_next},     {K_F2, key_next},             {K_F3, key_text},
    {K_F4, key_color},      {K_F6, key_order},            {K_F7, key_move},
    {K_F10, key_popup},     {K_UP, key_arrow<-1, 0>},     {K_DOWN, key_arrow<1, 0>},
    {K_LEFT, key_arrow<0, -1>}, {K_RIGHT, key_arrow<0, 1>}, {K_ENTER, key_walk<1>},
    {K_TAB, key_walk<-1>},  {K_ALTF, key_alt_f},          {K_ESC, key_end},
};

// A count keeps the picked record, so that it applies to that one.
void key_other(elements_run& e) { e.step = e.key >= '1' && e.key <= '9' ? next_step::keep : next_step::find; }

next_step run_command(int k) {
    elements_run e{static_cast<int16_t>(k)};
    act_on_key(elements_keys, e, key_other);
    return e.step;
}

}  // namespace

void show_record(const design_rec& r) {
    paintwin_scope w;
    if (!w) return;
    printpad_w(status_row(), 11, 1, 42, "%s:", r.program.c_str());
    const int col = static_cast<int>(r.program.size()) + 13;
    if (col < 53) putn_w(status_row(), col, r.attr & ATTR_CODE, 53 - col, r.text.c_str());
    show_rowcol(to_view_row(r.row), r.col - view.col_offset);
}

int work_screens() {
    if (pages.work_fd < 0 || pages.page_size <= 0) return 0;
    return static_cast<int>(sizef(pages.work_fd) / (2 * pages.page_size));
}

void store_screen() {
    erase_prompts();
    clear_paintwin();
    write_screen(view.cur_screen);
}

void next_screen() {
    if (design_list.num_screens <= 1) return;
    store_screen();
    int s = view.cur_screen + 1;
    while (s < design_list.num_screens && !screen_has_records(s + 1)) ++s;
    if (s >= design_list.num_screens) s = 0;
    change_screen(s);
}

void previous_screen() {
    if (design_list.num_screens <= 1) {
        change_screen(view.cur_screen);
        return;
    }
    store_screen();
    int s = view.cur_screen - 1;
    while (s >= 0 && !screen_has_records(s + 1)) --s;
    if (s < 0) s = design_list.num_screens - 1;
    change_screen(s);
}

void elem_switch() { session.pending_cmd = K_F2; }
void elem_text() { session.pending_cmd = K_F3; }
void elem_color() { session.pending_cmd = K_F4; }
void elem_order() { session.pending_cmd = K_F6; }
void elem_move() { session.pending_cmd = K_F7; }
void elem_popup() { session.pending_cmd = K_F10; }

void paint_design() {
    if (design_list.recs.empty()) {
        report_error("There Are NO Elements to Be Displayed");
        return;
    }
    reset_session();
    check_screens();
    show_paintbar(PAINT_ELEMENTS);
    hcreat_w(2, 1, pages.page_rows, pages.page_cols, &view.paint_handle);
    paint_status(" ELEMENTS ");
    {
        zone_scope zone;
        session.in_elements = true;
        status_markers();
        std::stable_sort(design_list.recs.begin(), design_list.recs.end(),
                         [](const design_rec& a, const design_rec& b) { return a.order < b.order; });
        build_regions();
        load_page();
        next_step step = next_step::find;
        while (step != next_step::done) {
            if (step == next_step::find) {
                session.cur_rec = first_on_screen();
                for (int tries = 0; session.cur_rec == NO_REC && tries <= design_list.num_screens; ++tries) {
                    report_error("Screen %d has No Prompts", view.cur_screen + 1);
                    next_screen();
                    session.cur_rec = first_on_screen();
                }
                if (session.cur_rec == NO_REC) break;
            }
            select_w(&view.paint_handle);
            session.pending_cmd = 0;
            design_rec& r = design_list.recs[session.cur_rec];
            scroll_into_view(r);
            const design_rec& before = session.prev_state;
            if (session.prev_index == session.cur_rec && (before.row != r.row || before.col != r.col))
                erase_old(session.prev_state, session.cur_rec);
            draw_record(r, true);
            show_record(r);
            // A command that scrolled the page by a way of its own (the preview's move) left
            // the regions where the records were.
            if (view.row_offset != session.regions_offset) build_regions();
            session.prev_state = r;
            session.prev_index = session.cur_rec;
            int k = get_key();
            step = run_command(k);
            session.repeat_count = k >= '1' && k <= '9' ? static_cast<int16_t>(k - '0') : 1;
        }
        session.in_elements = false;
    }
    remove_w(&view.paint_handle);
    hide_paintbar();
}

}  // namespace korva
