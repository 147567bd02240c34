// Screen output for the terminal backend.
#include "platform/render.h"

#include "platform/bios.h"
#include "platform/codepage.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace korva {

namespace {

// PC colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fg_code(uint8_t attr) { return (attr & 8 ? 90 : 30) + ansi_colour[attr & 7]; }
int bg_code(uint8_t attr) { return (attr & 0x80 ? 100 : 40) + ansi_colour[attr >> 4 & 7]; }

// The monochrome adapter's attributes: 70h reverse, x1h underline, bit 3 bright, x0h/00h blank.
bool mono_blank(uint8_t attr) { return (attr & 0x77) == 0; }

void append_number(std::string& out, int n) { out += std::to_string(n); }

void move_to(int row, int col, std::string& out) {
    out += "\x1b[";
    if (row > 0) append_number(out, row + 1);
    if (col > 0) {
        out += ';';
        append_number(out, col + 1);
    }
    out += 'H';
}

uint8_t shown_char(uint16_t cell, bool mono) {
    const uint8_t ch = cell & 0xFF;
    return mono && mono_blank(cell >> 8) ? ' ' : ch;
}

size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Whether the terminal's erase, which fills with the current background colour as xterm-like
// terminals (and ncurses) do, gives what a blank in this attribute shows. On the monochrome
// adapter only the plain looks: an erase makes no reverse or underlined blanks.
bool erasable(uint8_t attr, bool mono) {
    if (!mono) return true;
    return mono_blank(attr) || ((attr & 0x70) != 0x70 && (attr & 7) != 1);
}

bool blank(uint16_t cell, bool mono) {
    const uint8_t ch = shown_char(cell, mono);
    if (ch == ' ') return true;
    return (ch < 0x20 || ch >= 0x7F) && cp437_unicode(ch) == U' ';
}

// Two blanks look alike: the same background (colour), both plain (monochrome).
bool same_blank(uint16_t a, uint16_t b, bool mono) {
    if (mono) return erasable(uint8_t(a >> 8), true) && erasable(uint8_t(b >> 8), true);
    return bg_code(uint8_t(a >> 8)) == bg_code(uint8_t(b >> 8));
}

// Two cells look alike on the terminal: equal, or blanks that look alike (a blank's foreground
// does not show, and the terminal's blanks carry whatever foreground was current).
bool look_alike(uint16_t a, uint16_t b, bool mono) {
    return a == b || (blank(a, mono) && blank(b, mono) && same_blank(a, b, mono));
}

// Whether the terminal shows the row from column c to its end as the cells hold it. Here and
// below, `now` and `was` are one row: what video memory holds and what the terminal shows.
bool rest_alike(const uint16_t* now, const uint16_t* was, int c, bool mono) {
    for (; c < VIDEO_COLS; ++c)
        if (!look_alike(now[c], was[c], mono)) return false;
    return true;
}

// The colours to write a cell in, from the current ones: its own, but for a blank in colour
// the current foreground with its background, since a blank shows no foreground.
uint8_t pen_for(uint16_t cell, int current, bool mono) {
    const uint8_t attr = uint8_t(cell >> 8);
    if (mono || current < 0 || !blank(cell, false)) return attr;
    return uint8_t((current & 0x0F) | (attr & 0xF0));
}

// The colours for the blank at column c. Where its background needs a colour change anyway and
// the character right after its run of blanks is to be written in that background too, that
// character's colours: one change instead of two.
uint8_t blank_pen(const uint16_t* now, const uint16_t* was, int c, bool mono, int current) {
    const uint8_t pen = pen_for(now[c], current, mono);
    if (mono || current < 0 || pen == current) return pen;
    int e = c + 1;
    while (e < VIDEO_COLS && blank(now[e], false) && same_blank(now[e], now[c], false)) ++e;
    if (e == VIDEO_COLS || blank(now[e], false) || look_alike(now[e], was[e], false)) return pen;
    const uint8_t next = uint8_t(now[e] >> 8);
    return bg_code(next) == bg_code(pen) ? next : pen;
}

// The end of the run of blanks like now[c] that starts at column c, and the end of the part of
// it that differs from what the terminal shows (the run's own start when none does).
int blank_run(const uint16_t* now, const uint16_t* was, int c, bool mono, int& changed_end) {
    const uint16_t first = now[c];
    changed_end = c;
    int end = c;
    for (; end < VIDEO_COLS; ++end) {
        if (!blank(now[end], mono) || !same_blank(now[end], first, mono)) break;
        if (!look_alike(now[end], was[end], mono)) changed_end = end + 1;
    }
    return end;
}

// The bytes that repeat the character just written n more times.
void append_repeat(std::string& out, int n) {
    out += "\x1b[";
    if (n > 1) append_number(out, n);
    out += 'b';
}

size_t repeat_cost(int n) { return 3 + (n > 1 ? digits(n) : 0); }

// The end of the run of cells equal to now[c], without the cells at its end that the terminal
// already shows.
int same_run(const uint16_t* now, const uint16_t* was, int c, bool mono) {
    int end = c + 1;
    while (end < VIDEO_COLS && now[end] == now[c]) ++end;
    while (end > c + 1 && look_alike(now[end - 1], was[end - 1], mono)) --end;
    return end;
}

// What the terminal named by TERM repeats on, from the start of its name.
constexpr std::string_view repeating_terms[] = {"xterm", "tmux", "foot", "alacritty"};

bool repeats(const render_state& st) {
    if (st.repeat >= 0) return st.repeat > 0;
    static const bool from_term = term_repeats(std::getenv("TERM"));
    return from_term;
}

}  // namespace

