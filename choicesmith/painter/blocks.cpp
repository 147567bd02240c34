// Blocks: see blocks.h.
#include "choicesmith/painter/blocks.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/extchar.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "menus/menubar.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

block_state blocks;

void reset_blocks() { blocks = block_state{}; }

namespace {

constexpr int HELP_MARK = 175;
constexpr int HELP_PLACE = 174;
constexpr int HELP_FILL_CHAR = 197;

struct area {
    int top, left, height, width;
    int bottom() const { return top + height - 1; }
    int right() const { return left + width - 1; }
};

bool blank_cell(uint8_t ch, uint8_t attr) { return ch == ' ' && !(attr & BOXCELL); }

int view_row_of(int row) {
    int v = row - view.row_offset;
    return v >= 1 && v <= view_rows() ? v : 0;
}

void redraw_area(const area& a) {
    for (int row = a.top; row <= a.bottom(); ++row)
        if (int v = view_row_of(row)) draw_row(v, a.left, a.width);
}

// Page cells of an area shown on the screen only: each cell's own character (or the buffer's,
// when one is given) in attribute code attr, box cells kept as box cells.
void show_area(const area& a, uint8_t attr, block_buffer* from = nullptr) {
    paintwin_scope w;
    if (!w) return;
    for (int r = 0; r < a.height; ++r) {
        int row = a.top + r;
        int v = view_row_of(row);
        if (!v || row > pages.page_rows) continue;
        for (int c = 0; c < a.width && a.left + c <= pages.page_cols; ++c) {
            uint8_t ch, at;
            if (from) {
                size_t i = static_cast<size_t>(r) * from->width + c;
                ch = from->chars()[i];
                at = from->attrs()[i];
            } else {
                page_cell p = get_page_cell(row, a.left + c);
                ch = static_cast<uint8_t>(p.ch);
                at = static_cast<uint8_t>(p.attr);
            }
            put_w(v, a.left + c, static_cast<uint8_t>((at & BOXCELL) | (attr & ATTR_CODE)), ch);
        }
    }
}

void read_block(block_buffer& b, const area& a) {
    b.height = a.height;
    b.width = a.width;
    b.cells.assign(2 * static_cast<size_t>(a.height) * a.width, 0);
    for (int r = 0; r < a.height; ++r)
        for (int c = 0; c < a.width; ++c) {
            page_cell p = get_page_cell(a.top + r, a.left + c);
            size_t i = static_cast<size_t>(r) * a.width + c;
            b.chars()[i] = static_cast<uint8_t>(p.ch);
            b.attrs()[i] = static_cast<uint8_t>(p.attr);
        }
}

void blank_area(const area& a) {
    for (int row = a.top; row <= a.bottom(); ++row)
        for (int col = a.left; col <= a.right(); ++col) put_page_cell(row, col, ' ', NORMAL);
    redraw_area(a);
}

area last_area() {
    const block_buffer& b = blocks.last_block_buf;
    return {blocks.block_top, blocks.block_left, b.height, b.width};
}

// ---- Marking ----

struct mark_run {
    int key = 0;
    int op = 0;
    int arow = 1, acol = 1;
    uint8_t highlight = REVVID;
    area shown{1, 1, 1, 1};
    int result = 0;  // 1 accepted, -1 cancelled
};

area marked(const mark_run& m) {
    int r = cursor_page_row(), c = typing.paint_col;
    int top = std::min(r, m.arow), left = std::min(c, m.acol);
    return {top, left, std::max(r, m.arow) - top + 1, std::max(c, m.acol) - left + 1};
}

void mark_show(mark_run& m) {
    redraw_area(m.shown);
    draw_prompts();  // the page cells put back wrote over them
    m.shown = marked(m);
    show_area(m.shown, m.highlight);
}

void mark_accept(mark_run& m) { m.result = 1; }
void mark_cancel(mark_run& m) { m.result = -1; }
void mark_swap(mark_run& m) { swap_with_cursor(m.arow, m.acol); }
void mark_attr(mark_run& m) {
    if (m.op != BLK_SHADE) return;
    choose_attr();
    select_w(&view.paint_handle);
    m.highlight = typing.cur_attr;
}
void mark_help(mark_run&) { show_help(HELP_MARK); }

// A press moves the corner to the pointer; the release that ends it accepts, the other
// button cancels.
void mark_mouse(mark_run& m) {
    cursor_to_pointer();
    for (;;) {
        mark_show(m);
        int k = get_key();
        if (k == M_RELEASE) {
            m.result = 1;
            return;
        }
        if (k == K_ESC) {
            m.result = -1;
            return;
        }
        if (k == M_PRESS) cursor_to_pointer();
    }
}

constexpr key_row<mark_run> mark_keys[] = {
    {K_ENTER, mark_accept}, {M_RELEASE, mark_accept}, {M_PRESS, mark_mouse}, {K_ESC, mark_cancel},
    {K_BS, mark_swap},      {K_F4, mark_attr},        {K_F1, mark_help},
};

void mark_other(mark_run& m) { move_as_text(m.key); }

// The rectangle between the cursor's cell and where the user takes it, or false on Esc.
bool mark_block(int op, area& out, uint8_t& highlight) {
    mark_run m;
    m.op = op;
    m.arow = cursor_page_row();
    m.acol = typing.paint_col;
    m.highlight = op == BLK_SHADE ? typing.cur_attr : uint8_t{REVVID};
    m.shown = marked(m);
    paint_status(" BLOCK ");
    zone_scope level;
    mark_show(m);
    while (m.result == 0) {
        select_w(&view.paint_handle);
        show_rowcol(typing.paint_row, typing.paint_col);
        m.key = get_key();
        act_on_key(mark_keys, m, mark_other);
        if (m.result != 0) break;
        mark_show(m);
        if (m.key != M_PRESS && m.key != M_RELEASE) pointer_to_cursor();
    }
    redraw_area(m.shown);
    if (m.result < 0) {
        if (typing.prompt_display) draw_prompts();
        paint_status(" TEXT ");
        return false;
    }
    out = marked(m);
    highlight = m.highlight;
    return true;
}

// ---- Placement ----

struct place_run {
    int key = 0;
    int op = 0;
    area from{};
    area shown{};
    int result = 0;
};

area at_cursor(const place_run& p) { return {cursor_page_row(), typing.paint_col, p.from.height, p.from.width}; }

void place_show(place_run& p) {
    redraw_area(p.shown);
    // The page cells put back wrote over the prompts there: those that stay are drawn again.
    bool elements = p.op == BLK_MOVE_ELEMENTS || p.op == BLK_MOVE_BOTH;
    if (elements) block_prompts(p.from.top, p.from.left, p.shown.top - view.row_offset, p.shown.left,
                                p.from.height, p.from.width, 1);
    else draw_prompts();
    p.shown = at_cursor(p);
    if (p.op == BLK_MOVE_ELEMENTS) show_area(p.shown, REVVID);
    else show_area(p.shown, REVVID, &blocks.last_block_buf);
    if (elements) block_prompts(p.from.top, p.from.left, typing.paint_row, typing.paint_col, p.from.height,
                                p.from.width, 2);
}

void place_accept(place_run& p) { p.result = 1; }
void place_cancel(place_run& p) { p.result = -1; }
void place_help(place_run&) { show_help(HELP_PLACE); }
void place_up(place_run&) { cur_up(); }
void place_left(place_run&) { cur_left(); }
void place_home(place_run&) { cur_home(); }
void place_down(place_run& p) {
    if (cursor_page_row() + p.from.height - 1 < pages.page_rows) cur_down();
}
void place_right(place_run& p) {
    if (typing.paint_col + p.from.width - 1 < pages.page_cols) ++typing.paint_col;
}
void place_right_to(place_run& p, int right) {
    right = std::min<int>(right, pages.page_cols);
    typing.paint_col = static_cast<int16_t>(std::max(1, right - p.from.width + 1));
}
void place_tab(place_run& p) { place_right_to(p, typing.paint_col + p.from.width - 1 + typing.tab_width); }
void place_end(place_run& p) {
    // End as TEXT mode takes it, from the block's right edge on its bottom row.
    int row = cursor_page_row() + p.from.height - 1, right = typing.paint_col + p.from.width - 1;
    int last = 0;
    for (int c = pages.page_cols; c >= 1 && !last; --c)
        if (get_page_cell(row, c).ch != ' ') last = c;
    place_right_to(p, last == 0 || right > last ? pages.page_cols : last + 1);
}

// A press walks the block towards the pointer, one cell at a time; the release places it.
void place_mouse(place_run& p) {
    for (int k = M_PRESS;; k = get_key()) {
        if (k == M_RELEASE) {
            p.result = 1;
            return;
        }
        if (k == K_ESC) {
            p.result = -1;
            return;
        }
        int r, c;
        if (k != M_PRESS || !pointer_cell(&r, &c)) continue;
        for (bool moved = true; moved;) {
            int before_r = cursor_page_row(), before_c = typing.paint_col;
            if (typing.paint_col < c) place_right(p);
            else if (typing.paint_col > c) place_left(p);
            else if (typing.paint_row < r) place_down(p);
            else if (typing.paint_row > r) place_up(p);
            moved = cursor_page_row() != before_r || typing.paint_col != before_c;
            if (moved) place_show(p);
        }
    }
}

constexpr key_row<place_run> place_keys[] = {
    {K_ENTER, place_accept}, {M_RELEASE, place_accept}, {M_PRESS, place_mouse},
    {K_ESC, place_cancel},   {K_F1, place_help},        {K_UP, place_up},
    {K_LEFT, place_left},    {K_HOME, place_home},      {K_DOWN, place_down},
    {K_RIGHT, place_right},  {K_TAB, place_tab},        {K_END, place_end},
};

void place_block(int op, const area& a) {
    place_run p;
    p.op = op;
    p.from = a;
    bool elements = op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH;
    bool text = op != BLK_MOVE_ELEMENTS;
    if (op == BLK_MOVE || op == BLK_MOVE_BOTH) blank_area(a);
    cursor_to_page(a.top, a.left);
    blocks.moving_elements = elements;
    p.shown = at_cursor(p);
    zone_scope level;
    place_show(p);
    while (p.result == 0) {
        select_w(&view.paint_handle);
        show_rowcol(typing.paint_row, typing.paint_col);
        p.key = get_key();
        act_on_key(place_keys, p);
        if (p.result == 0) place_show(p);
    }
    redraw_area(p.shown);
    if (p.result > 0) {
        area to = at_cursor(p);
        if (text) paste_block(blocks.last_block_buf, to.top, to.left);
        if (elements) block_prompts(a.top, a.left, typing.paint_row, typing.paint_col, a.height, a.width, 3);
        blocks.block_top = static_cast<int16_t>(to.top);
        blocks.block_left = static_cast<int16_t>(to.left);
        blocks.block_had_prompts = elements;
    } else {
        if (text) paste_block(blocks.last_block_buf, a.top, a.left);
        blocks.block_had_prompts = false;
    }
    blocks.moving_elements = false;
    if (typing.prompt_display) draw_prompts();
    paint_status(" TEXT ");
}

// ---- The other operations ----

void center_block(int op, const area& a) {
    area to = a;
    if (op == BLK_CENTER_HOR) to.left = (pages.page_cols - a.width) / 2 + 1;
    else to.top = (pages.page_rows - a.height) / 2 + 1;
    blank_area(a);
    paste_block(blocks.last_block_buf, to.top, to.left);
    if (blocks.lastblock_mode && blocks.block_had_prompts) {
        show_page_rows(to.top, to.bottom());
        block_prompts(a.top, a.left, to.top - view.row_offset, to.left, a.height, a.width, 3);
    }
    blocks.block_top = static_cast<int16_t>(to.top);
    blocks.block_left = static_cast<int16_t>(to.left);
}

void shade_block(const area& a, uint8_t attr) {
    for (int row = a.top; row <= a.bottom(); ++row)
        for (int col = a.left; col <= a.right(); ++col) {
            page_cell c = get_page_cell(row, col);
            put_page_cell(row, col, static_cast<uint8_t>(c.ch),
                          static_cast<uint8_t>((c.attr & BOXCELL) | (attr & ATTR_CODE)));
        }
    redraw_area(a);
    read_block(blocks.last_block_buf, a);
    blocks.block_top = static_cast<int16_t>(a.top);
    blocks.block_left = static_cast<int16_t>(a.left);
}

// The fill character from its dialog: 0 when the user leaves without one.
int ask_fill_char() {
    creat_w(12, 24, 3, 32);
    int16_t set = frame_style;
    frame_style = 0;
    frame_w(0, 5);
    frame_style = set;
    printc_w(1, 1, 5, 32, " Fill Character ");
    keys_w(K_F1, "Help", K_ENTER, "Select", K_F8, "Extended Characters", K_ESC, "Exit", 0);
    char value[2] = " ";
    inpfld f;
    f.row = 2;
    f.col = 16;
    f.value = value;
    f.mask = "x";
    f.help = HELP_FILL_CHAR;
    f.maxlen = 1;
    int k = get_field(&f, K_F8, 0);
    delete_w();
    refresh_w();
    if (k == K_ESC) return 0;
    if (k == K_F8) return ext_chooser();
    return static_cast<uint8_t>(value[0] ? value[0] : ' ');
}

void fill_block(block_buffer& b, const area& a) {
    int ch = ask_fill_char();
    select_w(&view.paint_handle);
    if (ch == 0) return;
    uint8_t attr = typing.cur_attr;
    if (uint8_t box = line_box_index(ch)) {
        ch = box;
        attr |= BOXCELL;
    }
    size_t n = static_cast<size_t>(b.height) * b.width;
    std::memset(b.chars(), ch, n);
    std::memset(b.attrs(), attr, n);
    paste_block(b, a.top, a.left);
}

void run_op(int op, const area& a, uint8_t highlight) {
    block_buffer& b = blocks.last_block_buf;
    switch (op) {
    case BLK_DELETE: {
        size_t n = static_cast<size_t>(b.height) * b.width;
        std::memset(b.chars(), ' ', n);
        std::memset(b.attrs(), NORMAL, n);
        paste_block(b, a.top, a.left);
        break;
    }
    case BLK_UPPER:
    case BLK_LOWER:
    case BLK_CAPS:
        recase_block(b, op);
        paste_block(b, a.top, a.left);
        break;
    case BLK_ALIGN_BOTH:
    case BLK_ALIGN_LEFT:
    case BLK_ALIGN_RIGHT:
        align_block(b, op, typing.cur_attr);
        paste_block(b, a.top, a.left);
        break;
    case BLK_CENTER_HOR:
    case BLK_CENTER_VER: center_block(op, a); break;
    case BLK_SHADE: shade_block(a, highlight); break;
    case BLK_FILL: fill_block(b, a); break;
    default: break;
    }
}

void block_ops(int op) {
    area a{};
    uint8_t highlight = op == BLK_SHADE ? typing.cur_attr : uint8_t{REVVID};
    if (blocks.lastblock_mode) {
        if (blocks.block_top == 0) return;
        a = last_area();
        cursor_to_page(a.bottom(), a.right());
    } else if (!mark_block(op, a, highlight)) {
        return;
    }
    if (op == BLK_TO_REGISTER) {
        read_block(blocks.register_buf, a);
        paint_status(" TEXT ");
        return;
    }
    if (!blocks.lastblock_mode) {
        read_block(blocks.last_block_buf, a);
        blocks.block_top = static_cast<int16_t>(a.top);
        blocks.block_left = static_cast<int16_t>(a.left);
    }
    take_undo();
    if (op == BLK_MOVE || op == BLK_COPY || op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH) {
        place_block(op, a);
        return;
    }
    run_op(op, a, highlight);
    select_w(&view.paint_handle);
    if (typing.prompt_display) draw_prompts();
    paint_status(" TEXT ");
    area now = last_area();
    show_page_rows(now.top, now.bottom());
    cursor_to_page(now.top, now.left);
    if (!blocks.lastblock_mode) blocks.block_had_prompts = false;
}

void paste_at_cursor(block_buffer& b) {
    if (b.cells.empty()) return;
    take_undo();
    paste_block(b, cursor_page_row(), typing.paint_col);
    draw_page();
}

}  // namespace

