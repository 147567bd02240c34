// The generated-source writer. Lines go out through a binary stream so that the line-end
// option, not the stream, decides between CR LF and LF.
#include "recordsmith/srcwrite.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/envfile.h"

namespace korva {

int src_level = 0;

namespace {
dos_stream* src_out = nullptr;
bool src_crlf = true;

void put_text(const std::string& s) {
    if (src_out && !s.empty()) dos_fwrite(s.data(), s.size(), src_out);
}

void put_blanks(int indent) {
    if (indent < 0) indent = 3 * src_level;
    if (indent > 0) put_text(std::string(static_cast<size_t>(indent), ' '));
}

std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(static_cast<size_t>(n));
    return s;
}
}  // namespace

void src_begin(dos_stream* out) {
    src_out = out;
    src_level = 0;
    src_crlf = gen_opts[6] != 0;
}

void src_end() { src_out = nullptr; }

void src_eol() { put_text(src_crlf ? "\r\n" : "\n"); }

void src_line(int indent, int ends, const char* fmt, ...) {
    put_blanks(indent);
    va_list ap;
    va_start(ap, fmt);
    put_text(vformat(fmt, ap));
    va_end(ap);
    if (ends > 0) {
        put_text(";");
        for (int i = 0; i < ends; ++i) src_eol();
    } else if (ends == 0) {
        src_eol();
    }
}

void src_comment(int style, int indent, const char* first, ...) {
    (void)style;
    src_line(indent, 0, "/*");
    va_list ap;
    va_start(ap, first);
    for (const char* t = first; t; t = va_arg(ap, const char*))
        src_line(indent, 0, " * %s", c_comment_text(t).c_str());
    va_end(ap);
    src_line(indent, 0, "*/");
}

std::string c_comment_text(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        out += c < 32 ? ' ' : *s;
        // Neither the end nor the start of a comment may appear inside one.
        if ((*s == '*' && s[1] == '/') || (*s == '/' && s[1] == '*')) out += ' ';
    }
    return out;
}

std::string c_string_text(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        if (c < 32) {
            // Three octal digits always, so that a digit after it cannot join the escape.
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
            continue;
        }
        if (*s == '"' || *s == '\\') out += '\\';
        out += *s;
    }
    return out;
}

}  // namespace korva