bool term_repeats(const char* term) {
    if (!term) return false;
    const std::string_view t(term);
    for (std::string_view name : repeating_terms)
        if (t.substr(0, name.size()) == name) return true;
    return false;
}

void render_sgr(int from, uint8_t to, bool mono, std::string& out) {
    if (from == to) return;
    out += "\x1b[";
    if (mono) {
        out += '0';
        if (to & 8) out += ";1";
        if ((to & 0x70) == 0x70) {
            out += ";7";
        } else if ((to & 7) == 1) {
            out += ";4";
        }
    } else {
        const bool fg = from < 0 || fg_code(uint8_t(from)) != fg_code(to);
        const bool bg = from < 0 || bg_code(uint8_t(from)) != bg_code(to);
        if (fg) append_number(out, fg_code(to));
        if (fg && bg) out += ';';
        if (bg) append_number(out, bg_code(to));
    }
    out += 'm';
}

namespace {

std::string forward(int n) {
    if (n <= 0) return {};
    std::string s = "\x1b[";
    if (n > 1) s += std::to_string(n);
    return s + 'C';
}

// The bytes that rewrite the cells of the row from column `from` up to `to` as the terminal
// shows them, when they all are in colours `attr` (else none can be used: false).
bool rewrite(const uint16_t* was, int from, int to, bool mono, int attr, std::string& s) {
    for (int g = from; g < to; ++g) {
        if (attr < 0 || pen_for(was[g], attr, mono) != attr) return false;
        cp437_append_utf8(s, shown_char(was[g], mono));
    }
    return true;
}

// From column `from` to column c on the cursor's row: forward, or back, or from the start.
std::string horizontal(const uint16_t* was, int from, int c, bool mono, const render_state& st) {
    if (from == c) return {};
    std::string best = "\r" + forward(c);
    if (from < c) {
        std::string f = forward(c - from);
        if (f.size() < best.size()) best = f;
        std::string w;
        if (c - from <= 8 && rewrite(was, from, c, mono, st.attr, w) && w.size() < best.size())
            best = w;
    } else {
        const int n = from - c;
        std::string b = n <= 4 ? std::string(size_t(n), '\b') : "\x1b[" + std::to_string(n) + 'D';
        if (b.size() < best.size()) best = b;
    }
    return best;
}

std::string vertical(int dr) {
    if (dr == 0) return {};
    if (dr > 0) {
        std::string csi = "\x1b[" + (dr > 1 ? std::to_string(dr) : std::string()) + 'B';
        return size_t(dr) <= csi.size() ? std::string(size_t(dr), '\n') : csi;
    }
    return "\x1b[" + (dr < -1 ? std::to_string(-dr) : std::string()) + 'A';
}

// The shortest way from the cursor to (r, c), `was` being row r as the terminal shows it: the
// absolute move, or steps from where the cursor is (line feeds, carriage return, back spaces, the
// relative moves, cells written again). Rows are only those the screen shows, so a line feed
// never scrolls.
void move_cursor(const uint16_t* was, int r, int c, bool mono, render_state& st,
                 std::string& out) {
    std::string best;
    move_to(r, c, best);
    if (st.row >= 0) {
        std::string rel = vertical(r - st.row);
        rel += st.col >= 0 ? horizontal(was, st.col, c, mono, st) : "\r" + forward(c);
        if (rel.size() < best.size()) best = rel;
    }
    out += best;
    st.row = r;
    st.col = c;
}

// The changed cells of row r from column `from` to `to` (a run found there may reach past `to`,
// since beyond it the cells are as shown), one run after another.
void diff_row(const uint16_t* now, uint16_t* was, int r, int from, int to, bool mono,
              render_state& st, std::string& out) {
    for (int c = from; c < to; ++c) {
        if (now[c] == was[c]) continue;
        if (look_alike(now[c], was[c], mono)) {
            was[c] = now[c];
            continue;
        }
        const uint8_t attr = now[c] >> 8;
        // A blank shows only its background: the foreground stays as it is, or becomes the one
        // of the character that follows.
        const uint8_t pen = blank(now[c], mono) ? blank_pen(now, was, c, mono, st.attr)
                                                : pen_for(now[c], st.attr, mono);
        if (st.row != r || st.col != c) {
            // A few cells ahead that the new colours show as they are: the colours change
            // first and the cells are written again, where that beats a move.
            std::string w;
            if (pen != st.attr && st.row == r && st.col >= 0 && st.col < c && c - st.col <= 8 &&
                rewrite(was, st.col, c, mono, pen, w) &&
                w.size() < horizontal(was, st.col, c, mono, st).size()) {
                render_sgr(st.attr, pen, mono, out);
                st.attr = pen;
                out += w;
                st.col = c;
            } else {
                move_cursor(was, r, c, mono, st, out);
            }
        }
        render_sgr(st.attr, pen, mono, out);
        st.attr = pen;
        const bool rep = repeats(st);
        if (blank(now[c], mono) && erasable(attr, mono)) {
            // A run of blanks goes by an erase where that is shorter than writing its changed
            // part: to the end of the row (3 bytes), or n characters, and a step over them
            // afterwards unless nothing after them changes; or by one blank repeated, which
            // leaves the cursor after the run.
            int changed_end = c;
            const int end = blank_run(now, was, c, mono, changed_end);
            const int n = end - c;
            const size_t written = size_t(changed_end - c);
            const size_t cost = end == VIDEO_COLS                  ? 3
                                : rest_alike(now, was, end, mono) ? 3 + digits(n)
                                                                  : 2 * (3 + digits(n));
            const size_t rep_cost = rep && n > 1 ? 1 + repeat_cost(n - 1) : SIZE_MAX;
            if (n > 1 && rep_cost < cost && rep_cost < written) {
                out += ' ';
                append_repeat(out, n - 1);
                for (int e = c; e < end; ++e) was[e] = now[e];
                st.col = end < VIDEO_COLS ? end : -1;
                c = end - 1;
                continue;
            }
            if (n > 1 && cost < written) {
                if (end == VIDEO_COLS) {
                    out += "\x1b[K";
                } else {
                    out += "\x1b[";
                    append_number(out, n);
                    out += 'X';
                }
                for (int e = c; e < end; ++e) was[e] = now[e];
                c = end - 1;  // an erase leaves the cursor where it is
                continue;
            }
        }
        const size_t at = out.size();
        cp437_append_utf8(out, shown_char(now[c], mono));
        int end = c + 1;
        if (rep && out.size() - at == 1) {
            // A run of one character (a row of a mask, a line of '-') goes as the character
            // and its repeat where that is shorter than writing it out. Only a character of
            // one byte: some terminals that repeat (tmux) drop the repeat of a multi-byte one.
            const int run = same_run(now, was, c, mono);
            if (repeat_cost(run - c - 1) < size_t(run - c - 1) * (out.size() - at)) {
                append_repeat(out, run - c - 1);
                end = run;
            }
        }
        for (int e = c; e < end; ++e) was[e] = now[e];
        st.col = end < VIDEO_COLS ? end : -1;  // at the right edge the position is unsure
        c = end - 1;
    }
}

// ---- Sideways shifts ---------------------------------------------------------------------------
// Where the rest of a row moved sideways (a word typed or taken out, a line of text moved by a
// column, a menu bar that lost its first item), the terminal inserts (ICH, CSI n @) or deletes
// (DCH, CSI n P) cells at the first change and moves the rest of the row with them; what comes in
// is blank in the current background, as an erase fills.

constexpr int MAX_SHIFT = 20;           // cells inserted or deleted at once
constexpr int MAX_SHIFTS_A_ROW = 4;
// The sequence and a colour change cost a few bytes: a shift that puts fewer in place is not
// worth a try.
constexpr int MIN_GAIN = 4;

// A shift of k cells at column a: k > 0 inserts, k < 0 deletes; the cells that come in are blank
// in `pen`.
struct shift {
    int a = 0, k = 0;
    uint8_t pen = 0;
};

uint16_t fill_of(uint8_t pen) { return uint16_t(pen << 8 | ' '); }

// What the terminal shows at column c >= s.a after the shift.
uint16_t after_shift(const uint16_t* was, const shift& s, int c) {
    const int from = c - s.k;
    return from >= s.a && from < VIDEO_COLS ? was[from] : fill_of(s.pen);
}

// The UTF-8 bytes of each code page 437 glyph.
const uint8_t* glyph_bytes() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        std::string s;
        for (int ch = 0; ch < 256; ++ch) {
            s.clear();
            cp437_append_utf8(s, uint8_t(ch));
            t[size_t(ch)] = uint8_t(s.size());
        }
        return t;
    }();
    return table.data();
}

