// Key substring selection: the ruler window over an alphanumeric field, its cursor and the
// two-step choice of the first and the last position of a key segment. It writes only the
// slot's start and length; which slot is edited and when is decided by keys.cpp.
#include "recordsmith/substr.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "menus/listview.h"
#include "recordsmith/keys.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int RULER_ROW = 6;  // window row of the first ruler line
constexpr int HELP_RULER = 161;
constexpr uint8_t COL_OFF = 2, COL_SEL = 3, COL_CURSOR = 8;
const char* const DIGITS = "12345678901234567890123456789012345678901234567890";
const char* const PROMPT_START = "Press <ENTER> for start of key";
const char* const PROMPT_END = "Press <ENTER> for end of key    ";

int ruler_col(int extra) { return extra + 3; }
int cell_row(int pos) { return RULER_ROW + pos / RULER_WIDTH; }
int cell_col(int pos, int extra) { return ruler_col(extra) + pos % RULER_WIDTH; }

bool selected(int pos, int start, int len) { return pos >= start && pos < start + len; }

void draw_cell(int pos, int start, int len, int extra) {
    if (selected(pos, start, len))
        put_w(cell_row(pos), cell_col(pos, extra), COL_SEL, '.');
    else
        put_w(cell_row(pos), cell_col(pos, extra), COL_OFF, ' ');
}

void draw_cursor(int pos, int extra) {
    put_w(cell_row(pos), cell_col(pos, extra), COL_CURSOR, '*');
    cursor_w(cell_row(pos), cell_col(pos, extra));
}

// One mouse region per ruler line over exactly its positions; the value is the line + 1, so
// that a region of an outer loop (reported as 0) is told from ours.
void ruler_regions(const ruler_geom& g) {
    int16_t row0, col0, cols, rows;
    geom_w(&row0, &col0, &cols, &rows);
    for (int line = 0; line < g.lines; ++line) {
        int first = line * RULER_WIDTH;
        int n = std::min(RULER_WIDTH, g.length - first);
        int r = row0 + RULER_ROW + line;
        int c = col0 + ruler_col(g.extra);
        add_region(r, c, r, c + n - 1, 0, line + 1, "SEGKEY");
    }
}

// The ruler position under the mouse, or -1 when the click is not on our ruler.
int clicked_pos(int key, const ruler_geom& g) {
    int16_t value = -1;
    if (!hit_region(&value, key) || value <= 0) return -1;
    int16_t row0, col0, cols, rows;
    geom_w(&row0, &col0, &cols, &rows);
    int col = mouse_col - col0 - ruler_col(g.extra);
    int pos = (value - 1) * RULER_WIDTH + col;
    return pos >= 0 && pos < g.length ? pos : -1;
}

}  // namespace

ruler_geom ruler_layout(int length, int list_row) {
    ruler_geom g{};
    g.length = length;
    g.lines = (length + RULER_WIDTH - 1) / RULER_WIDTH;
    g.extra = length > RULER_WIDTH ? 4 : 0;
    g.height = g.lines + 7;
    g.row = list_row < 13 ? 4 : 23 - g.height;
    if (length > RULER_WIDTH) {
        g.col = 22;
        g.width = 58;
    } else if (length < 35) {
        g.col = 41;
        g.width = 39;
    } else {
        g.col = 76 - length;
        g.width = length + 4;
    }
    return g;
}

void ruler_show(int start, int len, int length, int extra) {
    std::string cells(static_cast<size_t>(length), ' ');
    for (int p = start; p < start + len && p < length; ++p)
        if (p >= 0) cells[static_cast<size_t>(p)] = '.';
    for (int first = 0, line = 0; first < length; first += RULER_WIDTH, ++line) {
        int n = std::min(RULER_WIDTH, length - first);
        putn_w(RULER_ROW + line, ruler_col(extra), COL_OFF, n, cells.c_str() + first);
        if (extra == 4) puts_w(RULER_ROW + line, 3, COL_OFF, pic_int(static_cast<int16_t>(first), "zzz"));
    }
    for (int p = std::max(start, 0); p < start + len && p < length; ++p)
        put_w(cell_row(p), cell_col(p, extra), COL_SEL, '.');
}

