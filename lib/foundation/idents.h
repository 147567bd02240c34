// Identifier rules for names that become C identifiers and database names: no leading digit,
// none of the names reserved by the run-time library, DOS or the compiler, and no SQL reserved
// word. The refusals are reported through report_error (the screen's error box).
#pragma once

namespace korva {

// 0 when the name may be used, non-zero otherwise. The name is lower-cased in place unless it
// is empty or begins with a digit.
int check_ident(char* name);
// 0 when the name is not an SQL reserved word; the name is lower-cased in place.
int check_sqlword(char* name);

// The two word tables alone, for a caller that gives its own message: whether a lower-case name
// is reserved by the run-time library, DOS or the compiler, or is an SQL reserved word.
bool reserved_ident(const char* name);
bool sql_word(const char* name);

}  // namespace korva