void paste_block(block_buffer& b, int row, int col) {
    if (b.cells.empty()) return;
    int w = std::min(b.width, pages.page_cols - col + 1);
    for (int r = 0; r < b.height && row + r <= pages.page_rows; ++r) {
        for (int c = 0; c < w; ++c) {
            size_t i = static_cast<size_t>(r) * b.width + c;
            put_page_cell(row + r, col + c, b.chars()[i], b.attrs()[i]);
        }
        if (int v = view_row_of(row + r)) draw_row(v, col, w);
    }
}

void align_block(block_buffer& b, int op, uint8_t attr) {
    const int width = b.width;
    // Line buffers sized by the block, which is at most a page row wide.
    std::vector<uint8_t> line_ch(static_cast<size_t>(width)), line_at(static_cast<size_t>(width));
    for (int r = 0; r < b.height; ++r) {
        uint8_t* ch = b.chars() + static_cast<size_t>(r) * width;
        uint8_t* at = b.attrs() + static_cast<size_t>(r) * width;
        struct word {
            int start, len;
        };
        std::vector<word> words;
        for (int c = 0; c < width;) {
            if (blank_cell(ch[c], at[c])) {
                ++c;
                continue;
            }
            int s = c;
            while (c < width && !blank_cell(ch[c], at[c])) ++c;
            words.push_back({s, c - s});
        }
        if (words.empty()) continue;
        int used = 0;
        for (const word& w : words) used += w.len;
        const int gaps = static_cast<int>(words.size()) - 1;
        if (op == BLK_ALIGN_BOTH && gaps < 1) continue;
        std::fill(line_ch.begin(), line_ch.end(), ' ');
        std::fill(line_at.begin(), line_at.end(), attr);
        // Blanks after each word but the last.
        std::vector<int> after(words.size(), 0);
        if (op == BLK_ALIGN_BOTH) {
            int blanks = width - used, each = blanks / gaps, extra = blanks % gaps;
            int k = extra ? gaps / extra : 0;
            for (int i = 0; i < gaps; ++i) {
                after[static_cast<size_t>(i)] = each;
                int not_followed = static_cast<int>(words.size()) - i;
                if (extra > 0 && not_followed % k == 0) {
                    ++after[static_cast<size_t>(i)];
                    --extra;
                }
            }
        } else {
            for (int i = 0; i < gaps; ++i) after[static_cast<size_t>(i)] = 1;
        }
        int total = used;
        for (int i = 0; i < gaps; ++i) total += after[static_cast<size_t>(i)];
        int pos = op == BLK_ALIGN_RIGHT ? width - total : 0;
        for (size_t i = 0; i < words.size(); ++i) {
            std::memcpy(&line_ch[static_cast<size_t>(pos)], ch + words[i].start, static_cast<size_t>(words[i].len));
            std::memcpy(&line_at[static_cast<size_t>(pos)], at + words[i].start, static_cast<size_t>(words[i].len));
            pos += words[i].len + after[i];
        }
        std::memcpy(ch, line_ch.data(), static_cast<size_t>(width));
        std::memcpy(at, line_at.data(), static_cast<size_t>(width));
    }
}

