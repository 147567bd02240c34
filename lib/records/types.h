// The element type table: for each of the thirteen type letters its class (alphanumeric,
// numeric, date), its size text, the default mask of a new element and its label in the type
// choice. The choice itself is the field records' pick_type (fldrec.h).
#pragma once

namespace korva {

struct typeinfo {
    char letter;        // NUL in the end row
    char tclass;        // 'A' alphanumeric, 'N' numeric, 'D' date
    const char* size;   // bytes of a value, or the default length of an alphanumeric type
    const char* mask;   // default mask; null in the end row
    const char* label;  // 30 characters, as the type choice shows it
};

constexpr int NTYPES = 13;
extern const typeinfo type_table[NTYPES + 1];

char type_class(char letter);        // 'A' for a letter not in the table
const char* type_mask(char letter);  // "" for a letter not in the table
const char* type_size(char letter);  // "1" for a letter not in the table
// 1 when the text starts with a type letter; 0 for an empty text (no message) and, after the
// box "Invalid Type Specification", for anything else.
int check_type(const char* text);

}  // namespace korva
