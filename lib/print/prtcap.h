// The printer capability file `prtcap`: its line syntax, the 91 capability keys, the table
// `captab` of the printer chosen for the next output, and the list of printer names that the
// print dialog offers. The file is looked for along PATH (then in the current directory) and
// read whole; the readers below also take the file's text directly, so damaged files can be
// tried without a disk. What the capabilities do on a page is left to the page writers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// Capability keys by index, in the file's key table order.
enum : int {
    NUM_LINES = 0, NUM_COLS, BS, HT, FF, CR, SP, LF,
    ITALIC_ON, ITALIC_OFF, BOLD_ON, BOLD_OFF, UNDER_ON, UNDER_OFF, LQ_ON, LQ_OFF, PS_ON, PS_OFF,
    SUBSCRIPT_ON, SUBSCRIPT_OFF, SUPERSCRIPT_ON, SUPERSCRIPT_OFF, DBL_WIDE_ON, DBL_WIDE_OFF,
    DBL_HIGH_ON, DBL_HIGH_OFF, CONDENSED_ON, CONDENSED_OFF, BOX_ON, BOX_OFF,
    SOLID_BLOCK, SHADE_BLOCK, BOT_BLOCK, TOP_BLOCK,
    BOX1_VERT, BOX2_VERT = BOX1_VERT + 11, BOX3_VERT = BOX2_VERT + 11, BOX4_VERT = BOX3_VERT + 11,
    LPI1 = BOX4_VERT + 11, LPI2, LPI3, LPI4, LPI6, LPI8, LPI12,
    CPI5, CPI10, CPI12, CPI16, POSTSCRIPT, ATTR_REFRESH,
    CAP_KEYS
};
static_assert(CAP_KEYS == 91);

// The eleven parts of a box set, in the order of the BOXn_ keys (added to BOXn_VERT).
constexpr int PART_VERT = 0, PART_HORIZ = 1, PART_TOP_LFT = 2, PART_TOP_RT = 3, PART_BOT_LFT = 4,
              PART_BOT_RT = 5, PART_TOP_TEE = 6, PART_BOT_TEE = 7, PART_LFT_TEE = 8,
              PART_RT_TEE = 9, PART_CROSS = 10, PART_PARTS = 11;

// One row of the key table: the key's name and its index; ended by a null name.
struct capkey_row {
    const char* name;
    int16_t index;
};
extern const capkey_row capkey[CAP_KEYS + 1];

// One capability: absent, or the bytes to send (NUL bytes included). NUM_LINES and NUM_COLS
// hold one byte with the number, the two flags one byte 1.
struct capability {
    bool present = false;
    std::string bytes;
};
using captable = capability[CAP_KEYS];
extern captable captab;

// The defaults: NUM_LINES 66, NUM_COLS 80, CR 13, LF 10, nothing else.
void cap_defaults(captable& table);
// The numbers and flags of the loaded printer.
int cap_num(int key);               // NUM_LINES, NUM_COLS: 0-255
bool cap_has(int key);              // present
const std::string& cap_bytes(int key);

// Longest line kept (longer ones are cut) and longest value stored.
constexpr int PRTCAP_LINE = 255;
constexpr int CAP_VALUE_MAX = 128;

// A value's bytes after the escapes (\E \S \n \r \t \b \f \ooo, \c for c), at most 128.
std::string cap_string(const std::string& value);

// The printer names of a capability file's text: the rest of every line that begins with
// "BEGIN(", without its last character, up to 65 names.
constexpr int PRINTERS_MAX = 65;
std::vector<std::string> prtcap_names(const char* text, size_t n);

// Reads the entry of `printer` from a capability file's text into table, after the defaults.
// 0, or -1 with the message ("Unable to get member %s from prtcap", "Unexpected EOF") in
// *error. Warnings (an unknown key, a BEGIN inside an entry) are added to *warnings, one a line.
int prtcap_entry(const char* text, size_t n, const char* printer, captable& table,
                 std::string* error, std::string* warnings);

// The printer list of the dialog, read once per run from the file.
extern std::vector<std::string> printer_names;
extern int printer_count;

// Fills printer_names from `prtcap` when it is still empty: 0, or -1 when there is no file
// (printer_count stays 0). A file without any BEGIN line counts as no file.
int list_printers();

// Loads the defaults and, unless the name is empty, the printer's entry into captab. 0, or -1
// after the message has been shown in an error box (the caller abandons the output).
int load_prtcap(const char* printer);

// The file's text through the PATH search; false when there is none.
bool read_prtcap(std::string& text);

}  // namespace korva
