// Choices: options drawn in the current window, chosen by hot letter, arrows, Space, Enter or
// a click. Each get_choice runs at its own hot-region level and drops it on every way out.
// Labels come from callers and from the environment file, so they are written as plain text.
#include "screen/choice.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

int16_t hot_colour = 5;
int16_t hot_current = 0;
int lastkey = 0;

namespace {

optinfo* drawn_opts = nullptr;
int drawn_current = -1;

const char* shown(const optinfo& o) { return o.label[0] == '~' ? o.label + 1 : o.label; }

int count(const optinfo* opts) {
    int n = 0;
    while (opts[n].label) ++n;
    return n;
}

// Draws option i: the label in colour, then, when hot >= 0, its hot letter in that colour.
void draw_one(const optinfo* opts, int i, int colour, int hot) {
    const optinfo& o = opts[i];
    puts_w(o.row, o.col, static_cast<uint8_t>(colour), shown(o));
    if (hot < 0) return;
    int off = 0;
    int ch = hot_letter(o.label, &off);
    if (ch) put_w(o.row, o.col + off, static_cast<uint8_t>(hot), static_cast<uint8_t>(shown(o)[off]));
}

void cursor_on_hot(const optinfo* opts, int i) {
    int off = 0;
    hot_letter(opts[i].label, &off);
    cursor_w(opts[i].row, opts[i].col + off);
}

int wrap(int i, int n) { return (i % n + n) % n; }

// Up (dir -1) or Down (dir 1) from option c.
int move_vertical(const optinfo* opts, int n, int c, int dir) {
    const optinfo& from = opts[c];
    int next = c + dir;
    if (next >= 0 && next < n && opts[next].col == from.col && opts[next].row == from.row)
        return next;
    // Nearest strictly above or below: options of c's column first, then all of them; a later
    // candidate wins only when strictly nearer.
    int best = -1, best_dist = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            if (pass == 0 && opts[i].col != from.col) continue;
            int d = (opts[i].row - from.row) * dir;
            if (d <= 0) continue;
            if (best < 0 || d < best_dist) {
                best = i;
                best_dist = d;
            }
        }
    if (best >= 0) return best;
    bool other_rows = false;
    for (int i = 0; i < n; ++i) other_rows |= opts[i].row != from.row;
    if (!other_rows) return wrap(c + dir, n);
    // Wrap round: Up to the bottom-most option, Down to the top-most.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            if (pass == 0 && opts[i].col != from.col) continue;
            int key = opts[i].row * -dir;  // larger is better
            if (best < 0 || key > best_dist) {
                best = i;
                best_dist = key;
            }
        }
    return best;
}

// Left (dir -1) or Right (dir 1) among the options of c's row.
int move_horizontal(const optinfo* opts, int n, int c, int dir) {
    const optinfo& from = opts[c];
    int best = -1, best_dist = 0, far = -1, far_key = 0, on_row = 0;
    for (int i = 0; i < n; ++i) {
        if (opts[i].row != from.row) continue;
        ++on_row;
        int d = (opts[i].col - from.col) * dir;
        if (d > 0 && (best < 0 || d < best_dist)) {
            best = i;
            best_dist = d;
        }
        int key = opts[i].col * -dir;  // Left wraps to the right-most, Right to the left-most
        if (far < 0 || key > far_key) {
            far = i;
            far_key = key;
        }
    }
    if (on_row <= 1) return wrap(c + dir, n);
    return best >= 0 ? best : far;
}

void flash(optinfo* opts, int* current) {
    hot_current = 1;
    draw_choices(opts, current);
    hot_current = 0;
}

// One get_choice: the options, the current one, the key being handled and, once a key ends
// the choice, what it returns.
struct choice_run {
    optinfo* opts;
    int n;
    int cur;
    int help;
    int key = 0;
    bool done = false;
    int result = -1;

    // The choice ends on the current option, shown once in the hot colour.
    void choose() {
        flash(opts, &cur);
        done = true;
        result = cur;
    }
};

void choice_mouse(choice_run& c) {
    if (mouse_in_w()) {
        int16_t v = static_cast<int16_t>(c.cur);
        if (hit_region(&v, c.key)) {
            c.cur = v;
            draw_choices(c.opts, &c.cur);
        }
    } else {
        int16_t ignored = 0;
        hit_region(&ignored, c.key);
    }
}

// Space chooses an option marked with '~' and otherwise moves right.
void choice_space(choice_run& c) {
    if (c.opts[c.cur].label[0] == '~') {
        lastkey = K_ENTER;
        c.choose();
        return;
    }
    c.cur = move_horizontal(c.opts, c.n, c.cur, 1);
    draw_choices(c.opts, &c.cur);
}

