// Block buffers: see blockbuf.h.
#include "choicesmith/painter/blockbuf.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/painter/pages.h"
#include "screen/window.h"

namespace korva {

namespace {

// Moves rectangles of cells between the page, a buffer and the screen, and transforms buffers in
// place. A block is read from the page with read_block, changed by align_block or recase_block,
// and reaches the page again only through paste_block, which also draws it. show_area writes to
// the paint window alone, so redraw_area can bring back the true cells from the page at any time.
// Box cells hold an index in place of a letter, so the transforms never treat them as blanks or
// letters.
bool blank_cell(uint8_t ch, uint8_t attr) { return ch == ' ' && !(attr & BOXCELL); }

}  // namespace

// Rows for which view_row_of gives 0 are skipped, so an area may reach outside the view.
void redraw_area(const area& a) {
    for (int row = a.top; row <= a.bottom(); ++row)
        if (int v = view_row_of(row)) draw_row(v, a.left, a.width);
}

// The page is left untouched. When a buffer is given it must be at least as large as the area,
// because its cells are indexed by the area's rows and columns.
void show_area(const area& a, uint8_t attr, const block_buffer* from) {
    paintwin_scope w;
    if (!w) return;
    for (int r = 0; r < a.height; ++r) {
        int row = a.top + r;
        int v = view_row_of(row);
        if (!v || row > pages.page_rows) continue;
        for (int c = 0; c < a.width && a.left + c <= pages.page_cols; ++c) {
            uint8_t ch, at;
            if (from) {
                size_t i = static_cast<size_t>(r) * from->width + c;
                ch = from->chars()[i];
                at = from->attrs()[i];
            } else {
                page_cell p = get_page_cell(row, a.left + c);
                ch = static_cast<uint8_t>(p.ch);
                at = static_cast<uint8_t>(p.attr);
            }
            // The cell's own box bit is joined with the highlight's colour bits, so box cells
            // still draw as boxes.
            put_w(v, a.left + c, static_cast<uint8_t>((at & BOXCELL) | (attr & ATTR_CODE)), ch);
        }
    }
}

void read_block(block_buffer& b, const area& a) {
    // The size is set before any cell is stored: attrs() finds its half from height and width. In
    // a block 10 wide, row 1, column 2 is index 12 in both halves.
    b.height = a.height;
    b.width = a.width;
    b.cells.assign(2 * static_cast<size_t>(a.height) * a.width, 0);
    for (int r = 0; r < a.height; ++r)
        for (int c = 0; c < a.width; ++c) {
            page_cell p = get_page_cell(a.top + r, a.left + c);
            size_t i = static_cast<size_t>(r) * a.width + c;
            b.chars()[i] = static_cast<uint8_t>(p.ch);
            b.attrs()[i] = static_cast<uint8_t>(p.attr);
        }
}

void blank_area(const area& a) {
    for (int row = a.top; row <= a.bottom(); ++row)
        for (int col = a.left; col <= a.right(); ++col) put_page_cell(row, col, ' ', NORMAL);
    redraw_area(a);
}

// Cells outside the view are still written to the page; only the drawing depends on the view. An
// empty buffer does nothing.
void paste_block(block_buffer& b, int row, int col) {
    if (b.cells.empty()) return;
    // With 80 page columns, a block 10 wide pasted at column 75 keeps 80 - 75 + 1 = 6 columns.
    int w = std::min(b.width, pages.page_cols - col + 1);
    for (int r = 0; r < b.height && row + r <= pages.page_rows; ++r) {
        for (int c = 0; c < w; ++c) {
            size_t i = static_cast<size_t>(r) * b.width + c;
            put_page_cell(row + r, col + c, b.chars()[i], b.attrs()[i]);
        }
        if (int v = view_row_of(row + r)) draw_row(v, col, w);
    }
}

// Each row is split into words, laid out again in line buffers and copied back. Words are parted
// by at least one blank cell, so the words and their new gaps always fit the width. Rows without
// words stay as they are.
void align_block(block_buffer& b, int op, uint8_t attr) {
    const int width = b.width;
    // Line buffers sized by the block, which is at most a page row wide.
    std::vector<uint8_t> line_ch(static_cast<size_t>(width)), line_at(static_cast<size_t>(width));
    for (int r = 0; r < b.height; ++r) {
        uint8_t* ch = b.chars() + static_cast<size_t>(r) * width;
        uint8_t* at = b.attrs() + static_cast<size_t>(r) * width;
        struct word {
            int start, len;
        };
        std::vector<word> words;
        for (int c = 0; c < width;) {
            if (blank_cell(ch[c], at[c])) {
                ++c;
                continue;
            }
            int s = c;
            while (c < width && !blank_cell(ch[c], at[c])) ++c;
            words.push_back({s, c - s});
        }
        if (words.empty()) continue;
        int used = 0;
        for (const word& w : words) used += w.len;
        const int gaps = static_cast<int>(words.size()) - 1;
        // A single word has no gap to widen, and the division by gaps below needs at least one.
        if (op == BLK_ALIGN_BOTH && gaps < 1) continue;
        std::fill(line_ch.begin(), line_ch.end(), ' ');
        std::fill(line_at.begin(), line_at.end(), attr);
        // Blanks after each word but the last.
        std::vector<int> after(words.size(), 0);
        if (op == BLK_ALIGN_BOTH) {
            // Three two-letter words in width 11 leave 5 blanks for 2 gaps: each is 2, extra is 1
            // and k is 2. The first gap has not_followed 3 and stays at 2; the second has 2,
            // divisible by k, and gets 3.
            int blanks = width - used, each = blanks / gaps, extra = blanks % gaps;
            int k = extra ? gaps / extra : 0;
            for (int i = 0; i < gaps; ++i) {
                after[static_cast<size_t>(i)] = each;
                int not_followed = static_cast<int>(words.size()) - i;
                // k is 0 when no blanks are left over, so extra must be tested before the modulo.
                if (extra > 0 && not_followed % k == 0) {
                    ++after[static_cast<size_t>(i)];
                    --extra;
                }
            }
        } else {
            for (int i = 0; i < gaps; ++i) after[static_cast<size_t>(i)] = 1;
        }
        int total = used;
        for (int i = 0; i < gaps; ++i) total += after[static_cast<size_t>(i)];
        int pos = op == BLK_ALIGN_RIGHT ? width - total : 0;
        for (size_t i = 0; i < words.size(); ++i) {
            // Attributes travel with their characters, which keeps colours and box bits on the
            // moved words.
            std::memcpy(&line_ch[static_cast<size_t>(pos)], ch + words[i].start, static_cast<size_t>(words[i].len));
            std::memcpy(&line_at[static_cast<size_t>(pos)], at + words[i].start, static_cast<size_t>(words[i].len));
            pos += words[i].len + after[i];
        }
        std::memcpy(ch, line_ch.data(), static_cast<size_t>(width));
        std::memcpy(at, line_at.data(), static_cast<size_t>(width));
    }
}

void recase_block(block_buffer& b, int op) {
    for (int r = 0; r < b.height; ++r) {
        uint8_t* ch = b.chars() + static_cast<size_t>(r) * b.width;
        const uint8_t* at = b.attrs() + static_cast<size_t>(r) * b.width;
        for (int c = 0; c < b.width; ++c) {
            if (at[c] & BOXCELL) continue;  // a box index, not a letter
            uint8_t& x = ch[c];
            bool lower = x >= 'a' && x <= 'z', upper = x >= 'A' && x <= 'Z';
            if (op == BLK_UPPER && lower) x = static_cast<uint8_t>(x - 32);
            else if (op == BLK_LOWER && upper) x = static_cast<uint8_t>(x + 32);
            else if (op == BLK_CAPS && lower && (c == 0 || ch[c - 1] == ' '))
                x = static_cast<uint8_t>(x - 32);
        }
    }
}

}  // namespace korva
