// Frames: the table of seven frame styles, the current style, and boxes and divider bars drawn
// with it. Frame cells keep style and part as an index with A_FRAME set; the screen writer
// looks the character up when it stores the cell.
#pragma once
#include <cstdint>

namespace korva {

constexpr int FRAME_STYLES = 7;
constexpr int FRAME_PARTS = 11;
constexpr int FRAME_ENTRIES = FRAME_STYLES * FRAME_PARTS + 1;  // entry 0 holds nothing

enum : uint8_t {
    BOX_TOP_RT = 1, BOX_TOP_LFT, BOX_BOT_LFT, BOX_BOT_RT, BOX_LFT_TEE, BOX_RT_TEE, BOX_HORIZ,
    BOX_VERT, BOX_CROSS, BOX_BOT_TEE, BOX_TOP_TEE,
};

// Styles: 0 single, 1 double horizontal, 2 double vertical, 3 double, 4 solid, 5 ASCII, 6 blank.
extern const uint8_t frametab[FRAME_ENTRIES];
extern int16_t frame_style;

// The character of a frame cell's index byte; a blank for an index outside the table.
uint8_t frame_char(uint8_t index);

void box_w(int row, int col, uint8_t colour, int height, int width);
void frame_w(int style, uint8_t colour);
void hbar_w(int row, int col, uint8_t colour, int width);
void vbar_w(int row, int col, uint8_t colour, int height);

}  // namespace korva