int cell_bytes(uint16_t cell, bool mono) { return glyph_bytes()[shown_char(cell, mono)]; }

// A cell's look: two cells look alike when their looks are equal (a blank by its background).
constexpr uint32_t BLANK_LOOK = 0x10000;
uint32_t look_of(uint16_t cell, bool mono) {
    if (!blank(cell, mono)) return cell;
    if (mono) return erasable(uint8_t(cell >> 8), true) ? BLANK_LOOK : cell;
    return BLANK_LOOK | uint32_t(bg_code(uint8_t(cell >> 8)));
}

// The looks of a row from column a on, what the terminal shows and what it should, and per cell
// the bytes a shift could move into place there: those of a cell that differs and whose look the
// terminal shows somewhere from a on. (The blanks a shift puts in are not counted: an erase
// would give them as well.)
struct row_looks {
    uint32_t now[VIDEO_COLS], was[VIDEO_COLS];
    int bytes[VIDEO_COLS], could[VIDEO_COLS];
    int could_all = 0;
};

// A filter of 4096 bits tells whether the terminal shows a look; it is seldom wrong, and then only
// in saying yes.
void take_looks(const uint16_t* now, const uint16_t* was, int a, bool mono, row_looks& l) {
    uint64_t seen[64] = {};
    auto bit = [](uint32_t look) { return (look * 2654435761u) >> 20; };
    for (int c = a; c < VIDEO_COLS; ++c) {
        l.now[c] = look_of(now[c], mono);
        l.was[c] = look_of(was[c], mono);
        l.bytes[c] = cell_bytes(now[c], mono);
        const uint32_t b = bit(l.was[c]);
        seen[b >> 6] |= uint64_t(1) << (b & 63);
    }
    for (int c = a; c < VIDEO_COLS; ++c) {
        const uint32_t b = bit(l.now[c]);
        const bool shown = seen[b >> 6] >> (b & 63) & 1;
        l.could[c] = l.now[c] != l.was[c] && shown ? l.bytes[c] : 0;
        l.could_all += l.could[c];
    }
}

