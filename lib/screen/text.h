// Text output into the current window: runs and rectangles of one character, plain and
// printf-style text (padded, cut or centred) and a one-line text input. Window coordinates are
// 1-based; colours are colour indexes. Output stops at the window's edge.
#pragma once
#include <cstdint>

namespace korva {

// Formatted texts are cut to TEXT_BUF - 1 characters.
constexpr int TEXT_BUF = 152;

void hrun_w(int row, int col, uint8_t colour, int n, uint8_t ch);
void vrun_w(int row, int col, uint8_t colour, int n, uint8_t ch);
void fill_w(int row, int col, uint8_t colour, int height, int width, uint8_t ch);
void clear_w(uint8_t colour, uint8_t ch);

int print_w(int row, int col, uint8_t colour, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
int puts_w(int row, int col, uint8_t colour, const char* text);
int putn_w(int row, int col, uint8_t colour, int n, const char* text);
int putpad_w(int row, int col, uint8_t colour, int width, const char* text);
int printpad_w(int row, int col, uint8_t colour, int width, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
// Centred in width columns from col; a text wider than width starts at col.
int printc_w(int row, int col, uint8_t colour, int width, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

// One-line input at (row, col); Enter keeps the text, Esc empties it. Returns a static buffer.
char* getline_w(int row, int col, const char* initial);

}  // namespace korva
