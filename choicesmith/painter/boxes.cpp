// Boxes and line joining: see boxes.h.
#include "choicesmith/painter/boxes.h"

#include <algorithm>

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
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

namespace {

constexpr int HELP_ELASTIC = 190;
constexpr int HELP_DRAG_BOX = 155;
constexpr int HELP_BOX_SETS = 142;
constexpr int HELP_BOX_ATTRS = 151;

constexpr int SETS = FRAME_STYLES;
constexpr int PARTS = FRAME_PARTS;
constexpr int SOLID_SET = 4, ASCII_SET = 5, BLANK_SET = 6;

constexpr int ARM_UP = 1, ARM_RIGHT = 2, ARM_DOWN = 4, ARM_LEFT = 8;

// Arms of each part, in part order (index 0 unused).
constexpr int arms_of_part[PARTS + 1] = {
    0,
    ARM_DOWN | ARM_LEFT,            // upper right corner
    ARM_DOWN | ARM_RIGHT,           // upper left corner
    ARM_UP | ARM_RIGHT,             // lower left corner
    ARM_UP | ARM_LEFT,              // lower right corner
    ARM_UP | ARM_DOWN | ARM_RIGHT,  // left tee
    ARM_UP | ARM_DOWN | ARM_LEFT,   // right tee
    ARM_LEFT | ARM_RIGHT,           // horizontal
    ARM_UP | ARM_DOWN,              // vertical
    ARM_UP | ARM_RIGHT | ARM_DOWN | ARM_LEFT,
    ARM_UP | ARM_LEFT | ARM_RIGHT,    // bottom tee
    ARM_DOWN | ARM_LEFT | ARM_RIGHT,  // top tee
};

int opposite(int dir) { return (dir + 2) & 3; }
bool horizontal(int dir) { return dir == DIR_RIGHT || dir == DIR_LEFT; }
constexpr int drow[4] = {-1, 0, 1, 0};
constexpr int dcol[4] = {0, 1, 0, -1};

// Junction tables: classes up, right, down, left and the box index they give.
struct junction_row {
    uint8_t up, right, down, left;
    uint8_t index;
};

constexpr junction_row junctions2[] = {
    {0, 2, 0, 2, 40}, {0, 1, 0, 1, 7},  {1, 0, 1, 0, 8},  {2, 0, 2, 0, 41}, {0, 0, 2, 2, 34},
    {0, 0, 1, 2, 12}, {0, 0, 1, 1, 1},  {0, 0, 2, 1, 23}, {2, 0, 0, 2, 37}, {1, 0, 0, 1, 4},
    {1, 0, 0, 2, 15}, {2, 0, 0, 1, 26}, {0, 2, 2, 0, 35}, {0, 2, 1, 0, 13}, {0, 1, 2, 0, 24},
    {0, 1, 1, 0, 2},  {2, 2, 0, 0, 36}, {1, 2, 0, 0, 14}, {2, 1, 0, 0, 25}, {1, 1, 0, 0, 3},
};
constexpr junction_row junctions3[] = {
    {1, 1, 1, 0, 5},  {1, 2, 1, 0, 16}, {2, 1, 2, 0, 27}, {2, 2, 2, 0, 38}, {0, 1, 1, 1, 11},
    {0, 1, 2, 1, 33}, {0, 2, 1, 2, 22}, {0, 2, 2, 2, 44}, {1, 0, 1, 1, 6},  {1, 0, 1, 2, 17},
    {2, 0, 2, 1, 28}, {2, 0, 2, 2, 39}, {1, 1, 0, 1, 10}, {2, 1, 0, 1, 32}, {1, 2, 0, 2, 21},
    {2, 2, 0, 2, 43},
};
constexpr junction_row junctions4[] = {
    {1, 1, 1, 1, 9}, {1, 2, 1, 2, 20}, {2, 1, 2, 1, 31}, {2, 2, 2, 2, 42},
};

template <size_t N>
uint8_t find_junction(const junction_row (&table)[N], const int cls[4]) {
    for (const junction_row& j : table)
        if (j.up == cls[0] && j.right == cls[1] && j.down == cls[2] && j.left == cls[3]) return j.index;
    return 0;
}

int cur_set() { return std::clamp<int>(frame_style, 0, SETS - 1); }
uint8_t part_of_cur(int part) { return box_index(cur_set(), part); }
uint8_t box_attr() { return static_cast<uint8_t>((typing.cur_attr & ATTR_CODE) | BOXCELL); }

bool in_page(int row, int col) { return row >= 1 && row <= pages.page_rows && col >= 1 && col <= pages.page_cols; }

// The view row showing a page row, 0 when it is not shown.
int view_row_of(int row) {
    int v = row - view.row_offset;
    return v >= 1 && v <= view_rows() ? v : 0;
}

void draw_page_cell(int row, int col) {
    if (int v = view_row_of(row)) draw_row(v, col, 1);
}

// A page cell shown on the screen only, in attribute code attr (box cells stay box cells).
void highlight_cell(int row, int col, uint8_t attr) {
    int v = view_row_of(row);
    if (!v || !in_page(row, col)) return;
    page_cell c = get_page_cell(row, col);
    paintwin_scope w;
    if (w) put_w(v, col, static_cast<uint8_t>((c.attr & BOXCELL) | (attr & ATTR_CODE)), static_cast<uint8_t>(c.ch));
}

struct rect {
    int top, left, bottom, right;
};
rect ordered(int r1, int c1, int r2, int c2) {
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

template <typename Fn>
void for_outline(const rect& r, Fn fn) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            if (row == r.top || row == r.bottom || col == r.left || col == r.right) fn(row, col);
}
template <typename Fn>
void for_inside(const rect& r, Fn fn) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) fn(row, col);
}

