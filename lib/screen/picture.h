// The picture-mask engine: what each mask character of a form field means, which characters a
// position takes, and how a value is shown through its mask (numeric alignment, fills, commas,
// signs, rounding on display, dates, hidden characters). The form-field editor (field.h) asks it
// whether a typed character fits and repaints through it; field_text and show_field display a
// value outside the editor. Keys, windows and the editing loop belong to field.cpp and the rest
// of lib/screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

struct inpfld;

// Field kinds (inpfld.kind). Kind 2 and kinds above 4 are read as date kinds too.
enum : int16_t { FK_ALPHA = 0, FK_NUMERIC = 1, FK_DATE = 3, FK_TIME = 4 };

// What one cell of a mask is, read in its field's kind.
enum class cell_type : uint8_t {
    literal,   // shown as itself
    position,  // takes a value character
    hidden,    // "!": takes a value character, shows "*"
    sign,      // numeric "(", ")", "-": the character when the value is negative
    point,     // numeric ".": the decimal point (a position that takes "." only)
};

struct mask_cell {
    char ch;
    cell_type type;
    bool decimal;  // numeric: the cell lies after the mask's decimal point
};

// A mask laid out in cells ("^" occupies none).
struct mask_layout {
    std::vector<mask_cell> cells;
    std::vector<int> inputs;    // cells that take a value character, in order (point included)
    std::vector<int> ints;      // numeric: integer positions
    std::vector<int> decs;      // numeric: decimal positions
    int point = -1;             // numeric: cell of the decimal point, -1 without one
    bool has8 = false;          // numeric: an "8" position (it takes the value's "." too)
};

mask_layout lay_out_mask(const std::string& mask, int kind);

// The mask a field works with: an alphanumeric mask cut after its maxlen-th position or extended
// by repeating its last position character; an empty alphanumeric mask reads as maxlen "x".
std::string work_mask(const char* mask, int kind, int maxlen);

// The engine's flags for one field, set by prepare.
struct pic_state {
    bool numeric = false;
    bool negative = false;  // the "-" taken off a numeric value, put back by finish
    bool rtl = false;       // numeric digits are entered from the right
    bool display = false;   // display form (not editing)
};

// Right-to-left entry applies to this numeric mask (only 9 Z z 8 $ , . - ( ) in it).
bool rtl_mask(const std::string& mask);
// The mask has a sign position: it begins with "-" or "(" or ends with "-" (a leading "&" skipped).
bool mask_has_sign(const char* mask);

// Prepare: sets the flags and normalises the value (numeric: leading blanks and the "-" taken
// off, cut at the first blank; right-to-left: "0" becomes empty, leading zeros go).
pic_state pic_prepare(const std::string& mask, int kind, std::string& value, bool display);
// Finish: the "-" back in front of a negative value.
void pic_finish(const pic_state& st, std::string& value);

// The text shown for a prepared value, one character per cell. When cellmap is given, it gets
// the cell in which each value character shows (-1 for one that does not show).
std::string pic_format(const pic_state& st, const mask_layout& lay, int kind,
                       const std::string& value, std::vector<int>* cellmap = nullptr);

// What the position mch takes: the character to store (its case changed as the mask says), or
// -1 when it refuses the key. has_point: the value already holds a ".".
int pic_accept(char mch, int key, bool has_point);

// The number of cells of a field's mask.
int field_width(const inpfld* f);
// The value through the mask in display form (static text, overwritten by the next call);
// the empty text when maxlen is 0 or the mask has no cells. The value is not changed.
const char* field_text(const inpfld* f);
// field_text over the field's width at its place in the current window, in the colour index.
void show_field(const inpfld* f, int colour);

// Number of z, Z and 9 after the first "." of a numeric mask; 0 without ".".
int mask_decimals(const char* mask);

// Number texts of at most width characters, written into dest (width + 1 bytes).
char* double_text(char* dest, double value, int width, int decimals);
char* long_text(char* dest, long value, int width);
char* int_text(char* dest, int value, int width);

}  // namespace korva
