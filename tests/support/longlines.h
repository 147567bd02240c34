// ASCII delimited files with lines longer than the import reads, for the element import's and
// the table import's tests: each case is a file of sound lines, long lines and lines at the
// limit, with the elements it gives and the messages it shows, written with LF or CR LF ends.
#pragma once
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korva::test {

inline constexpr const char* long_lines_file = "lines.asc";  // the name the messages give

struct long_line_case {
    std::string what;
    std::vector<std::string> lines;     // without their line ends
    std::vector<std::string> imported;  // the element names, in file order
    std::vector<std::string> messages;  // as shown, in order
    bool last_ended = true;             // the last line has its line end
    const char* end = "\r\n";

    std::string text() const {
        std::string t;
        for (size_t i = 0; i < lines.size(); ++i)
            t += lines[i] + (i + 1 < lines.size() || last_ended ? end : "");
        return t;
    }
};

inline void PrintTo(const long_line_case& c, std::ostream* os) { *os << c.what; }

struct long_line_name {
    std::string operator()(const ::testing::TestParamInfo<long_line_case>& info) const {
        std::string n;
        for (char c : info.param.what) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    }
};

// The lines: two sound ones, one far too long (the description of 280 characters), one of n
// characters made with the blanks allowed after a comma, one of an unknown type.
inline const std::string good_one = "\"goodone\",\"Good one\",\"A\",\"10\",\"xxxxxxxxxx\"";
inline const std::string good_two = "\"goodtwo\",\"Good two\",\"N\",\"8\",\"z,zzz,zz9.99\"";
inline const std::string huge_line =
    "\"hugenum\",\"" + std::string(280, 'y') + "\",\"A\",\"10\",\"xxxxxxxxxx\"";
inline std::string line_of(size_t n) {
    const std::string head = "\"edge\",", tail = "\"Edge\",\"A\",\"10\",\"xxxxxxxxxx\"";
    return head + std::string(n - head.size() - tail.size(), ' ') + tail;
}
inline const std::string bad_type = "\"badtype\",\"Bad type\",\"Q\",\"1\",\"\"";

inline std::string too_long(int line) {
    return "Line " + std::to_string(line) +
           " of lines.asc is skipped:\nit is longer than 149 characters";
}

// Every case with LF ends and with CR LF ends.
inline std::vector<long_line_case> long_line_cases() {
    const std::vector<long_line_case> base = {
        {"a long line first", {huge_line, good_one, good_two}, {"goodone", "goodtwo"},
         {too_long(1)}},
        {"a long line in the middle", {good_one, huge_line, good_two}, {"goodone", "goodtwo"},
         {too_long(2)}},
        {"a long line last", {good_one, good_two, huge_line}, {"goodone", "goodtwo"},
         {too_long(3)}},
        {"a long last line without a line end", {good_one, good_two, huge_line},
         {"goodone", "goodtwo"}, {too_long(3)}, false},
        {"two long lines in a row", {good_one, huge_line, huge_line, good_two},
         {"goodone", "goodtwo"}, {too_long(2), too_long(3)}},
        {"a line of exactly 149 characters is read", {good_one, line_of(149), good_two},
         {"goodone", "edge", "goodtwo"}, {}},
        {"a line of 150 characters is skipped", {good_one, line_of(150), good_two},
         {"goodone", "goodtwo"}, {too_long(2)}},
        {"a skipped element after a long line names its own line",
         {good_one, huge_line, bad_type, good_two}, {"goodone", "goodtwo"},
         {too_long(2),
          "Element badtype from line 3 of lines.asc is skipped:\nits type letter Q is not known"}},
    };
    std::vector<long_line_case> all;
    for (const char* end : {"\n", "\r\n"})
        for (long_line_case c : base) {
            c.end = end;
            c.what += end[0] == '\r' ? " CR LF" : " LF";
            all.push_back(c);
        }
    return all;
}

}  // namespace korva::test