void join_into(int row, int col, int part) {
    set_page_cell(row, col, joined(row, col, part_of_cur(part), box_attr()), box_attr());
}

// An end cell of a line: a straight cross line there becomes the tee, a character that already
// reaches into the line stays, another box cell is joined, any other cell gets the line.
void line_end(int row, int col, int line_part, int cross_part, int tee, const int (&kept)[4]) {
    page_cell c = get_page_cell(row, col);
    if (!(c.attr & BOXCELL)) {
        set_page_cell(row, col, part_of_cur(line_part), box_attr());
        return;
    }
    if (c.ch == part_of_cur(cross_part)) {
        set_page_cell(row, col, part_of_cur(tee), box_attr());
        return;
    }
    for (int k : kept)
        if (c.ch == part_of_cur(k)) return;
    join_into(row, col, line_part);
}

}  // namespace

int box_set_of(int index) { return index >= 1 && index < FRAME_ENTRIES ? (index - 1) / PARTS : -1; }
int box_part_of(int index) { return index >= 1 && index < FRAME_ENTRIES ? (index - 1) % PARTS + 1 : 0; }

int part_arms(int part) { return part >= 1 && part <= PARTS ? arms_of_part[part] : 0; }

int arms_part(int mask) {
    for (int k = 1; k <= PARTS; ++k)
        if (arms_of_part[k] == mask) return k;
    return 0;
}

int arms_in_set(int index, int set) {
    return box_set_of(index) == set ? part_arms(box_part_of(index)) : 0;
}

uint8_t joined(int row, int col, uint8_t c, uint8_t attr) {
    page_cell cell = get_page_cell(row, col);
    if (cell.attr != attr) return c;
    int set = cur_set();
    int part = arms_part(arms_in_set(c, set) | arms_in_set(cell.ch, set));
    return part ? box_index(set, part) : c;
}

int arm_weight(int set, int dir) {
    if (set < 0 || set == SOLID_SET || set == BLANK_SET) return 0;
    if (horizontal(dir)) return set == 1 || set == 3 ? 2 : 1;
    return set == 2 || set == 3 ? 2 : 1;
}

int neighbour_class(int row, int col, int dir) {
    int r = row + drow[dir], c = col + dcol[dir];
    if (!in_page(r, c)) return 0;
    page_cell n = get_page_cell(r, c);
    if (!(n.attr & BOXCELL)) return 0;
    int back = opposite(dir);
    if (!(part_arms(box_part_of(n.ch)) & (1 << back))) return 0;
    return arm_weight(box_set_of(n.ch), back);
}

uint8_t junction(const int cls[4]) {
    int n = 0;
    for (int d = 0; d < 4; ++d) n += cls[d] != 0;
    switch (n) {
    case 2: return find_junction(junctions2, cls);
    case 3: return find_junction(junctions3, cls);
    case 4: return find_junction(junctions4, cls);
    default: return 0;
    }
}