void recase_block(block_buffer& b, int op) {
    for (int r = 0; r < b.height; ++r) {
        uint8_t* ch = b.chars() + static_cast<size_t>(r) * b.width;
        const uint8_t* at = b.attrs() + static_cast<size_t>(r) * b.width;
        for (int c = 0; c < b.width; ++c) {
            if (at[c] & BOXCELL) continue;  // a box index, not a letter
            uint8_t& x = ch[c];
            bool lower = x >= 'a' && x <= 'z', upper = x >= 'A' && x <= 'Z';
            if (op == BLK_UPPER && lower) x = static_cast<uint8_t>(x - 32);
            else if (op == BLK_LOWER && upper) x = static_cast<uint8_t>(x + 32);
            else if (op == BLK_CAPS && lower && (c == 0 || ch[c - 1] == ' '))
                x = static_cast<uint8_t>(x - 32);
        }
    }
}

void block(int op) {
    bool wrap = typing.wrap_on;
    if (op == BLK_MOVE || op == BLK_COPY || op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH) typing.wrap_on = false;
    select_w(&view.paint_handle);
    block_ops(op);
    typing.wrap_on = wrap;
    select_w(&view.paint_handle);
}

void block_copy() { block(BLK_COPY); }
void block_delete() { block(BLK_DELETE); }
void block_shade() { block(BLK_SHADE); }
void block_fill() { block(BLK_FILL); }
void block_move_text() { block(BLK_MOVE); }
void block_move_elements() { block(BLK_MOVE_ELEMENTS); }
void block_move_both() { block(BLK_MOVE_BOTH); }
void block_center_hor() { block(BLK_CENTER_HOR); }
void block_center_ver() { block(BLK_CENTER_VER); }
void block_upper() { block(BLK_UPPER); }
void block_lower() { block(BLK_LOWER); }
void block_caps() { block(BLK_CAPS); }
void block_align_both() { block(BLK_ALIGN_BOTH); }
void block_align_left() { block(BLK_ALIGN_LEFT); }
void block_align_right() { block(BLK_ALIGN_RIGHT); }
void copy_to_register() { block(BLK_TO_REGISTER); }

void block_dump() {
    select_w(&view.paint_handle);
    paste_at_cursor(blocks.last_block_buf);
}

void copy_from_register() {
    select_w(&view.paint_handle);
    paste_at_cursor(blocks.register_buf);
}

void block_last() {
    if (blocks.block_top == 0) return;
    select_w(&view.paint_handle);
    area a = last_area();
    show_page_rows(a.top, a.bottom());
    blocks.lastblock_mode = true;
    pull_menu(lastblock_menu, 1, 1, 0, painter_pulls);
    blocks.lastblock_mode = false;
    select_w(&view.paint_handle);
}

}  // namespace korva
