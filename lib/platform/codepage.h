// Code page 437, the system's character set, against Unicode: the PC's glyph for every one of
// the 256 codes (control codes and 127 included, as the adapter draws them), UTF-8 out and the
// code of a Unicode character on the way in.
#pragma once
#include <cstdint>
#include <string>

namespace korva {

// The Unicode character the PC shows for a CP437 code (0 shows as a blank).
char32_t cp437_unicode(uint8_t code);
// Appends the UTF-8 form of a CP437 code.
void cp437_append_utf8(std::string& out, uint8_t code);
// The CP437 code of a typed Unicode character: ASCII from 32 to 126 as itself, others by the
// table's upper half; -1 when code page 437 has no form for it.
int cp437_from_unicode(char32_t c);

}  // namespace korva
