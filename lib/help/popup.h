// The help pop-up: F1 anywhere shows a message of the program's help files in a window whose
// place, size, frame and colours are stored with the message. It scrolls through the text; its
// Choices menu resizes and moves the window, edits the text (helpedit.h), changes the frame,
// colours and tab width, and saves the layout. The files and the line index are helpfile.h's.
#pragma once
#include <cstdint>

#include "help/helpfile.h"

namespace korva {

extern int16_t help_top;       // first line shown, from 1
extern int16_t help_hofs;      // horizontal scroll offset, from 0
extern int16_t help_end_flag;  // set when the last page is reached

// Installs prog_help as the foundation's help hook (programs pass it to init_help instead).
void hook_help();
// The help hook: shows message n of the program's help files; while a message is already open,
// F1 in the editor selection shows its field's message over it (helpedit.h's field_help).
void prog_help(int16_t n);
// Shows message n of the help file named by file (its extension is dropped); 1 when shown.
int callhelp(const char* file, int n);

void popup(hlphdr& h);
void help_view(hlphdr& h);
void draw_help(int first);
// Draws text at (row, 2) of the current window over width cells: "^" switches highlighting (in
// box_colour), a TAB advances to the next multiple of tab; the rest of the width is blanked.
void put_help_line(int row, const char* text, int text_colour, int box_colour, int width, int tab);
// Line k of the shown message without its line end; empty when there is no such line.
void fetch_line(int k, char* buf, int size);
void open_help_w(hlphdr& h);
void resize_help(hlphdr& h);
void move_help(hlphdr& h);
// One step of a resize (mode 0) or move (mode 1): 0 when accepted, else 1 with *key the key
// read and *dx, *dy the step.
int track_help(hlphdr& h, int* key, int* dx, int* dy, int mode);
void help_setup(hlphdr& h);

}  // namespace korva
