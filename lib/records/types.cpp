// The type table and its look-ups, which walk the rows in order up to the end row.
#include "records/types.h"

#include "foundation/memory.h"

namespace korva {

namespace {
// Shared by the rows A, E and P; row C uses the alphabetic mask below.
constexpr const char* ANY80 = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
constexpr const char* ALPHA80 = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
}  // namespace

// The null mask of the last row ends every look-up, so real rows need a mask and must stand before
// it. A new type also needs NTYPES raised.
const typeinfo type_table[NTYPES + 1] = {
    {'A', 'A', "1", ANY80, "A - Any Character             "},
    {'B', 'N', "8", "999999999999999999", "B - Numeric Literal           "},
    {'C', 'A', "1", ALPHA80, "C - Alphabetic (A-Z,a-z)      "},
    {'D', 'N', "8", "z,zzz,zz9.99", "D - Double Precision F.P.     "},
    {'E', 'A', "1K", ANY80, "E - Free Text                 "},
    {'I', 'N', "2", "z9", "I - Short Integer (+/- 32767) "},
    {'L', 'N', "4", "zz,zz9", "L - Long Integer              "},
    {'M', 'N', "8", "$,$$$,$$9.99-", "M - Money Field               "},
    {'N', 'N', "8", "z,zzz,zz9.99", "N - Generic Numeric           "},
    {'P', 'A', "1", ANY80, "P - Alphanumeric (A-Z,a-z,0-9)"},
    {'R', 'N', "4", "z,zz9.99", "R - Floating Point            "},
    {'T', 'D', "6", "MM-DD-YY", "T - Date (stored YYMMDD)      "},
    {'Y', 'D', "4", "MM-DD-YY", "Y - Date (stored as long)     "},
    {'\0', '\0', nullptr, nullptr, nullptr},
};

namespace {
const typeinfo* find_type(char letter) {
    // Testing the mask, not the letter, keeps a NUL letter from matching the end row. Case counts:
    // 'd' is not found.
    for (const typeinfo* t = type_table; t->mask; ++t)
        if (t->letter == letter) return t;
    return nullptr;
}
}  // namespace

char type_class(char letter) {
    const typeinfo* t = find_type(letter);
    // The blank type of a segmented key is not in the table and so counts as 'A'.
    return t ? t->tclass : 'A';
}

const char* type_mask(char letter) {
    const typeinfo* t = find_type(letter);
    // Points to constant text, never null, so it must not be freed or changed.
    return t ? t->mask : "";
}

const char* type_size(char letter) {
    const typeinfo* t = find_type(letter);
    // A text, not always a plain number: 'E' gives "1K".
    return t ? t->size : "1";
}

int check_type(const char* text) {
    if (!text || !*text) return 0;
    // Only the first character is tested, so "Date" passes as type D while "date" brings the
    // message.
    if (*text != '\0' && find_type(*text)) return 1;
    report_error("Invalid Type Specification");
    return 0;
}

}  // namespace korva