// The bytes of the cells that the shift moves into place, less those it spoils; the count stops
// as soon as it cannot pass `enough`.
int shift_gain(const row_looks& l, const shift& s, bool mono, int enough) {
    const uint32_t fill = look_of(fill_of(s.pen), mono);
    int gain = 0, left = l.could_all;
    for (int c = s.a; c < VIDEO_COLS; ++c) {
        const int from = c - s.k;
        const bool moved = from >= s.a && from < VIDEO_COLS;
        const bool was_right = l.now[c] == l.was[c], right = l.now[c] == (moved ? l.was[from] : fill);
        left -= l.could[c];
        if (was_right && !right) gain -= l.bytes[c];
        if (!was_right && right && moved) gain += l.bytes[c];
        if (gain + left <= enough) return gain + left;
    }
    return gain;
}

// Sends the shift and makes `was` what the terminal then shows.
void apply_shift(uint16_t* was, int r, const shift& s, bool mono, render_state& st,
                 std::string& out) {
    if (st.row != r || st.col != s.a) move_cursor(was, r, s.a, mono, st, out);
    render_sgr(st.attr, s.pen, mono, out);
    st.attr = s.pen;
    const int n = s.k > 0 ? s.k : -s.k;
    out += "\x1b[";
    if (n > 1) append_number(out, n);
    out += s.k > 0 ? '@' : 'P';
    uint16_t moved[VIDEO_COLS];
    for (int c = s.a; c < VIDEO_COLS; ++c) moved[c] = after_shift(was, s, c);
    std::memcpy(was + s.a, moved + s.a, size_t(VIDEO_COLS - s.a) * sizeof(uint16_t));
}

