// Message boxes: a centred framed window sized to a printf-style text, to report an error and
// wait (error_box), to show a notice while work goes on (info_box), or to ask Yes/No or
// Yes/No/Cancel. Before the window system starts, the texts go to the error stream.
#pragma once

namespace korva {

constexpr int BOX_BUF = 512;

int error_box(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int info_box(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int yes_no(int unused, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int yes_no_cancel(int unused, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The Yes/No question that guards unsaved work: 1 Yes, 0 No, -1 when it is left with K_ESC or
// K_TAB, which back out of the action (yes_no counts them as No).
int yes_no_esc(int unused, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Creates the centred framed window for text and writes it. *rows and *cols give the minimum
// height and text width and return the window's size; the window never exceeds the screen.
void text_box(int* rows, int* cols, const char* text);
void ring_bell();

// The error box as the lower layers' report hook (memory.h).
void error_report(const char* text);

}  // namespace korva
