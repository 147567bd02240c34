// Terminal input as the PC would have given it: a pure decoder from the bytes a terminal sends
// (xterm, VT220, rxvt and Linux console sequences, UTF-8, SGR mouse reports) to BIOS keys
// (scan code << 8 | character, as interrupt 16h returns them) and mouse reports. Reading the
// terminal, the wait that tells a lone Esc from a sequence and the queues are terminal.cpp's.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korva {

// Where terminals disagree (codes 25-34 of "Esc [ n ~"), which one sent the bytes.
enum class term_flavour { xterm, rxvt, linux_console };

struct input_event {
    enum kind_t { none, key, mouse } kind = none;  // none: bytes dropped
    uint16_t bios_key = 0;                          // kind key
    int button = 0;                                 // kind mouse: the SGR button code
    int col = 0, row = 0;                           // kind mouse: 1-based cell
    bool release = false;                           // kind mouse: final 'm'
};

// Decodes the first event of bytes[0..n). Returns the number of bytes it takes (at least 1), or
// 0 when the bytes so far may be the start of a longer sequence: the caller then waits for more
// and, when none come within about 25 ms, calls again with complete set, which settles them
// (a lone Esc is the Esc key; an unfinished sequence is dropped).
size_t decode_input(const uint8_t* bytes, size_t n, bool complete, term_flavour flavour,
                    input_event& ev);

// The driver's button bits (1 left, 2 right, 4 middle) after an SGR report, from those before it;
// false for reports that change no button and move nothing the driver keeps (wheel turns).
bool sgr_buttons(int before, const input_event& report, int& after);

}  // namespace korva