// The bytes that bring the row up to date from column `from`: after the shift (k != 0), or
// without it.
size_t row_cost(const uint16_t* now, const uint16_t* was, int r, int from, int to, const shift& s,
                bool mono, render_state st) {
    uint16_t scratch[VIDEO_COLS];
    std::memcpy(scratch, was, sizeof scratch);
    std::string out;
    if (s.k != 0) {
        apply_shift(scratch, r, s, mono, st, out);
        to = VIDEO_COLS;
    }
    diff_row(now, scratch, r, from, to, mono, st, out);
    return out.size();
}

// The colours a shift at column a fills with: the blank that the cells coming in should show
// (those at a for an insert, at the row's end for a delete), where it can be erased so, else
// the current colours (false where neither can be). `ahead` is the same blank in the colours of
// the first character from a on in its background, which may be written next: where the colours
// change anyway, one change may then do for both.
bool fill_pens(const uint16_t* now, int a, bool insert, bool mono, int current, uint8_t& pen,
               uint8_t& ahead) {
    const uint16_t wanted = now[insert ? a : VIDEO_COLS - 1];
    if (!blank(wanted, mono) || !erasable(uint8_t(wanted >> 8), mono)) {
        if (current < 0 || !erasable(uint8_t(current), mono)) return false;
        pen = ahead = uint8_t(current);
        return true;
    }
    pen = ahead = pen_for(wanted, current, mono);
    if (mono || pen == current) return true;
    for (int c = a; c < VIDEO_COLS; ++c) {
        if (blank(now[c], false)) continue;
        if (bg_code(uint8_t(now[c] >> 8)) == bg_code(pen)) ahead = uint8_t(now[c] >> 8);
        break;
    }
    return true;
}

