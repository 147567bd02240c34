// Text output into the current window, all through put_w so that a shown window keeps its
// one-row before-image. Formatted output is done once into a bounded buffer and then written
// as plain characters: nothing the format produces is interpreted again. Output that would
// pass the window's edge is cut there.
#include "screen/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/window.h"

namespace korva {

namespace {

char fmtbuf[TEXT_BUF];

const char* vformat(const char* fmt, va_list ap) {
    vsnprintf(fmtbuf, sizeof fmtbuf, fmt, ap);
    return fmtbuf;
}

// The current window as a surface of cells in one colour.
auto window_cells(uint8_t colour) {
    return [colour](int row, int col, uint8_t ch) { put_w(row, col, colour, ch); };
}

// Writes at most n characters of text from (row, col); returns the number written.
int write_text(int row, int col, uint8_t colour, int n, const char* text) {
    int i = 0;
    for (; i < n && text[i]; ++i) put_w(row, col + i, colour, static_cast<uint8_t>(text[i]));
    return i;
}

}  // namespace

void hrun_w(int row, int col, uint8_t colour, int n, uint8_t ch) {
    cell_run(window_cells(colour), row, col, 0, 1, n, ch);
}

void vrun_w(int row, int col, uint8_t colour, int n, uint8_t ch) {
    cell_run(window_cells(colour), row, col, 1, 0, n, ch);
}

void fill_w(int row, int col, uint8_t colour, int height, int width, uint8_t ch) {
    cell_fill(window_cells(colour), row, col, height, width, ch);
}

void clear_w(uint8_t colour, uint8_t ch) {
    if (cur_w) fill_w(1, 1, colour, cur_w->rows, cols_of(cur_w), ch);
}

int print_w(int row, int col, uint8_t colour, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const char* s = vformat(fmt, ap);
    va_end(ap);
    return write_text(row, col, colour, TEXT_BUF, s);
}

int puts_w(int row, int col, uint8_t colour, const char* text) {
    int n = static_cast<int>(strlen(text));
    write_text(row, col, colour, n, text);
    return n;
}

int putn_w(int row, int col, uint8_t colour, int n, const char* text) {
    return write_text(row, col, colour, n, text);
}

int putpad_w(int row, int col, uint8_t colour, int width, const char* text) {
    int n = write_text(row, col, colour, width, text);
    hrun_w(row, col + n, colour, width - n, ' ');
    return width;
}

int printpad_w(int row, int col, uint8_t colour, int width, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const char* s = vformat(fmt, ap);
    va_end(ap);
    int n = write_text(row, col, colour, width, s);
    hrun_w(row, col + n, 1, width - n, ' ');
    return n;
}

int printc_w(int row, int col, uint8_t colour, int width, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const char* s = vformat(fmt, ap);
    va_end(ap);
    int len = static_cast<int>(strlen(s));
    int start = len < width ? col + (width - len) / 2 : col;
    write_text(row, start, colour, TEXT_BUF, s);
    return width;
}

namespace {

// A key of the one-line input: the run carries the line, its room and where it is shown.
struct line_run {
    int key;
    char* line;
    int len, room, row, col;
    bool done = false;
};

const key_row<line_run> line_table[] = {
    {K_ENTER, [](line_run& r) { r.done = true; }},
    {K_ESC, [](line_run& r) {
         r.line[0] = 0;
         r.done = true;
     }},
    {K_BS, [](line_run& r) {
         if (r.len > 0) {
             r.line[r.len - 1] = 0;
             put_w(r.row, r.col + r.len - 1, 1, ' ');
         }
     }},
};

void line_char(line_run& r) {
    if (r.key >= 32 && r.key <= 126 && r.len < r.room) {
        r.line[r.len] = static_cast<char>(r.key);
        r.line[r.len + 1] = 0;
    }
}

}  // namespace

char* getline_w(int row, int col, const char* initial) {
    static char line[IMAGE_CELLS + 1];
    int room = cur_w ? cur_w->nrowbytes / 2 - col : 0;
    if (room < 0) room = 0;
    line[0] = 0;
    if (initial) {
        strncpy(line, initial, room);
        line[room] = 0;
    }
    for (;;) {
        puts_w(row, col, 1, line);
        int len = static_cast<int>(strlen(line));
        cursor_w(row, col + len);
        line_run r{get_key(), line, len, room, row, col};
        act_on_key(line_table, r, line_char);
        if (r.done) break;
    }
    puts_w(row, col, 1, line);
    return line;
}

}  // namespace korva