int cursor_page_row() { return typing.paint_row + view.row_offset; }

void set_page_cell(int row, int col, uint8_t ch, uint8_t attr) {
    if (put_page_cell(row, col, ch, attr)) draw_page_cell(row, col);
}

void show_page_rows(int top, int bottom) {
    int off = view.row_offset;
    if (bottom - off > view_rows()) off = bottom - view_rows();
    if (top - off < 1) off = top - 1;
    off = std::clamp(off, 0, pages.page_rows - view_rows());
    if (off == view.row_offset) return;
    view.row_offset = static_cast<int16_t>(off);
    draw_page();
}

bool pointer_cell(int* row, int* col) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return false;
    *row = std::clamp(mouse_row - w->row0, 1, view_rows());
    *col = std::clamp(mouse_col - w->col0, 1, static_cast<int>(pages.page_cols));
    return true;
}

void pointer_to_cursor() {
    if (winrec* w = find_w(&view.paint_handle)) set_mouse(w->col0 + typing.paint_col, w->row0 + typing.paint_row);
}

void swap_with_cursor(int& row, int& col) {
    int r = cursor_page_row(), c = typing.paint_col;
    cursor_to_page(row, col);
    row = r;
    col = c;
}

void cursor_to_pointer() {
    int r, c;
    if (!pointer_cell(&r, &c)) return;
    typing.paint_row = static_cast<int16_t>(r);
    typing.paint_col = static_cast<int16_t>(c);
}

void cursor_to_page(int row, int col) {
    show_page_rows(row, row);
    typing.paint_row = static_cast<int16_t>(row - view.row_offset);
    typing.paint_col = static_cast<int16_t>(col);
}

void draw_box(int row1, int col1, int row2, int col2) {
    rect r = ordered(row1, col1, row2, col2);
    if (r.left == r.right) {
        static constexpr int kept_top[4] = {BOX_TOP_TEE, BOX_CROSS, BOX_TOP_RT, BOX_TOP_LFT};
        static constexpr int kept_bottom[4] = {BOX_BOT_TEE, BOX_CROSS, BOX_BOT_RT, BOX_BOT_LFT};
        for (int row = r.top; row <= r.bottom; ++row) {
            if (row == r.top) line_end(row, r.left, BOX_VERT, BOX_HORIZ, BOX_TOP_TEE, kept_top);
            else if (row == r.bottom) line_end(row, r.left, BOX_VERT, BOX_HORIZ, BOX_BOT_TEE, kept_bottom);
            else join_into(row, r.left, BOX_VERT);
        }
        return;
    }
    if (r.top == r.bottom) {
        static constexpr int kept_left[4] = {BOX_LFT_TEE, BOX_CROSS, BOX_TOP_LFT, BOX_BOT_LFT};
        static constexpr int kept_right[4] = {BOX_RT_TEE, BOX_CROSS, BOX_TOP_RT, BOX_BOT_RT};
        for (int col = r.left; col <= r.right; ++col) {
            if (col == r.left) line_end(r.top, col, BOX_HORIZ, BOX_VERT, BOX_LFT_TEE, kept_left);
            else if (col == r.right) line_end(r.top, col, BOX_HORIZ, BOX_VERT, BOX_RT_TEE, kept_right);
            else join_into(r.top, col, BOX_HORIZ);
        }
        return;
    }
    join_into(r.top, r.left, BOX_TOP_LFT);
    join_into(r.top, r.right, BOX_TOP_RT);
    join_into(r.bottom, r.right, BOX_BOT_RT);
    join_into(r.bottom, r.left, BOX_BOT_LFT);
    for (int col = r.left + 1; col < r.right; ++col) {
        join_into(r.top, col, BOX_HORIZ);
        join_into(r.bottom, col, BOX_HORIZ);
    }
    for (int row = r.top + 1; row < r.bottom; ++row) {
        join_into(row, r.left, BOX_VERT);
        join_into(row, r.right, BOX_VERT);
    }
}

// ---- Box set chooser and box attributes ----

