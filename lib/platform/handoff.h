// The screen handed from one KORVA program to the next across execv: a memory file inherited by
// the next program and named in KORVA_SCREEN, holding a magic, the video mode, the cursor, the
// terminal's modes from before the first program took it, and the cells, field by field,
// little-endian. The terminal backend decides when to hand over and what to do with it.
#pragma once
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bios.h"

namespace korva {

struct handoff_screen {
    uint8_t mode = 3;
    uint16_t cursor_shape = 0;
    uint8_t cursor_row = 0, cursor_col = 0;
    termios modes{};                           // the terminal's modes before the first program
    uint16_t cells[VIDEO_ROWS * VIDEO_COLS]{};
};

// The bytes of a hand-over, and back; false for bytes that are not a whole hand-over of this
// build (wrong magic, size or terminal layout).
std::string handoff_pack(const handoff_screen& h);
bool handoff_unpack(const uint8_t* data, size_t n, handoff_screen& h);

// Puts the bytes in an inherited memory file named by KORVA_SCREEN; false when it cannot.
bool handoff_publish(const std::string& bytes);
// Takes the hand-over that a previous program left (and forgets its name); false when there is
// none or it is unusable.
bool handoff_take(handoff_screen& h);

}  // namespace korva
