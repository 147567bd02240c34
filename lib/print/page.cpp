// The print page, its drawing routines and the output device (page.h). Formatted texts are
// built in a string that grows, so no text is ever cut short before it reaches the page; the
// page edge cuts what does not fit.
#include "print/page.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/critical.h"
#include "foundation/strings.h"
#include "print/prtcap.h"
#include "print/pspage.h"
#include "print/textpage.h"
#include "screen/frames.h"

namespace korva {

// Drawing fills a page held in memory, and nothing reaches the device until send_page hands that
// page to the PostScript or the plain text sender. Every drawing routine ends in putc_p, which
// alone checks the page bounds, so callers may draw partly off the page. The printer's
// capabilities choose the sender and the box characters, so they have to be loaded before
// open_page. The output routines drop their bytes while out_stream is null, so open_dev comes
// before anything meant to be printed. close_page ends both the page and the stream.
page_buffer pagebuf;
port_stream* out_stream = nullptr;
int16_t boxstyle = 0;

namespace {

// Formats twice: the first pass only measures, the second fills a string of that size. The first
// pass uses up its argument list, hence the copy. An empty result and a format error both give an
// empty string.
std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One byte more than the text, because vsnprintf also writes a terminating zero; the resize
    // below takes it off again.
    std::string s(size_t(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(size_t(n));
    return s;
}

// The text drawn from (row, col) character by character; the count of characters.
int put_text(int row, int col, uint16_t attr, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) putc_p(row, col + int(i), attr, uint8_t(text[i]));
    return int(text.size());
}

uint8_t fallback_char(int part) {
    if (part == PART_VERT) return '|';
    if (part == PART_HORIZ) return '-';
    return '+';
}

}  // namespace

uint8_t box_char(int part) {
    if (boxstyle >= 0 && boxstyle <= 3) {
        // The sets follow one another in capkey, 11 entries each, so PART_PARTS has to match that
        // stride: style 1 starts at 34 + 11 = 45, BOX2_VERT. Only the first byte of a capability
        // is used, as a page cell holds one character.
        int key = BOX1_VERT + boxstyle * PART_PARTS + part;
        if (cap_has(key) && !cap_bytes(key).empty()) return uint8_t(cap_bytes(key)[0]);
        return fallback_char(part);
    }
    if (boxstyle == 4) return fallback_char(part);
    if (boxstyle == 5) return cap_has(SOLID_BLOCK) && !cap_bytes(SOLID_BLOCK).empty() ? uint8_t(cap_bytes(SOLID_BLOCK)[0]) : '#';
    return ' ';
}

// ---- Page -----------------------------------------------------------------------------------

void open_page(int lines, int cols) {
    // A negative size becomes 0, which leaves an empty page on which putc_p rejects every cell.
    pagebuf.lines = lines < 0 ? 0 : lines;
    pagebuf.cols = cols < 0 ? 0 : cols;
    pagebuf.chars.assign(size_t(pagebuf.lines) * size_t(pagebuf.cols), 0);
    pagebuf.attrs.assign(size_t(pagebuf.lines) * size_t(pagebuf.cols), 0);
    pagebuf.open = true;
    if (cap_has(POSTSCRIPT)) ps_prolog();
}

void clear_page() {
    std::fill(pagebuf.chars.begin(), pagebuf.chars.end(), 0);
    std::fill(pagebuf.attrs.begin(), pagebuf.attrs.end(), 0);
}

int close_page() {
    pagebuf = page_buffer{};
    port_stream* s = out_stream;
    // Cleared before the port is closed, so later output finds no stream and is dropped.
    out_stream = nullptr;
    return port_close(s);
}

void send_page() {
    if (cap_has(POSTSCRIPT))
        send_ps_page();
    else
        send_text_page();
}

// ---- Drawing --------------------------------------------------------------------------------

void putc_p(int row, int col, uint16_t attr, uint8_t ch) {
    if (row < 1 || row > pagebuf.lines || col < 1 || col > pagebuf.cols) return;
    // Lines and columns count from 1, the vectors from 0: on an 80-column page (3, 5) is cell 2 *
    // 80 + 4 = 164.
    size_t i = size_t((row - 1) * pagebuf.cols + col - 1);
    pagebuf.chars[i] = ch;
    pagebuf.attrs[i] = attr;
}

namespace {

// The page as a surface of cells with one attribute word.
auto page_cells(uint16_t attr) {
    return [attr](int row, int col, uint8_t ch) { putc_p(row, col, attr, ch); };
}

// The parts of the current box style.
box_parts page_parts() {
    // The order here must match the field order of box_parts. The parts are looked up for each
    // drawing call, so a change of boxstyle affects the next box and not those already drawn.
    return {box_char(PART_TOP_LFT), box_char(PART_TOP_RT), box_char(PART_BOT_LFT),
            box_char(PART_BOT_RT),  box_char(PART_HORIZ),  box_char(PART_VERT),
            box_char(PART_LFT_TEE), box_char(PART_RT_TEE), box_char(PART_TOP_TEE),
            box_char(PART_BOT_TEE)};
}

}  // namespace

void hrun_p(int row, int col, uint16_t attr, int count, uint8_t ch) {
    cell_run(page_cells(attr), row, col, 0, 1, count, ch);
}

void vrun_p(int row, int col, uint16_t attr, int count, uint8_t ch) {
    cell_run(page_cells(attr), row, col, 1, 0, count, ch);
}

void fill_p(int row, int col, uint16_t attr, int height, int width, uint8_t ch) {
    cell_fill(page_cells(attr), row, col, height, width, ch);
}

void box_p(int row, int col, uint16_t attr, int height, int width) {
    // P_BOX is added to the caller's attribute so that cells holding box parts can be told from
    // ordinary text in the page.
    cell_box(page_cells(attr | P_BOX), page_parts(), row, col, height, width);
}

void hbar_p(int row, int col, uint16_t attr, int width) {
    cell_hbar(page_cells(attr | P_BOX), page_parts(), row, col, width);
}

void vbar_p(int row, int col, uint16_t attr, int height) {
    cell_vbar(page_cells(attr | P_BOX), page_parts(), row, col, height);
}

// Counts the characters taken from the text, including those that fall off the page. The limit is
// tested before the character is read, so text of at least n characters needs no terminating zero.
int putn_p(int row, int col, uint16_t attr, int n, const char* text) {
    int i = 0;
    for (; i < n && text[i]; ++i) putc_p(row, col + i, attr, uint8_t(text[i]));
    return i;
}

int puts_p(int row, int col, uint16_t attr, const char* text) {
    return put_text(row, col, attr, text);
}

int putpad_p(int row, int col, uint16_t attr, int width, const char* text) {
    int n = putn_p(row, col, attr, width, text);
    // With width 10 and "abc", 3 characters are drawn and 7 blanks follow from col + 3.
    hrun_p(row, col + n, attr, width - n, ' ');
    return width;
}

int print_p(int row, int col, uint16_t attr, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    return put_text(row, col, attr, text);
}

int printpad_p(int row, int col, uint16_t attr, int width, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    int n = putn_p(row, col, attr, width, text.c_str());
    // The padding is P_NORMAL, so an attribute such as P_UNDER stops with the text; putpad_p
    // carries it on to the full width.
    hrun_p(row, col + n, P_NORMAL, width - n, ' ');
    return width;
}

int printc_p(int row, int col, uint16_t attr, int width, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    // An odd blank falls on the right: 5 characters in width 10 start at col + 2. The cells on
    // either side are not blanked, and text wider than the field starts left of col.
    put_text(row, col + (width - int(text.size())) / 2, attr, text);
    return width;
}

// ---- Output device --------------------------------------------------------------------------

namespace {

// The codes occupy the top three bits of the initialisation byte, leaving the lower five for
// parity, stop and data bits.
struct rate_row {
    int rate;
    uint8_t code;
};
constexpr rate_row rate_table[] = {
    {150, 0x20}, {300, 0x40}, {600, 0x60}, {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0},
};

}  // namespace

// "9600N81" gives 0xE0 | 0x03 = 0xE3, and "1200E72" gives 0x80 | 0x18 | 0x02 | 0x04 = 0x9E. A rate
// missing from the table leaves the rate bits 0.
uint8_t serial_code(const char* settings) {
    if (!settings || !*settings) settings = "9600N81";
    const char* p = settings;
    int rate = 0;
    // Digits past the limit are skipped but not added, so a long run of them cannot overflow the
    // int.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (rate < 100000) rate = rate * 10 + (*p - '0');
    uint8_t code = 0;
    for (const auto& r : rate_table)
        if (r.rate == rate) code = r.code;
    // The pointer never moves past the terminating zero, so a short text such as "2400" leaves the
    // remaining settings 0 and their bits clear.
    char parity = *p ? *p++ : 0;
    char data = *p ? *p++ : 0;
    char stop = *p ? *p : 0;
    if (parity == 'E' || parity == 'e') code |= 0x18;
    else if (parity == 'O' || parity == 'o') code |= 0x08;
    if (data == '7') code |= 0x02;
    else if (data == '8') code |= 0x03;
    if (stop == '2') code |= 0x04;
    return code;
}

int open_dev(const char* name, const char* settings) {
    out_stream = port_open(name);
    if (!out_stream) return 0;
    std::string upper = upper_text(name);
    if (upper.compare(0, 3, "COM") == 0 && upper.size() > 3) {
        // Ports count from 0 here: "com2" gives 1.
        com_port = int16_t(upper[3] - '1');
        modem_status_fn = port_modem_status;
        if (port_is_serial(out_stream)) port_line(out_stream, serial_code(settings));
    }
    return 1;
}

void out_write(const char* bytes, size_t n) {
    if (out_stream) port_write(out_stream, bytes, n);
}

void out_puts(const char* text) { out_write(text, std::strlen(text)); }

// Goes by address and length, so a zero byte can be sent, which out_puts would take for the end of
// its text.
void out_putc(int c) {
    char ch = char(c);
    out_write(&ch, 1);
}

void out_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    out_write(text.data(), text.size());
}

}  // namespace korva