namespace {

optinfo boxset_opts[SETS + 1] = {
    {4, 3, "box type 1"}, {5, 3, "box type 2"}, {6, 3, "box type 3"}, {7, 3, "box type 4"},
    {8, 3, "box type 5"}, {9, 3, "box type 6"}, {10, 3, "box type 7"}, {1, 2, nullptr},
};

optinfo boxattr_opts[] = {
    {4, 3, "select Attribute"}, {5, 3, "Toggle Auto Fill"}, {1, 2, nullptr},
};

// A dialog window with the painter's single frame, a title and its separator; the frame is
// drawn in style 0 whatever set the painter uses.
void open_dialog(int row, int col, int rows, int cols, const char* title) {
    int16_t set = frame_style;
    frame_style = 0;
    creat_w(row, col, rows, cols);
    frame_w(0, 5);
    printc_w(2, 1, 2, cols, "%s", title);
    hbar_w(3, 1, 5, cols);
    frame_style = set;
}

}  // namespace

void select_boxset() {
    int16_t old_cursor = cursor_shape(CURSOR_HIDDEN);
    open_dialog(6, 22, 4 + SETS, 19, "Box Types");
    const uint8_t sample[] = {BOX_TOP_LFT, BOX_HORIZ, BOX_HORIZ, BOX_TOP_RT};
    for (int s = 0; s < SETS; ++s)
        for (int i = 0; i < 4; ++i)
            put_w(4 + s, 14 + i, 1 | A_FRAME, box_index(s, sample[i]));
    int n = get_choice(boxset_opts, cur_set(), HELP_BOX_SETS);
    if (n >= 0) frame_style = static_cast<int16_t>(n);
    delete_w();
    refresh_w();
    cursor_shape(old_cursor == CURSOR_HIDDEN ? CURSOR_NORMAL : old_cursor);
}

void box_attrs() {
    open_dialog(5, 10, 6, 28, "Box Attributes");
    int n = get_choice(boxattr_opts, typing.boxattr_last, HELP_BOX_ATTRS);
    if (n >= 0) typing.boxattr_last = static_cast<int16_t>(n);
    delete_w();
    refresh_w();
    if (n == 0) choose_attr();
    else if (n == 1) typing.auto_fill = !typing.auto_fill;
}

// ---- Elastic box ----

namespace {

struct elastic_run {
    int key = 0;
    int arow = 1, acol = 1;  // anchor, page cell
    page_cell anchor{' ', NORMAL};
    bool drawn = false;      // a box of the preview is on the page
    rect last{};
    bool done = false;
};

rect cursor_rect(const elastic_run& e) { return ordered(e.arow, e.acol, cursor_page_row(), typing.paint_col); }

void restore_from_scratch(const rect& r) {
    for_outline(r, [](int row, int col) {
        int32_t i = page_index(row, col);
        set_page_cell(row, col, chars_of(pages.scratch_page)[i], attrs_of(pages.scratch_page)[i]);
    });
}

void redraw_rect(const rect& r) {
    for (int row = r.top; row <= r.bottom; ++row)
        if (int v = view_row_of(row)) draw_row(v, r.left, r.right - r.left + 1);
}

// The preview follows the cursor: the last outline taken back, the new box drawn.
void elastic_preview(elastic_run& e) {
    if (!pages.undo_ok) return;
    if (e.drawn) {
        restore_from_scratch(e.last);
        if (typing.auto_fill) redraw_rect(e.last);
        // The page cells put back wrote over the prompts the outline left.
        draw_prompts();
    }
    rect r = cursor_rect(e);
    if (typing.auto_fill) for_inside(r, [](int row, int col) { highlight_cell(row, col, typing.cur_attr); });
    draw_box(e.arow, e.acol, cursor_page_row(), typing.paint_col);
    e.last = r;
    e.drawn = true;
}

void elastic_finish(elastic_run& e) {
    if (cursor_page_row() == e.arow && typing.paint_col == e.acol) {
        ring_bell();
        return;
    }
    if (e.drawn) restore_from_scratch(e.last);
    draw_box(e.arow, e.acol, cursor_page_row(), typing.paint_col);
    if (typing.auto_fill)
        for_inside(cursor_rect(e), [](int row, int col) {
            page_cell c = get_page_cell(row, col);
            set_page_cell(row, col, static_cast<uint8_t>(c.ch),
                          static_cast<uint8_t>((c.attr & BOXCELL) | (typing.cur_attr & ATTR_CODE)));
        });
    draw_prompts();
    show_boxtype(false);
    e.done = true;
}

void elastic_cancel(elastic_run& e) {
    if (e.drawn) {
        if (typing.auto_fill) redraw_rect(e.last);
        restore_from_scratch(e.last);
    }
    set_page_cell(e.arow, e.acol, static_cast<uint8_t>(e.anchor.ch), static_cast<uint8_t>(e.anchor.attr));
    show_boxtype(false);
    if (typing.prompt_display) draw_prompts();
    e.done = true;
}

void elastic_swap(elastic_run& e) { swap_with_cursor(e.arow, e.acol); }

void elastic_redraw(elastic_run& e) {
    select_w(&view.paint_handle);
    elastic_preview(e);
    show_boxtype(true);
}

void elastic_attrs(elastic_run& e) {
    box_attrs();
    elastic_redraw(e);
}
void elastic_sets(elastic_run& e) {
    select_boxset();
    elastic_redraw(e);
}
void elastic_cursor(elastic_run&) {
    pull_menu(cursor_menu, 1, 1, 0, painter_pulls);
    select_w(&view.paint_handle);
}
void elastic_help(elastic_run&) { show_help(HELP_ELASTIC); }

void elastic_mouse(elastic_run&) { cursor_to_pointer(); }

constexpr key_row<elastic_run> elastic_keys[] = {
    {K_ENTER, elastic_finish}, {K_F3, elastic_finish},   {M_RELEASE, elastic_finish},
    {K_ESC, elastic_cancel},   {K_BS, elastic_swap},     {K_F4, elastic_attrs},
    {K_F5, elastic_sets},      {K_F9, elastic_cursor},   {'?', elastic_help},
    {K_F1, elastic_help},      {M_PRESS, elastic_mouse},
};

void elastic_other(elastic_run& e) { move_as_text(e.key); }

}  // namespace

