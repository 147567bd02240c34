// Screen output for the terminal backend.
#include "platform/render.h"

#include "platform/bios.h"
#include "platform/codepage.h"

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
    return ch == ' ' || cp437_unicode(ch) == U' ';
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

// Whether the terminal shows row r from column c to its end as the cells hold it.
bool rest_alike(const uint16_t* cells, const uint16_t* shown, int r, int c, bool mono) {
    for (int i = r * VIDEO_COLS + c; i < (r + 1) * VIDEO_COLS; ++i)
        if (!look_alike(cells[i], shown[i], mono)) return false;
    return true;
}

// The colours to write a cell in, from the current ones: its own, but for a blank in colour
// the current foreground with its background, since a blank shows no foreground.
uint8_t pen_for(uint16_t cell, int current, bool mono) {
    const uint8_t attr = uint8_t(cell >> 8);
    if (mono || current < 0 || !blank(cell, false)) return attr;
    return uint8_t((current & 0x0F) | (attr & 0xF0));
}

// The end of the run of blanks like cells[i] that starts at column c of its row, and how many of
// them differ from what the terminal shows.
int blank_run(const uint16_t* cells, const uint16_t* shown, int r, int c, bool mono, int& changed) {
    const uint16_t first = cells[r * VIDEO_COLS + c];
    changed = 0;
    int end = c;
    for (; end < VIDEO_COLS; ++end) {
        const int i = r * VIDEO_COLS + end;
        if (!blank(cells[i], mono) || !same_blank(cells[i], first, mono)) break;
        if (!look_alike(cells[i], shown[i], mono)) ++changed;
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

// The end of the run of cells equal to cells[i] at column c, without the cells at its end that
// the terminal already shows.
int same_run(const uint16_t* cells, const uint16_t* shown, int r, int c, bool mono) {
    const int row = r * VIDEO_COLS;
    int end = c + 1;
    while (end < VIDEO_COLS && cells[row + end] == cells[row + c]) ++end;
    while (end > c + 1 && look_alike(cells[row + end - 1], shown[row + end - 1], mono)) --end;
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

// The bytes that rewrite the cells of row r from column `from` up to `to` as the terminal shows
// them, when they are all in the current colours (else none can be used: false).
bool rewrite(const uint16_t* shown, int r, int from, int to, bool mono, const render_state& st,
             std::string& s) {
    for (int g = from; g < to; ++g) {
        const uint16_t cell = shown[r * VIDEO_COLS + g];
        if (st.attr < 0 || pen_for(cell, st.attr, mono) != st.attr) return false;
        cp437_append_utf8(s, shown_char(cell, mono));
    }
    return true;
}

// From column `from` to column c on the cursor's row: forward, or back, or from the start.
std::string horizontal(const uint16_t* shown, int r, int from, int c, bool mono,
                       const render_state& st) {
    if (from == c) return {};
    std::string best = "\r" + forward(c);
    if (from < c) {
        std::string f = forward(c - from);
        if (f.size() < best.size()) best = f;
        std::string w;
        if (c - from <= 8 && rewrite(shown, r, from, c, mono, st, w) && w.size() < best.size())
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

// The shortest way from the cursor to (r, c): the absolute move, or steps from where the cursor
// is (line feeds, carriage return, back spaces, the relative moves, cells written again). Rows
// are only those the screen shows, so a line feed never scrolls.
void move_cursor(const uint16_t* shown, int r, int c, bool mono, const render_state& st,
                 std::string& out) {
    std::string best;
    move_to(r, c, best);
    if (st.row >= 0) {
        std::string rel = vertical(r - st.row);
        rel += st.col >= 0 ? horizontal(shown, r, st.col, c, mono, st) : "\r" + forward(c);
        if (rel.size() < best.size()) best = rel;
    }
    out += best;
}

// The cells that differ, one by one (after any scroll), within the spans: a run found there may
// reach past a span's end, since outside it the cells are as shown.
void diff_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono, const cell_spans& sp,
                render_state& st, std::string& out) {
    for (int r = 0; r < rows; ++r) {
        for (int c = sp.first[r]; c < sp.end[r]; ++c) {
            const int i = r * VIDEO_COLS + c;
            if (cells[i] == shown[i]) continue;
            if (look_alike(cells[i], shown[i], mono)) {
                shown[i] = cells[i];
                continue;
            }
            const uint8_t attr = cells[i] >> 8;
            if (st.row != r || st.col != c) move_cursor(shown, r, c, mono, st, out);
            // A blank shows only its background: the foreground stays as it is.
            const uint8_t pen = pen_for(cells[i], st.attr, mono);
            render_sgr(st.attr, pen, mono, out);
            st.attr = pen;
            const bool rep = repeats(st);
            if (blank(cells[i], mono) && erasable(attr, mono)) {
                // A run of blanks goes by an erase where that is shorter than writing it: to the
                // end of the row (3 bytes), or n characters, and a step over them afterwards
                // unless nothing after them changes; or by one blank repeated, which leaves the
                // cursor after the run.
                int changed = 0;
                const int end = blank_run(cells, shown, r, c, mono, changed);
                const int n = end - c;
                const size_t cost = end == VIDEO_COLS                           ? 3
                                    : rest_alike(cells, shown, r, end, mono) ? 3 + digits(n)
                                                                             : 2 * (3 + digits(n));
                const size_t rep_cost = rep && n > 1 ? 1 + repeat_cost(n - 1) : SIZE_MAX;
                if (n > 1 && rep_cost < cost && rep_cost < size_t(changed)) {
                    out += ' ';
                    append_repeat(out, n - 1);
                    for (int e = c; e < end; ++e) shown[r * VIDEO_COLS + e] = cells[r * VIDEO_COLS + e];
                    st.row = r;
                    st.col = end < VIDEO_COLS ? end : -1;
                    c = end - 1;
                    continue;
                }
                if (n > 1 && cost < size_t(changed)) {
                    if (end == VIDEO_COLS) {
                        out += "\x1b[K";
                    } else {
                        out += "\x1b[";
                        append_number(out, n);
                        out += 'X';
                    }
                    for (int e = c; e < end; ++e) shown[r * VIDEO_COLS + e] = cells[r * VIDEO_COLS + e];
                    st.row = r;
                    st.col = c;  // an erase leaves the cursor where it is
                    c = end - 1;
                    continue;
                }
            }
            const size_t at = out.size();
            cp437_append_utf8(out, shown_char(cells[i], mono));
            int end = c + 1;
            if (rep && out.size() - at == 1) {
                // A run of one character (a row of a mask, a line of '-') goes as the character
                // and its repeat where that is shorter than writing it out. Only a character of
                // one byte: some terminals that repeat (tmux) drop the repeat of a multi-byte one.
                const int run = same_run(cells, shown, r, c, mono);
                if (repeat_cost(run - c - 1) < size_t(run - c - 1) * (out.size() - at)) {
                    append_repeat(out, run - c - 1);
                    end = run;
                }
            }
            for (int e = c; e < end; ++e) shown[r * VIDEO_COLS + e] = cells[r * VIDEO_COLS + e];
            st.row = r;
            st.col = end < VIDEO_COLS ? end : -1;  // at the right edge the position is unsure
            c = end - 1;
        }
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
        move_cursor(shown, p.bottom, 0, false, st, out);
        out.append(size_t(n), '\n');
        std::memmove(shown + p.top * VIDEO_COLS, shown + (p.top + n) * VIDEO_COLS,
                     size_t(p.bottom - p.top + 1 - n) * VIDEO_COLS * sizeof(uint16_t));
        for (int r = p.bottom - n + 1; r <= p.bottom; ++r)
            for (int c = 0; c < VIDEO_COLS; ++c) shown[r * VIDEO_COLS + c] = uint16_t(cells[r * VIDEO_COLS + c] ^ 1);
    } else {
        move_cursor(shown, p.top, 0, false, st, out);
        for (int k = 0; k < n; ++k) out += "\x1bM";
        std::memmove(shown + (p.top + n) * VIDEO_COLS, shown + p.top * VIDEO_COLS,
                     size_t(p.bottom - p.top + 1 - n) * VIDEO_COLS * sizeof(uint16_t));
        for (int r = p.top; r < p.top + n; ++r)
            for (int c = 0; c < VIDEO_COLS; ++c) shown[r * VIDEO_COLS + c] = uint16_t(cells[r * VIDEO_COLS + c] ^ 1);
    }
    out += "\x1b[r";
    st.row = st.col = 0;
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
    scroll_plan plan;
    if (rows < 2 || !find_scroll(cells, shown, rows, stored, plan)) {
        diff_cells(cells, shown, rows, mono, stored, st, out);
        return;
    }
    // Both ways are tried; the shorter is sent. The scroll moves whole rows of the band, so
    // after it those rows are compared whole.
    const size_t n = size_t(rows) * VIDEO_COLS;
    std::vector<uint16_t> plain(shown, shown + n), scrolled(shown, shown + n);
    render_state plain_st = st, scrolled_st = st;
    std::string plain_out, scrolled_out;
    diff_cells(cells, plain.data(), rows, mono, stored, plain_st, plain_out);
    apply_scroll(plan, cells, scrolled.data(), scrolled_st, scrolled_out);
    cell_spans band = stored;
    for (int r = plan.top; r <= plan.bottom; ++r) band.add(r, 0, VIDEO_COLS);
    diff_cells(cells, scrolled.data(), rows, mono, band, scrolled_st, scrolled_out);
    const bool scroll = scrolled_out.size() < plain_out.size();
    out += scroll ? scrolled_out : plain_out;
    std::memcpy(shown, scroll ? scrolled.data() : plain.data(), n * sizeof(uint16_t));
    st = scroll ? scrolled_st : plain_st;
}

void render_cursor(bool visible, int row, int col, render_state& st, std::string& out) {
    if (visible) {
        if (st.row != row || st.col != col) {
            move_to(row, col, out);
            st.row = row;
            st.col = col;
        }
        if (st.cursor_shown != 1) out += "\x1b[?25h";
        st.cursor_shown = 1;
    } else {
        if (st.cursor_shown != 0) out += "\x1b[?25l";
        st.cursor_shown = 0;
    }
}

}  // namespace korva
