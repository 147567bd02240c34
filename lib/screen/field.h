// Form fields and the prompt-sequence driver: the inpfld record that ties a value buffer to a
// place in the current window, a picture mask, a help number and the caller's functions;
// get_field (entry, check, restore on Esc, post), the default editor edit_field (insert and
// overtype, right-to-left numeric entry, mouse positioning, leaving when full) and the
// prompt-sequence driver run_form.
// What a mask position takes and how a value is shown belong to picture.h.
#pragma once
#include <cstdint>

#include "screen/keys.h"
#include "screen/picture.h"

namespace korva {

// Option bits of inpfld.opts: every bit a field reads. (The dialogs once also set 0x02 and
// 0x40, which nothing reads; they are no longer written.)
constexpr int16_t FO_STAY = 0x01;      // stay in the field when it is full
constexpr int16_t FO_PAST = 0x08;      // leave when a character is typed past the last position
constexpr int16_t FO_HOMEEND = 0x20;   // K_HOME and K_END leave the field

// Cursor shapes of the editing modes.
constexpr uint16_t SHAPE_INSERT = 0x0106;
constexpr uint16_t SHAPE_OVERTYPE = 0x0607;

struct inpfld {
    int16_t row = 0, col = 0;  // first cell in the current window, 1-based
    int16_t caret = 0;         // caret position in the value, kept by the editor
    char* value = nullptr;     // the caller's buffer, maxlen + 1 bytes
    const char* mask = nullptr;
    int16_t help = -1;         // shown on F1
    int16_t maxlen = 0;        // length of the value in characters
    int16_t kind = FK_ALPHA;   // FK_ALPHA, FK_NUMERIC, FK_DATE, FK_TIME
    int16_t editcol = 3;       // colour index while edited
    int16_t showcol = 2;       // colour index after editing
    int16_t opts = 0;          // FO_* bits
    int (*pre)(inpfld*) = nullptr;    // 0 refuses entry
    int (*edit)(inpfld*) = nullptr;   // the editor; null means edit_field
    int (*check)(inpfld*) = nullptr;  // 0 keeps the user in the field
    void (*post)(inpfld*) = nullptr;  // after any ending key but K_ESC
};

// Insert (1) or overtype (0) for every field; K_INS toggles it. Programs start it at 0.
extern int16_t insert_mode;

// Runs the field; the exit keys that also end it (after check) follow, ended by 0. Returns
// the ending key, also left in lastkey (choice.h).
int get_field(inpfld* f, ...);
// The default editor: returns the key that ends the edit.
int edit_field(inpfld* f);

// The prompt-sequence driver: runs steps 0..n-1 as a form, step(i) running step i over whatever
// the form's steps share and answering the key that ended it. K_ESC ends the form with K_ESC;
// K_TAB and K_UP go back to step back(i), and a step below 0 ends the form; any other key goes
// on to the next step. Returns the last key.
template <typename Step, typename Back>
int run_form(int n, Step&& step, Back&& back) {
    int key = 0;
    for (int i = 0; i >= 0 && i < n;) {
        key = step(i);
        if (key == K_ESC) return K_ESC;
        i = key == K_TAB || key == K_UP ? back(i) : i + 1;
    }
    return key;
}

// The back rule of most forms: the step before, the first staying where it is.
inline int step_before(int i) { return i > 0 ? i - 1 : 0; }

// A form whose steps keep what they share in the program's own records: run_form with
// step_before.
using step_fn = int (*)();
int run_steps(int n, const step_fn* steps);

}  // namespace korva