void elastic_box() {
    select_w(&view.paint_handle);
    take_undo();
    elastic_run e;
    e.arow = cursor_page_row();
    e.acol = typing.paint_col;
    e.anchor = get_page_cell(e.arow, e.acol);
    paint_status(" ELASTIC ");
    show_boxtype(true);
    if (pages.undo_ok) copy_page(pages.scratch_page, pages.cur_page);
    zone_scope level;
    while (!e.done) {
        select_w(&view.paint_handle);
        show_rowcol(typing.paint_row, typing.paint_col);
        int r = cursor_page_row(), c = typing.paint_col;
        e.key = get_key();
        act_on_key(elastic_keys, e, elastic_other);
        if (!e.done && (cursor_page_row() != r || typing.paint_col != c)) elastic_preview(e);
    }
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
}

// ---- Drag tool ----

namespace {

struct drag_run {
    int key = 0;
    int dir = DIR_NONE;  // the previous direction
    int cls[4] = {};     // neighbour classes of the cursor's cell
    bool pen_up = false;
    bool done = false;
};

void arrive(drag_run& d) {
    for (int dir = 0; dir < 4; ++dir) d.cls[dir] = neighbour_class(cursor_page_row(), typing.paint_col, dir);
}

// The corner a turn gives: previous direction, new direction, part.
struct turn {
    int from, to, part;
};
constexpr turn turns[] = {
    {DIR_DOWN, DIR_RIGHT, BOX_BOT_LFT}, {DIR_DOWN, DIR_LEFT, BOX_BOT_RT},
    {DIR_UP, DIR_RIGHT, BOX_TOP_LFT},   {DIR_UP, DIR_LEFT, BOX_TOP_RT},
    {DIR_RIGHT, DIR_UP, BOX_BOT_RT},    {DIR_RIGHT, DIR_DOWN, BOX_TOP_RT},
    {DIR_LEFT, DIR_UP, BOX_BOT_LFT},    {DIR_LEFT, DIR_DOWN, BOX_TOP_LFT},
};

// The cell the cursor leaves (row, col) when it moves towards dir; drawn on the screen unless
// the move wrapped to the other edge.
void drag_cell(drag_run& d, int row, int col, int dir, bool show) {
    if (d.pen_up) {
        if (pages.undo_ok) {
            int32_t i = page_index(row, col);
            put_page_cell(row, col, chars_of(pages.undo_page)[i], attrs_of(pages.undo_page)[i]);
            if (show) draw_page_cell(row, col);
        }
        d.dir = dir;
        return;
    }
    int set = cur_set();
    int part = horizontal(dir) ? BOX_HORIZ : BOX_VERT;
    for (const turn& t : turns)
        if (t.from == d.dir && t.to == dir) part = t.part;
    if (d.dir == DIR_NONE || dir != opposite(d.dir)) d.cls[dir] = arm_weight(set, dir);
    for (int k = 0; k < 4; ++k)
        if (d.cls[k] == 0) d.cls[k] = neighbour_class(row, col, k);
    uint8_t ch = box_index(set, part);
    int n = 0;
    for (int k = 0; k < 4; ++k) n += d.cls[k] != 0;
    if (set == ASCII_SET && n == 4) ch = box_index(ASCII_SET, BOX_CROSS);
    else if (set != ASCII_SET && set != BLANK_SET)
        if (uint8_t j = junction(d.cls)) ch = j;
    put_page_cell(row, col, ch, box_attr());
    if (show) draw_page_cell(row, col);
    d.dir = dir;
}

void drag_step(drag_run& d, int dir) {
    int row = cursor_page_row(), col = typing.paint_col;
    if (dir == DIR_UP && row == 1) return;
    static void (*const moves[4])() = {cur_up, cur_right, cur_down, cur_left};
    moves[dir]();
    int nrow = cursor_page_row(), ncol = typing.paint_col;
    bool moved = nrow != row || ncol != col;
    bool wrapped = moved && (nrow != row + drow[dir] || ncol != col + dcol[dir]);
    drag_cell(d, row, col, dir, !wrapped);
    if (moved) arrive(d);
}

void drag_up(drag_run& d) { drag_step(d, DIR_UP); }
void drag_down(drag_run& d) { drag_step(d, DIR_DOWN); }
void drag_left(drag_run& d) { drag_step(d, DIR_LEFT); }
void drag_right(drag_run& d) { drag_step(d, DIR_RIGHT); }
void drag_pen(drag_run& d) { d.pen_up = !d.pen_up; }
void drag_attr(drag_run&) {
    choose_attr();
    select_w(&view.paint_handle);
}
void drag_sets(drag_run&) {
    select_boxset();
    select_w(&view.paint_handle);
}
void drag_help(drag_run&) { show_help(HELP_DRAG_BOX); }
void drag_end(drag_run& d) { d.done = true; }
void drag_cancel(drag_run& d) {
    undo_last();
    draw_page();
    refresh_w();
    d.done = true;
}

// The cursor walks to the pointer one cell per step, columns first.
void drag_mouse(drag_run& d) {
    int r, c;
    if (!pointer_cell(&r, &c)) return;
    while (typing.paint_col != c) {
        int before = typing.paint_col;
        drag_step(d, typing.paint_col < c ? DIR_RIGHT : DIR_LEFT);
        if (typing.paint_col == before) break;
    }
    while (typing.paint_row != r) {
        int before = cursor_page_row();
        drag_step(d, typing.paint_row < r ? DIR_DOWN : DIR_UP);
        if (cursor_page_row() == before) break;
    }
}

constexpr key_row<drag_run> drag_keys[] = {
    {K_UP, drag_up},       {K_DOWN, drag_down},     {K_LEFT, drag_left},  {K_RIGHT, drag_right},
    {K_TAB, drag_right},   {'U', drag_pen},         {'u', drag_pen},      {K_F4, drag_attr},
    {K_F5, drag_sets},     {K_F1, drag_help},       {K_ENTER, drag_end},  {M_RELEASE, drag_end},
    {K_ESC, drag_cancel},  {M_PRESS, drag_mouse},
};

}  // namespace

void drag_box() {
    select_w(&view.paint_handle);
    take_undo();
    paint_status(" DRAG ");
    drag_run d;
    arrive(d);
    static constexpr int guess[4] = {DIR_DOWN, DIR_LEFT, DIR_UP, DIR_RIGHT};
    for (int dir = 0; dir < 4; ++dir)
        if (d.cls[dir]) d.dir = guess[dir];
    zone_scope level;
    while (!d.done) {
        select_w(&view.paint_handle);
        show_rowcol(typing.paint_row, typing.paint_col);
        d.key = get_key();
        act_on_key(drag_keys, d);
    }
    select_w(&view.paint_handle);
    paint_status(" TEXT ");
}

}  // namespace korva
