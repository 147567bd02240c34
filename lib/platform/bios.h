// The PC's BIOS as the programs see it: the video BIOS (interrupt 10h), the keyboard BIOS
// (interrupt 16h), the mouse driver (interrupt 33h), the text video memory and the BIOS data area.
// Calls take and return registers as on the PC; the backend (console.h) answers them from a real
// terminal or, in unit tests, from memory.
#pragma once
#include <cstdint>

namespace korva {

struct regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint8_t al() const { return ax & 0xFF; }
    uint8_t ah() const { return ax >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t dl() const { return dx & 0xFF; }
    uint8_t dh() const { return dx >> 8; }
};

// The emulated adapter: the PC's 80 x 25 text mode.
constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_COLS = 80;
constexpr uint16_t SEG_COLOUR = 0xB800;
constexpr uint16_t SEG_MONO = 0xB000;

// Interrupt 10h. Functions: 01h set cursor shape (CX), 02h set cursor position (DH row, DL col,
// BH page), 03h read cursor (CX shape, DX position), 06h/07h scroll or clear a window (AL lines,
// 0 clears; BH attribute; CH,CL top left; DH,DL bottom right), 0Fh mode (AL mode, AH columns,
// BH page). Others are ignored.
void int10(regs& r);

// Interrupt 16h. Functions: 00h read a key, waiting (AL character, AH scan code); 01h key ready
// (AX the waiting key, or 0 when none: the PC's zero flag); 02h shift flags (AL).
void int16(regs& r);

// Interrupt 33h, the mouse driver. Functions: 00h and 21h reset (AX FFFFh with a driver, BX
// buttons; 21h leaves AX at 21h without one), 01h show, 02h hide, 03h state (BX buttons, CX x,
// DX y in pixels, 8 per cell), 04h set position (CX, DX), 06h release data (BX button in; AX
// button state, BX release count, CX, DX position of the last release).
void int33(regs& r);

// Text video memory: cells of character (low byte) and attribute (high byte), VIDEO_COLS per row.
// The segment of the current mode (B800h in mode 3, B000h in mode 7) reaches the screen; any
// other segment reaches memory that nothing shows.
// A writer that keeps the pointer may store anywhere at any time, so from then on the terminal
// compares every cell at every flush; video_span is the writer's way that spares it that.
uint16_t* video_ram(uint16_t segment);
// Cells first..end-1 of row `row` of a segment (within the screen), for a writer about to store
// into them now: the terminal then compares only the cells so marked since its last flush.
uint16_t* video_span(uint16_t segment, int row, int first, int end);

// The BIOS data area at segment 0040h: 04Ah columns, 084h rows minus one, 000h-007h COM port
// addresses, 008h-00Dh LPT port addresses (0 where a port is absent).
uint8_t bda_byte(uint16_t offset);
uint16_t bda_word(uint16_t offset);
// Stores a word of the data area: the device layer fills in the port addresses it finds.
void bda_set_word(uint16_t offset, uint16_t value);

}  // namespace korva