namespace {

// A key on the ruler: the run carries the cursor and the positions it may take.
struct ruler_run {
    int key;
    int pos, low, last;
    const ruler_geom& g;
    int line() const { return pos / RULER_WIDTH; }
};

void ruler_right(ruler_run& r) { r.pos = r.pos >= r.last ? r.low : r.pos + 1; }

// A click may land before the chosen start while the end is chosen: the cursor stops at the
// start, so that a segment is never shorter than one character.
void ruler_click(ruler_run& r) {
    const int at = clicked_pos(r.key, r.g);
    if (at >= 0) r.pos = std::clamp(at, r.low, r.last);
}

const key_row<ruler_run> ruler_table[] = {
    {' ', ruler_right},
    {K_RIGHT, ruler_right},
    {K_LEFT, [](ruler_run& r) { r.pos = r.pos <= r.low ? r.last : r.pos - 1; }},
    {K_UP, [](ruler_run& r) {
         if (r.line() > r.low / RULER_WIDTH) r.pos = std::max(r.pos - RULER_WIDTH, r.low);
     }},
    {K_DOWN, [](ruler_run& r) {
         if (r.line() < r.last / RULER_WIDTH) r.pos = std::min(r.pos + RULER_WIDTH, r.last);
     }},
    {K_HOME, [](ruler_run& r) { r.pos = r.low; }},
    {K_END, [](ruler_run& r) { r.pos = r.last; }},
    {K_F1, [](ruler_run&) { show_help(HELP_RULER); }},
    {M_PRESS, ruler_click},
    {M_RELEASE, ruler_click},
};

}  // namespace

int ruler_key(int* pos, int low, int last, int start, int len, const ruler_geom& g) {
    draw_cursor(*pos, g.extra);
    ruler_run r{get_key(), *pos, low, last, g};
    draw_cell(*pos, start, len, g.extra);
    act_on_key(ruler_table, r);
    *pos = r.pos;
    draw_cursor(*pos, g.extra);
    return r.key;
}

int substring_select(fldrec* key, int slot, const ruler_geom& g) {
    const int last = g.length - 1;
    // A segment that no longer fits the field (its field changed) is shown cut to it.
    int start = std::clamp<int>(key->starts[slot], 0, last);
    int len = std::clamp<int>(key->lengths[slot], 0, g.length - start);
    ruler_show(start, len, g.length, g.extra);
    ruler_regions(g);

    const int prompt_row = g.height - 1;
    puts_w(prompt_row, ruler_col(g.extra), 1, PROMPT_START);
    int pos = start;
    int k;
    do k = ruler_key(&pos, 0, last, start, len, g);
    while (k != K_ENTER && k != K_ESC);
    if (k == K_ESC) return 0;

    start = pos;
    len = g.length - start;
    ruler_show(start, len, g.length, g.extra);
    pos = last;
    puts_w(prompt_row, ruler_col(g.extra), 1, PROMPT_END);
    do k = ruler_key(&pos, start, last, start, len, g);
    while (k != K_ENTER && k != K_ESC);
    if (k == K_ESC) return 0;

    len = pos - start + 1;
    key->starts[slot] = static_cast<uint16_t>(start);
    key->lengths[slot] = static_cast<uint16_t>(len);
    return 1;
}

void substring_window(fldrec* key, const fldrec* field, int slot) {
    int length = static_cast<int>(lead_num(field->lentext));
    if (length < 1 || slot < 0 || slot > 4) return;
    ruler_geom g = ruler_layout(length, lst_row);

    {
        zone_scope level;
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, "Start/End", K_ESC, key_labels[LBL_EXIT], 0);
        creat_w(g.row, g.col, g.height, g.width);
        frame_w(frame_style, 5);
        int c = ruler_col(g.extra);
        puts_w(2, c, 1, "Key Substring Selection");
        if (g.extra) puts_w(2, g.extra + 28, 1, "(50 chars/line");
        hbar_w(3, 1, 5, g.width);
        print_w(4, c, 2, "%s : length %s", field->name ? field->name : "",
                field->lentext ? field->lentext : "");
        putn_w(5, c, 1, std::min(length, RULER_WIDTH), DIGITS);

        substring_select(key, slot, g);
    }
    delete_w();
    segkey_keys();
}

}  // namespace korva
