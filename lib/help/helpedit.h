// Editing a help message with an outside text editor, and compacting the help files once the
// superseded versions make up a fifth of the text file. The edited text is stored as a new
// version at the end of the text file (helpfile.h's append); the old one is marked superseded.
// The editor selection asks for the editor when none is set; F1 there shows the field's own
// message over the one being edited, which keeps its state.
#pragma once
#include <cstdint>

namespace korva {

// The help number of the editor selection's field.
constexpr int16_t EDITOR_HELP = 200;

// Edits message help_msg; 1 when the editor ran, else 0. With the editor setting empty, the
// editor selection asks for one first, its field starting with $VISUAL or else $EDITOR.
int invoke_editor();
// F1 while a message is open in the pop-up (in the editor selection): message n of the same
// help files shown over it to read, until Esc or Enter; the open message keeps its state.
void field_help(int16_t n);
// Writes the current message's text to the file named (Linux line ends, for the editor); 1 or 0.
int helptofile(const char* name);
// Stores the file named as the new version of message help_msg; 1 or 0.
int filetohelp(const char* name);
// Compacts the help files of base when the garbage counter has reached a fifth of the text
// file's length; 1 when done, not needed, or not possible (a full disk: one message, the old
// files kept open), 0 when the compacted help files cannot be opened again.
int eat_garbage(const char* base);

}  // namespace korva
