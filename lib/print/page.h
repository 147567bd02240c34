// The print page: one page of characters and print attribute words held in memory, drawn on by
// 1-based line and column and sent whole to the output device, as character-printer text
// (textpage.h) or as a PostScript page (pspage.h) when the printer takes PostScript. This module
// owns the page, the P_ attribute bits, the drawing routines, the box characters of the library's
// box style and the output device (`open_dev`). Ports themselves are platform/ports.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

namespace korva {

// Print attribute bits.
enum : uint16_t {
    P_NORMAL = 0x0000, P_ITALIC = 0x0001, P_BOLD = 0x0002, P_UNDER = 0x0004, P_LQ = 0x0008,
    P_PS = 0x0010, P_SUBSCRIPT = 0x0020, P_SUPERSCRIPT = 0x0040, P_DBL_WIDE = 0x0080,
    P_DBL_HIGH = 0x0100, P_CONDENSED = 0x0200, P_CPI5 = 0x0400, P_CPI10 = 0x0800,
    P_CPI12 = 0x1000, P_CPI16 = 0x2000, P_BOX = 0x4000, P_DUMMY = 0x8000,
};

// The page between open_page and close_page. Character 0 means nothing was written (a blank).
struct page_buffer {
    int lines = 0;
    int cols = 0;
    std::vector<uint8_t> chars;   // lines x cols
    std::vector<uint16_t> attrs;  // lines x cols
    bool open = false;
    uint8_t ch(int row, int col) const { return chars[size_t((row - 1) * cols + col - 1)]; }
    uint16_t attr(int row, int col) const { return attrs[size_t((row - 1) * cols + col - 1)]; }
};
extern page_buffer pagebuf;

// The output stream, opened by open_dev and closed by close_page.
extern port_stream* out_stream;

// Box style: 0-3 the printer's box set 1-4, 4 '+' '-' '|', 5 the solid block, 6 blanks.
extern int16_t boxstyle;

// The character of a box part (prtcap.h's box_part) in the current box style.
uint8_t box_char(int part);

// Page.
void open_page(int lines, int cols);
void clear_page();
// Frees the page and closes the output stream: 0, or -1 when the device did not take the whole
// document (port_error() says why).
int close_page();
void send_page();

// Drawing; cells outside the page are skipped.
void putc_p(int row, int col, uint16_t attr, uint8_t ch);
void hrun_p(int row, int col, uint16_t attr, int count, uint8_t ch);
void vrun_p(int row, int col, uint16_t attr, int count, uint8_t ch);
void fill_p(int row, int col, uint16_t attr, int height, int width, uint8_t ch);
void box_p(int row, int col, uint16_t attr, int height, int width);
void hbar_p(int row, int col, uint16_t attr, int width);
void vbar_p(int row, int col, uint16_t attr, int height);
int putn_p(int row, int col, uint16_t attr, int n, const char* text);
int puts_p(int row, int col, uint16_t attr, const char* text);
int putpad_p(int row, int col, uint16_t attr, int width, const char* text);
int print_p(int row, int col, uint16_t attr, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
int printpad_p(int row, int col, uint16_t attr, int width, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
int printc_p(int row, int col, uint16_t attr, int width, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

// The BIOS initialisation byte of a serial line from settings such as "9600N81"; an empty text
// means 9600 baud, no parity, 8 data bits, 1 stop bit.
uint8_t serial_code(const char* settings);

// Opens the output on a device name ("File", "lpt1", "com2" ...) with the serial settings for a
// COM port; 1, or 0 when it cannot be opened. A COM port becomes com_port, and the critical-error
// handler reads its modem status from the port.
int open_dev(const char* name, const char* settings);

// Output to the device; a failure is kept by the stream and reported by close_page.
void out_write(const char* bytes, size_t n);
void out_puts(const char* text);
void out_putc(int c);
void out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korva
