// The one-field name dialogs of the import and the exports: a framed window with a prompt and a
// name field whose check function decides what is accepted. The callers own the texts, the
// rules and what the name is used for.
#pragma once
#include "screen/field.h"

namespace korva {

struct name_dialog {
    int row, col, rows, cols;    // the window on the screen
    int prompt_row, prompt_col;  // the prompt, and the field on the prompt's row
    const char* prompt;
    int field_col;
    const char* mask;
    int maxlen;
    int help;
    int (*check)(inpfld*);
};

// Runs the dialog over value (at least maxlen + 5 bytes, its text the starting name) and
// removes the window: the key that ended the field (K_ESC when the user left it).
int run_name_dialog(const name_dialog& d, char* value);

}  // namespace korva