// The shift at column a that saves the most bytes over writing the row from column `from`, if
// any does.
bool best_shift(const uint16_t* now, const uint16_t* was, int r, int from, int a, int to, bool mono,
                const render_state& st, shift& best) {
    // No shift gains more than the bytes of the cells it could move into place: with few, none is
    // tried. Past `to` the cells are as the terminal shows them.
    int differing = 0;
    for (int c = a; c < to && differing <= MIN_GAIN; ++c)
        if (now[c] != was[c]) differing += cell_bytes(now[c], mono);
    if (differing <= MIN_GAIN) return false;
    row_looks looks;
    take_looks(now, was, a, mono, looks);
    if (looks.could_all <= MIN_GAIN) return false;
    uint8_t pens[2][2];  // [insert][the plain fill, the one ahead]
    bool can[2];
    for (int insert = 0; insert < 2; ++insert)
        can[insert] = fill_pens(now, a, insert, mono, st.attr, pens[insert][0], pens[insert][1]);
    size_t plain = 0, best_cost = SIZE_MAX;
    bool priced = false;
    for (int k = -MAX_SHIFT; k <= MAX_SHIFT; ++k) {
        if (k == 0 || a + (k > 0 ? k : -k) >= VIDEO_COLS || !can[k > 0]) continue;
        shift s{a, k, pens[k > 0][0]};
        const uint8_t ahead = pens[k > 0][1];
        if (shift_gain(looks, s, mono, MIN_GAIN) <= MIN_GAIN) continue;
        if (!priced) {
            plain = row_cost(now, was, r, from, to, shift{a, 0, 0}, mono, st);
            priced = true;
        }
        const uint8_t tries[] = {s.pen, ahead};
        for (int p = 0; p < (ahead != s.pen ? 2 : 1); ++p) {
            s.pen = tries[p];
            const size_t cost = row_cost(now, was, r, from, to, s, mono, st);
            if (cost < plain && cost < best_cost) {
                best_cost = cost;
                best = s;
            }
        }
    }
    return best_cost != SIZE_MAX;
}

// The changed cells of row r within [from, to): sideways shifts first where they save bytes, then
// the cells that still differ.
void row_changes(const uint16_t* now, uint16_t* was, int r, int from, int to, bool mono,
                 render_state& st, std::string& out) {
    int a = from;
    for (int shifts = 0; shifts < MAX_SHIFTS_A_ROW; ++shifts) {
        while (a < to && look_alike(now[a], was[a], mono)) ++a;
        shift s;
        if (a >= to || !best_shift(now, was, r, from, a, to, mono, st, s)) break;
        apply_shift(was, r, s, mono, st, out);
        to = VIDEO_COLS;  // the rest of the row moved
        if (s.k > 0) a += s.k;  // the cells put in are written anyway: the next shift is after them
    }
    diff_row(now, was, r, from, to, mono, st, out);
}

// The cells that differ (after any scroll) within the spans, row by row from row `first` on,
// round to the row before it.
void diff_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono, const cell_spans& sp,
                int first, render_state& st, std::string& out) {
    for (int i = 0; i < rows; ++i) {
        const int r = (first + i) % rows;
        if (!sp.any(r)) continue;
        row_changes(cells + r * VIDEO_COLS, shown + r * VIDEO_COLS, r, sp.first[r], sp.end[r], mono,
                    st, out);
    }
}

// A band of rows whose lines moved up (shift > 0) or down by `shift` rows: rows top..bottom.
struct scroll_plan {
    int top = 0, bottom = 0, shift = 0;
};

uint64_t row_hash(const uint16_t* cells, int r) {
    uint64_t h = 1469598103934665603ull;
    for (int c = 0; c < VIDEO_COLS; ++c) h = (h ^ cells[r * VIDEO_COLS + c]) * 1099511628211ull;
    return h;
}

bool same_row(const uint16_t* a, int ra, const uint16_t* b, int rb) {
    return std::memcmp(a + ra * VIDEO_COLS, b + rb * VIDEO_COLS, VIDEO_COLS * sizeof(uint16_t)) == 0;
}

