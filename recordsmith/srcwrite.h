// The generated-source writer: the line writer through which the C header generator writes,
// with its indentation level and line-end option, and the quoting that keeps user text from
// changing the structure of the generated C. What the lines say belongs to the generator.
#pragma once
#include <string>

#include "platform/dosfile.h"

namespace korva {

// Starts writing to an open stream; the line-end option is read from gen_opts word 6 (non-zero:
// CR LF, 0: LF alone). The indentation level starts at 0.
void src_begin(dos_stream* out);
void src_end();
extern int src_level;  // indentation level; an indent of -1 gives three blanks per level

// indent blanks, the printf-style text, then: ends > 0 a ';' and ends line ends, ends == 0 one
// line end, ends < 0 nothing (the next call continues the line).
void src_line(int indent, int ends, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// One line end: CR LF or LF by the option.
void src_eol();
// A block comment: "/*", one " * text" line per text of the null-ended list, "*/", each at the
// indent. Texts are quoted as comment text. style 1 is the block comment (the only one).
void src_comment(int style, int indent, const char* first, ...);

// Text that can stand inside a comment: every "*/" becomes "* /".
std::string c_comment_text(const char* s);
// Text that can stand inside a string literal: '"' and '\' get a '\' before them.
std::string c_string_text(const char* s);

}  // namespace korva