void choice_across(choice_run& c) {
    c.cur = move_horizontal(c.opts, c.n, c.cur, c.key == K_LEFT ? -1 : 1);
    draw_choices(c.opts, &c.cur);
}

void choice_upright(choice_run& c) {
    c.cur = move_vertical(c.opts, c.n, c.cur, c.key == K_UP ? -1 : 1);
    draw_choices(c.opts, &c.cur);
}

void choice_help(choice_run& c) { show_help(static_cast<int16_t>(c.help)); }

void choice_leave(choice_run& c) {
    lastkey = c.key;
    c.done = true;
    c.result = -1;
}

void choice_accept(choice_run& c) {
    lastkey = c.key;
    c.choose();
}

const key_row<choice_run> choice_table[] = {
    {M_PRESS, choice_mouse}, {M_RELEASE, choice_mouse},
    {' ', choice_space},
    {K_LEFT, choice_across}, {K_RIGHT, choice_across},
    {K_UP, choice_upright}, {K_DOWN, choice_upright},
    {K_F1, choice_help}, {'?', choice_help},
    {K_ESC, choice_leave}, {K_TAB, choice_leave},
    {K_ENTER, choice_accept},
};

}  // namespace

int hot_letter(const char* label, int* offset) {
    const char* s = label[0] == '~' ? label + 1 : label;
    int i = 0;
    while (s[i] == ' ') ++i;
    int first = i;
    for (; s[i]; ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '!') {
            if (offset) *offset = i;
            return ch;
        }
    }
    if (offset) *offset = first;
    unsigned char ch = static_cast<unsigned char>(s[first]);
    return upper_char(ch);
}

char* upper_label(const char* text) {
    static char buf[256];
    size_t i = 0;
    for (; text[i] && i < sizeof buf - 1; ++i) {
        char ch = text[i];
        buf[i] = static_cast<char>(upper_char(static_cast<unsigned char>(ch)));
    }
    buf[i] = 0;
    return buf;
}

void draw_choices(optinfo* opts, int* current) {
    if (!opts) {
        drawn_opts = nullptr;
        drawn_current = -1;
        return;
    }
    int n = count(opts);
    if (n == 0) return;
    int normal = opts[n].row;
    int now = hot_current ? hot_colour : opts[n].col;
    if (*current < 0) *current = n - 1;
    if (*current > n - 1) *current = 0;
    if (opts == drawn_opts && cur_w && !(cur_w->state & W_NEW)) {
        if (drawn_current >= 0 && drawn_current < n) draw_one(opts, drawn_current, normal, hot_colour);
    } else {
        drawn_opts = opts;
        for (int i = 0; i < n; ++i) draw_one(opts, i, normal, hot_colour);
    }
    draw_one(opts, *current, now, -1);
    cursor_on_hot(opts, *current);
    drawn_current = *current;
}

void mark_choice(optinfo* opts, int* current) {
    if (!opts || !opts[*current].label) return;
    draw_one(opts, *current, hot_colour, -1);
    cursor_on_hot(opts, *current);
}

int get_choice(optinfo* opts, int start, int help) {
    lastkey = 0;
    zone_scope level;
    choice_run c{opts, count(opts), start, help};
    draw_choices(opts, &c.cur);
    if (help == -1)
        keys_w(K_ENTER, key_labels[LBL_ACCEPT], 0);
    else
        keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
               key_labels[LBL_EXIT], 0);
    for (;;) {
        c.key = upper_char(get_key());
        // The options' regions are registered while looking for the hot letter, so that a
        // click finds them; a hot letter chooses its option at once.
        int16_t row0, col0, cols, rows;
        geom_w(&row0, &col0, &cols, &rows);
        for (int i = 0; i < c.n; ++i) {
            const optinfo& o = opts[i];
            int len = static_cast<int>(strlen(shown(o)));
            int hot = hot_letter(o.label, nullptr);
            add_region(row0 + o.row, col0 + o.col, row0 + o.row, col0 + o.col + len - 1, hot, i,
                       nullptr);
            if (c.key == hot) {
                c.cur = i;
                flash(opts, &c.cur);
                lastkey = K_ENTER;
                return i;
            }
        }
        if (c.n == 0 && c.key != K_ESC && c.key != K_TAB) continue;
        act_on_key(choice_table, c);
        if (c.done) return c.result;
    }
}

}  // namespace korva
