// The frame table and the boxes and bars drawn from it. Cells get the index (style x 11 +
// part) with A_FRAME in the colour byte, so a drawn frame keeps its style when frame_style
// changes later.
#include "screen/frames.h"

#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Parts in the order top right, top left, bottom left, bottom right, left tee, right tee,
// horizontal, vertical, cross, bottom tee, top tee; code page 437.
const uint8_t frametab[FRAME_ENTRIES] = {
    0x00,
    0xBF, 0xDA, 0xC0, 0xD9, 0xC3, 0xB4, 0xC4, 0xB3, 0xC5, 0xC1, 0xC2,  // single
    0xB8, 0xD5, 0xD4, 0xBE, 0xC6, 0xB5, 0xCD, 0xB3, 0xD8, 0xCF, 0xD1,  // double horizontal
    0xB7, 0xD6, 0xD3, 0xBD, 0xC7, 0xB6, 0xC4, 0xBA, 0xD7, 0xD0, 0xD2,  // double vertical
    0xBB, 0xC9, 0xC8, 0xBC, 0xCC, 0xB9, 0xCD, 0xBA, 0xCE, 0xCA, 0xCB,  // double
    0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB,  // solid
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x7C, 0x2B, 0x2B, 0x2B,  // ASCII
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // blank
};

int16_t frame_style = 0;

uint8_t frame_char(uint8_t index) {
    // Index bytes can come from files: anything outside the table shows as a blank.
    if (index == 0 || index >= FRAME_ENTRIES) return ' ';
    return frametab[index];
}

namespace {

// The parts of the current style, as the index bytes of its frame cells.
box_parts frame_parts() {
    const int style = frame_style >= 0 && frame_style < FRAME_STYLES ? frame_style : 0;
    auto part = [style](int k) { return static_cast<uint8_t>(style * FRAME_PARTS + k); };
    return {part(BOX_TOP_LFT), part(BOX_TOP_RT), part(BOX_BOT_LFT), part(BOX_BOT_RT),
            part(BOX_HORIZ),   part(BOX_VERT),   part(BOX_LFT_TEE), part(BOX_RT_TEE),
            part(BOX_TOP_TEE), part(BOX_BOT_TEE)};
}

// The current window as a surface of frame cells in one colour.
auto frame_cells(uint8_t colour) {
    const uint8_t a = colour | A_FRAME;
    return [a](int row, int col, uint8_t ch) { put_w(row, col, a, ch); };
}

}  // namespace

void box_w(int row, int col, uint8_t colour, int height, int width) {
    if (!cur_w || cur_w->rows < 2 || cols_of(cur_w) < 2) return;
    cell_box(frame_cells(colour), frame_parts(), row, col, height, width);
}

void frame_w(int style, uint8_t colour) {
    if (!cur_w) return;
    int16_t keep = frame_style;
    frame_style = static_cast<int16_t>(style);
    box_w(1, 1, colour, cur_w->rows, cols_of(cur_w));
    frame_style = keep;
}

void hbar_w(int row, int col, uint8_t colour, int width) {
    cell_hbar(frame_cells(colour), frame_parts(), row, col, width);
}

void vbar_w(int row, int col, uint8_t colour, int height) {
    cell_vbar(frame_cells(colour), frame_parts(), row, col, height);
}

}  // namespace korva
