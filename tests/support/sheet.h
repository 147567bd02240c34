// A printed page as plain text, for documents read back byte for byte from the device "File":
// texts are put at 1-based line and column, boxes and rules drawn in the characters that the
// default capabilities give ('+', '-', '|'), and the page comes out as the printer writer sends
// it (trailing blanks dropped, every line ended by CR LF).
#pragma once
#include <string>
#include <vector>

namespace korva::test {

class sheet {
public:
    explicit sheet(int lines = 66, int cols = 80) : rows_(size_t(lines), std::string(size_t(cols), ' ')) {}
    sheet& put(int line, int col, const std::string& text) {
        std::string& r = rows_[size_t(line - 1)];
        for (size_t i = 0; i < text.size() && size_t(col - 1) + i < r.size(); ++i) r[size_t(col - 1) + i] = text[i];
        return *this;
    }
    sheet& box(int line, int col, int height, int width) {
        std::string edge = "+" + std::string(size_t(width - 2), '-') + "+";
        put(line, col, edge);
        put(line + height - 1, col, edge);
        for (int r = line + 1; r < line + height - 1; ++r) put(r, col, "|").put(r, col + width - 1, "|");
        return *this;
    }
    sheet& rule(int line) { return put(line, 1, std::string(rows_[0].size(), '-')); }
    std::string bytes() const {
        std::string out;
        for (std::string r : rows_) {
            while (!r.empty() && r.back() == ' ') r.pop_back();
            out += r + "\r\n";
        }
        return out;
    }

private:
    std::vector<std::string> rows_;
};

}  // namespace korva::test