// The band that a scroll would bring most changed rows into place for, if any gains two rows.
// Only the spans are compared to find the changed rows; only with two of them are rows hashed,
// to be matched by their hash first.
bool find_scroll(const uint16_t* cells, const uint16_t* shown, int rows, const cell_spans& sp,
                 scroll_plan& best) {
    bool differs[VIDEO_ROWS] = {};
    int changed = 0;
    for (int r = 0; r < rows; ++r) {
        if (!sp.any(r)) continue;
        const int at = r * VIDEO_COLS + sp.first[r];
        const size_t bytes = size_t(sp.end[r] - sp.first[r]) * sizeof(uint16_t);
        differs[r] = std::memcmp(cells + at, shown + at, bytes) != 0;
        if (differs[r]) ++changed;
    }
    if (changed < 2) return false;
    uint64_t now[VIDEO_ROWS], was[VIDEO_ROWS];
    for (int r = 0; r < rows; ++r) {
        was[r] = row_hash(shown, r);
        now[r] = differs[r] ? row_hash(cells, r) : was[r];
    }
    int best_gain = 1;
    for (int shift = 1 - rows; shift < rows; ++shift) {
        if (shift == 0) continue;
        // New row i shows what old row i + shift showed.
        int run_start = -1, gain = 0;
        for (int i = 0; i <= rows; ++i) {
            const int from = i + shift;
            const bool moved = i < rows && from >= 0 && from < rows && now[i] == was[from] &&
                               same_row(cells, i, shown, from);
            if (moved) {
                if (run_start < 0) run_start = i, gain = 0;
                if (differs[i]) ++gain;
                continue;
            }
            if (run_start >= 0 && gain > best_gain) {
                best_gain = gain;
                const int last = i - 1;
                best.shift = shift;
                best.top = shift > 0 ? run_start : run_start + shift;
                best.bottom = shift > 0 ? last + shift : last;
            }
            run_start = -1;
        }
    }
    return best_gain > 1;
}

// Scrolls the band on the terminal with a scroll region and line feeds at its bottom (or reverse
// line feeds at its top), then puts the region back, and moves `shown` the same way. The rows
// that come in are left to the cell diff, whatever the terminal filled them with.
void apply_scroll(const scroll_plan& p, const uint16_t* cells, uint16_t* shown, render_state& st,
                  std::string& out) {
    const int n = p.shift > 0 ? p.shift : -p.shift;
    out += "\x1b[" + std::to_string(p.top + 1) + ';' + std::to_string(p.bottom + 1) + 'r';
    st.row = st.col = 0;  // setting the region homes the cursor
    if (p.shift > 0) {
        move_cursor(shown + p.bottom * VIDEO_COLS, p.bottom, 0, false, st, out);
        out.append(size_t(n), '\n');
        std::memmove(shown + p.top * VIDEO_COLS, shown + (p.top + n) * VIDEO_COLS,
                     size_t(p.bottom - p.top + 1 - n) * VIDEO_COLS * sizeof(uint16_t));
        for (int r = p.bottom - n + 1; r <= p.bottom; ++r)
            for (int c = 0; c < VIDEO_COLS; ++c) shown[r * VIDEO_COLS + c] = uint16_t(cells[r * VIDEO_COLS + c] ^ 1);
    } else {
        move_cursor(shown + p.top * VIDEO_COLS, p.top, 0, false, st, out);
        for (int k = 0; k < n; ++k) out += "\x1bM";
        std::memmove(shown + (p.top + n) * VIDEO_COLS, shown + p.top * VIDEO_COLS,
                     size_t(p.bottom - p.top + 1 - n) * VIDEO_COLS * sizeof(uint16_t));
        for (int r = p.top; r < p.top + n; ++r)
            for (int c = 0; c < VIDEO_COLS; ++c) shown[r * VIDEO_COLS + c] = uint16_t(cells[r * VIDEO_COLS + c] ^ 1);
    }
    out += "\x1b[r";
    st.row = st.col = 0;
}

// One way of bringing the terminal up to date, tried on a copy of what it shows: the bytes, and
// what the terminal shows and is in after them.
struct trial {
    std::vector<uint16_t> shown;
    render_state st;
    std::string out;
    trial(const uint16_t* from, size_t n, const render_state& now) : shown(from, from + n), st(now) {}
    // The way taken: its bytes sent, its outcome the terminal's.
    void take(uint16_t* to, render_state& now, std::string& sent) const {
        sent += out;
        std::memcpy(to, shown.data(), shown.size() * sizeof(uint16_t));
        now = st;
    }
};

