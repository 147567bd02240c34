// Screen output for the terminal backend.
#include "platform/render.h"

#include "platform/bios.h"
#include "platform/codepage.h"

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

size_t utf8_length(uint8_t code) {
    const char32_t u = cp437_unicode(code);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

}  // namespace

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

void render_cells(const uint16_t* cells, uint16_t* shown, int rows, bool mono, render_state& st,
                  std::string& out) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < VIDEO_COLS; ++c) {
            const int i = r * VIDEO_COLS + c;
            if (cells[i] == shown[i]) continue;
            const uint8_t attr = cells[i] >> 8;
            if (st.row != r || st.col != c) {
                // On the same row, step over the unchanged cells by writing them again when
                // that is shorter than a move and needs no colour change.
                bool rewritten = false;
                if (st.row == r && st.col >= 0 && st.col < c) {
                    const size_t forward = 3 + (c - st.col > 1 ? digits(c - st.col) : 0);
                    size_t gap = 0;
                    bool same = true;
                    for (int g = st.col; g < c && same; ++g) {
                        same = (shown[r * VIDEO_COLS + g] >> 8) == st.attr;
                        gap += utf8_length(shown_char(shown[r * VIDEO_COLS + g], mono));
                    }
                    if (same && gap <= forward) {
                        for (int g = st.col; g < c; ++g)
                            cp437_append_utf8(out, shown_char(shown[r * VIDEO_COLS + g], mono));
                    } else {
                        out += "\x1b[";
                        if (c - st.col > 1) append_number(out, c - st.col);
                        out += 'C';
                    }
                    rewritten = true;
                }
                if (!rewritten) move_to(r, c, out);
            }
            render_sgr(st.attr, attr, mono, out);
            st.attr = attr;
            cp437_append_utf8(out, shown_char(cells[i], mono));
            shown[i] = cells[i];
            st.row = r;
            st.col = c + 1 < VIDEO_COLS ? c + 1 : -1;  // at the right edge the position is unsure
        }
    }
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
