// The video BIOS (interrupt 10h), the text video memory and the BIOS data area. This module owns
// the cells, the cursor and the record of which cells were stored since the terminal last took
// the screen; showing them on a terminal is the terminal backend's work.
#include <algorithm>
#include <iterator>

#include "platform/bios.h"
#include "platform/machine.h"

namespace korva {

video_state video;

namespace {

uint8_t bda[0x100];  // segment 0040h, offsets 00h-FFh

void bda_sync() {
    bda[0x49] = video.mode;
    bda[0x4A] = VIDEO_COLS;
    bda[0x4B] = 0;
    bda[0x50] = video.cursor_col;  // page 0 cursor: column, then row
    bda[0x51] = video.cursor_row;
    bda[0x60] = video.cursor_shape & 0xFF;
    bda[0x61] = video.cursor_shape >> 8;
    bda[0x62] = 0;  // active page
    bda[0x84] = VIDEO_ROWS - 1;
}

void set_shape(regs& r) { video.cursor_shape = r.cx; }

void set_position(regs& r) {
    video.cursor_row = std::min<int>(r.dh(), VIDEO_ROWS - 1);
    video.cursor_col = std::min<int>(r.dl(), VIDEO_COLS - 1);
}

void read_cursor(regs& r) {
    r.cx = video.cursor_shape;
    r.dx = uint16_t(video.cursor_row << 8 | video.cursor_col);
}

// Functions 06h (up) and 07h (down): AL lines, 0 or more than the window's height clears it.
void scroll(regs& r, bool up) {
    uint16_t* cells = shown_cells();
    const int top = r.ch(), left = r.cl();
    const int bottom = std::min<int>(r.dh(), VIDEO_ROWS - 1);
    const int right = std::min<int>(r.dl(), VIDEO_COLS - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = (r.al() == 0 || r.al() > height) ? height : r.al();
    const uint16_t blank = uint16_t(r.bh() << 8 | ' ');
    for (int row = top; row <= bottom; ++row) video.stored.add(row, left, right + 1);
    for (int i = 0; i < height; ++i) {
        const int row = up ? top + i : bottom - i;
        const int from = up ? row + lines : row - lines;
        for (int c = left; c <= right; ++c) {
            const bool inside = up ? from <= bottom : from >= top;
            cells[row * VIDEO_COLS + c] = inside ? cells[from * VIDEO_COLS + c] : blank;
        }
    }
}

void scroll_up(regs& r) { scroll(r, true); }
void scroll_down(regs& r) { scroll(r, false); }

void read_mode(regs& r) {
    r.ax = uint16_t(VIDEO_COLS << 8 | video.mode);
    r.bx &= 0x00FF;  // BH: page 0
}

struct int10_function {
    uint8_t ah;
    void (*run)(regs&);
};
constexpr int10_function int10_functions[] = {
    {0x01, set_shape}, {0x02, set_position}, {0x03, read_cursor},
    {0x06, scroll_up}, {0x07, scroll_down},  {0x0F, read_mode},
};

uint16_t* segment_cells(uint16_t segment) {
    static uint16_t nowhere[VIDEO_WORDS];  // a segment that no adapter shows
    if (segment == SEG_COLOUR) return video.colour;
    if (segment == SEG_MONO) return video.mono;
    return nowhere;
}

}  // namespace

void cell_spans::none() {
    std::fill(std::begin(first), std::end(first), uint8_t(VIDEO_COLS));
    std::fill(std::begin(end), std::end(end), uint8_t(0));
}

void cell_spans::all() {
    std::fill(std::begin(first), std::end(first), uint8_t(0));
    std::fill(std::begin(end), std::end(end), uint8_t(VIDEO_COLS));
}

void cell_spans::add(int row, int from, int to) {
    if (row < 0 || row >= VIDEO_ROWS) return;
    from = std::max(from, 0);
    to = std::min(to, VIDEO_COLS);
    if (from >= to) return;
    first[row] = uint8_t(std::min<int>(first[row], from));
    end[row] = uint8_t(std::max<int>(end[row], to));
}

void cell_spans::add(const cell_spans& other) {
    for (int r = 0; r < VIDEO_ROWS; ++r) add(r, other.first[r], other.end[r]);
}

cell_spans video_take_stored() {
    cell_spans taken = video.stored;
    if (video.handed_out) taken.all();
    video.stored.none();
    return taken;
}

uint16_t* shown_cells() { return video.mode == 7 ? video.mono : video.colour; }

bool cursor_visible() { return (video.cursor_shape & 0x2000) == 0; }

void video_reset(int mode) {
    video.mode = uint8_t(mode);
    video.cursor_shape = mode == 7 ? 0x0B0C : 0x0607;
    video.cursor_row = video.cursor_col = 0;
    std::fill(std::begin(video.colour), std::end(video.colour), uint16_t(0x0720));
    std::fill(std::begin(video.mono), std::end(video.mono), uint16_t(0x0720));
    // A reset adapter starts the record afresh: every cell new, no segment handed out yet.
    video.stored.all();
    video.handed_out = false;
    bda_sync();
}

void int10(regs& r) {
    console_open();
    for (const auto& f : int10_functions)
        if (f.ah == r.ah()) {
            f.run(r);
            break;
        }
    bda_sync();
}

uint16_t* video_ram(uint16_t segment) {
    console_open();
    uint16_t* cells = segment_cells(segment);
    if (cells == video.colour || cells == video.mono) video.handed_out = true;
    return cells;
}

uint16_t* video_span(uint16_t segment, int row, int first, int end) {
    console_open();
    uint16_t* cells = segment_cells(segment);
    if (cells == shown_cells()) video.stored.add(row, first, end);
    return cells + row * VIDEO_COLS + first;
}

uint8_t bda_byte(uint16_t offset) {
    console_open();
    bda_sync();
    return offset < sizeof bda ? bda[offset] : 0;
}

uint16_t bda_word(uint16_t offset) { return uint16_t(bda_byte(offset) | bda_byte(offset + 1) << 8); }

void bda_set_word(uint16_t offset, uint16_t value) {
    if (offset + 1u >= sizeof bda) return;
    bda[offset] = value & 0xFF;
    bda[offset + 1] = value >> 8;
}

}  // namespace korva