// The bytes of the changed cells, rows taken from row `first` on: by a scroll and the cells, or
// by the cells alone, whichever is shorter.
void render_rows(const uint16_t* cells, uint16_t* shown, int rows, bool mono,
                 const cell_spans& stored, int first, render_state& st, std::string& out) {
    scroll_plan plan;
    if (rows < 2 || !find_scroll(cells, shown, rows, stored, plan)) {
        diff_cells(cells, shown, rows, mono, stored, first, st, out);
        return;
    }
    // Both ways are tried; the shorter is sent. The scroll moves whole rows of the band, so
    // after it those rows are compared whole.
    const size_t n = size_t(rows) * VIDEO_COLS;
    trial plain(shown, n, st), scrolled(shown, n, st);
    diff_cells(cells, plain.shown.data(), rows, mono, stored, first, plain.st, plain.out);
    apply_scroll(plan, cells, scrolled.shown.data(), scrolled.st, scrolled.out);
    cell_spans band = stored;
    for (int r = plan.top; r <= plan.bottom; ++r) band.add(r, 0, VIDEO_COLS);
    diff_cells(cells, scrolled.shown.data(), rows, mono, band, first, scrolled.st, scrolled.out);
    (scrolled.out.size() < plain.out.size() ? scrolled : plain).take(shown, st, out);
}

// The cursor shown or hidden, unless the terminal is known to have it so.
void cursor_mode(bool visible, render_state& st, std::string& out) {
    if (st.cursor_shown == int(visible)) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    st.cursor_shown = int(visible);
}

void show_cursor(const uint16_t* shown, bool visible, int row, int col, bool mono, render_state& st,
                 std::string& out) {
    if (visible && (st.row != row || st.col != col))
        move_cursor(shown + row * VIDEO_COLS, row, col, mono, st, out);
    cursor_mode(visible, st, out);
}

}  // namespace

void render_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono, render_state& st,
                  std::string& out) {
    cell_spans every;
    every.all();
    render_cells(cells, shown, rows, mono, every, st, out);
}

void render_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono,
                  const cell_spans& stored, render_state& st, std::string& out) {
    render_rows(cells, shown, rows, mono, stored, 0, st, out);
}

void render_frame(const uint16_t* cells, uint16_t* shown, int rows, bool mono,
                  const cell_spans& stored, bool visible, int row, int col, render_state& st,
                  std::string& out) {
    if (!visible || row < 0 || row >= rows || col < 0 || col >= VIDEO_COLS) {
        render_rows(cells, shown, rows, mono, stored, 0, st, out);
        show_cursor(shown, false, 0, 0, mono, st, out);
        return;
    }
    // Top to bottom; or, for a small change (where a cursor move counts), the cursor's row last,
    // so that the cursor is near where the writing ended, whichever is shorter. The orders differ
    // only with changes both below the cursor's row and at or above it.
    constexpr size_t SMALL = 1024;
    const size_t n = size_t(rows) * VIDEO_COLS;
    trial down(shown, n, st);
    render_rows(cells, down.shown.data(), rows, mono, stored, 0, down.st, down.out);
    show_cursor(down.shown.data(), true, row, col, mono, down.st, down.out);
    bool below = false, above = false;
    for (int r = 0; r < rows; ++r) (r > row ? below : above) |= stored.any(r);
    if (below && above && down.out.size() < SMALL) {
        trial round(shown, n, st);
        render_rows(cells, round.shown.data(), rows, mono, stored, row + 1, round.st, round.out);
        show_cursor(round.shown.data(), true, row, col, mono, round.st, round.out);
        if (round.out.size() < down.out.size()) {
            round.take(shown, st, out);
            return;
        }
    }
    down.take(shown, st, out);
}

void render_cursor(bool visible, int row, int col, render_state& st, std::string& out) {
    if (visible && (st.row != row || st.col != col)) {
        move_to(row, col, out);
        st.row = row;
        st.col = col;
    }
    cursor_mode(visible, st, out);
}

}  // namespace korva
