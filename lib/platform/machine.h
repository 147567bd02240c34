// The emulated PC's state shared by the BIOS calls and the two backends: the text video memory and
// cursor (video.cpp), the BIOS keyboard queue (keyboard.cpp) and the mouse driver's event queue
// (mouse.cpp). The backends (console.cpp, terminal.cpp) fill the queues and show the video memory;
// the BIOS calls only read and change this state.
#pragma once
#include <cstdint>

#include "platform/bios.h"

namespace korva {

// ---- Video -----------------------------------------------------------------------------------

// Words per video segment: the PC's 32 KB text window at B800h (and B000h).
constexpr int VIDEO_WORDS = 0x4000;

// Per row of the screen, the columns [first, end) that may have been stored into since the
// terminal last took the screen (none where first >= end): outside them the terminal shows what
// video memory holds, so a flush compares only these.
struct cell_spans {
    uint8_t first[VIDEO_ROWS], end[VIDEO_ROWS];
    cell_spans() { none(); }
    void none();
    void all();
    void add(int row, int from, int to);  // widens the row's span to take in [from, to)
    void add(const cell_spans& other);
    bool any(int row) const { return first[row] < end[row]; }
};

struct video_state {
    uint8_t mode = 3;                 // BIOS mode: 3 colour, 7 monochrome
    uint16_t cursor_shape = 0x0607;   // CH start line, CL end line; CH bit 5 hides the cursor
    uint8_t cursor_row = 0, cursor_col = 0;
    uint16_t colour[VIDEO_WORDS];     // segment B800h
    uint16_t mono[VIDEO_WORDS];       // segment B000h
    cell_spans stored;                // of the shown segment, since the last video_take_stored
    bool handed_out = false;          // video_ram gave a writer the whole segment to keep
};
extern video_state video;

// The spans stored since the last call, which start afresh. Every cell, once video_ram has handed
// out a segment: its holder may store anywhere at any time.
cell_spans video_take_stored();

// The cells the screen shows: the segment of the current mode.
uint16_t* shown_cells();
// Blank video memory (blanks in attribute 07h), the start-up cursor, and the given mode.
void video_reset(int mode);
// Whether the cursor shape shows a cursor (CH bit 5 clear).
bool cursor_visible();

// ---- Keyboard --------------------------------------------------------------------------------

// BIOS keys (scan code << 8 | character) waiting to be read, oldest first.
void key_queue_push(uint16_t bios_key);
bool key_queue_empty();
void key_queue_clear();

// ---- Mouse -----------------------------------------------------------------------------------

// Button bits as the driver reports them.
enum : int { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// One pointer state (buttons down, position in pixels), queued as it arrived.
void mouse_queue_push(int buttons, int x, int y);
bool mouse_queue_empty();
// Forgets queued states, counters and the pointer: the state of a freshly loaded driver.
void mouse_driver_clear();
// Whether a button is down in the state the last query handed out.
int driver_buttons();
// Driver's show/hide counter: 0 shows the pointer, below 0 hides it.
int mouse_counter();

// ---- Backend ---------------------------------------------------------------------------------

// Opens the terminal on first use (nothing for the memory backend).
void console_open();
// Takes in whatever input has arrived, without waiting.
void console_gather();
// Waits until new input queues a key or a mouse state, flushing the screen first unless new
// input had already arrived. The memory backend gets no new input: it ends the program with
// "memory backend: no input left".
void console_wait();

}  // namespace korva
