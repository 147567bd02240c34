// The picture-mask engine: mask cells, what a position takes, and a value shown through its
// mask. Pure text work, except show_field, which writes into the current window.
#include "screen/picture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/envfile.h"
#include "foundation/strings.h"
#include "screen/field.h"
#include "screen/text.h"

namespace korva {

namespace {

// Parses a mask into typed cells and lays a value's characters over them, for display or for
// editing. The usual path is work_mask, which fits the mask to the value's length, then
// lay_out_mask, pic_prepare and pic_format; field_text runs all four. pic_prepare takes the sign
// off the value and keeps it in pic_state, so an editor that changes the value must call
// pic_finish to put it back. pic_accept stands apart and judges one typed key against one mask
// character. The last functions turn plain numbers into text without a mask.
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_printable(int c) { return c >= 32 && c <= 126; }
int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
int as_typed(int c) { return c; }

bool takes_word(int c, bool) { return is_letter(c) || is_digit(c) || c == '_'; }
bool takes_word_blank(int c, bool) { return takes_word(c, false) || c == ' '; }
bool takes_letter_blank(int c, bool) { return is_letter(c) || c == ' '; }
bool takes_letter(int c, bool) { return is_letter(c); }
bool takes_digit(int c, bool) { return is_digit(c); }
// has_point tells whether the value already holds a point, so a second one is refused.
bool takes_digit_point(int c, bool has_point) { return is_digit(c) || (c == '.' && !has_point); }
bool takes_nonblank(int c, bool) { return is_printable(c) && c != ' '; }
bool takes_point(int c, bool) { return c == '.'; }
bool takes_printable(int c, bool) { return is_printable(c); }
bool takes_any_text(int c, bool) { return c >= 32 && c <= 255 && c != 127; }

// One row serves every mask character in chars: takes decides on the typed key, cased gives the
// form to store.
struct take_rule {
    const char* chars;
    bool (*takes)(int c, bool has_point);
    int (*cased)(int c);
};

// What each position character takes when typed, and the case it stores.
const take_rule take_rules[] = {
    {"c", takes_word, to_lower},
    {"p", takes_word_blank, as_typed},
    {"P", takes_word_blank, upper_char},
    {"Q", takes_word_blank, to_lower},
    {"a", takes_letter_blank, as_typed},
    {"A", takes_letter_blank, upper_char},
    {"B", takes_letter_blank, to_lower},
    {"C", takes_letter, to_lower},
    {"8", takes_digit_point, as_typed},
    {"9$ZzYWTSNMHD", takes_digit, as_typed},
    {"!", takes_nonblank, as_typed},
    {".", takes_point, as_typed},
    {"V", takes_printable, to_lower},
    {"X", takes_printable, upper_char},
    {"I", takes_any_text, as_typed},
};

const char alpha_positions[] = "zxpcaZXVQPICBA98$@";
const char numeric_digits[] = "$89Zz";
const char date_positions[] = "YWTSNMHD";

// strchr also finds the terminating null, so a zero character is ruled out first.
bool in(const char* set, char c) { return c != 0 && std::strchr(set, c) != nullptr; }

// What a mask character is in its kind and literal mode.
cell_type classify(int kind, char ch, bool literal_mode) {
    if (kind == FK_NUMERIC) {
        // Signs and the point are tested before literal mode, so in a numeric mask "^" cannot turn
        // them into plain text.
        if (ch == '(' || ch == ')' || ch == '-') return cell_type::sign;
        if (ch == '.') return cell_type::point;
        if (!literal_mode && in(numeric_digits, ch)) return cell_type::position;
        return cell_type::literal;
    }
    if (literal_mode) return cell_type::literal;
    if (kind == FK_ALPHA) {
        if (ch == '!') return cell_type::hidden;
        return in(alpha_positions, ch) ? cell_type::position : cell_type::literal;
    }
    return in(date_positions, ch) ? cell_type::position : cell_type::literal;
}

// The character an unfilled position shows.
char fill_of(const pic_state& st, int kind, char mch) {
    if (kind == FK_NUMERIC) {
        // Zeros fill a "9" only for display; while editing, the cell stays blank to show that
        // nothing was typed.
        if (mch == '9') return st.display ? '0' : ' ';
        if (mch == '$') return '$';
        return ' ';
    }
    if (kind != FK_ALPHA && in(date_positions, mch)) return mch;
    return ' ';
}

// Adds one to the last digit position shown, carrying to the left. Returns false when the
// carry runs out of digit cells (the number no longer fits).
bool carry_last_digit(const mask_layout& lay, std::string& text) {
    // Rounding works on the shown text rather than the value: "1.99" becomes "2.00", and " 99"
    // becomes "100" by turning the leading fill into a 1.
    int k = -1;
    for (int i = static_cast<int>(lay.cells.size()) - 1; i >= 0 && k < 0; --i)
        if (lay.cells[i].type == cell_type::position) k = i;
    if (k < 0) return false;
    for (; k >= 0; --k) {
        const mask_cell& c = lay.cells[k];
        // The carry passes over the point and commas; a sign or another literal ends the number
        // and makes it fail.
        if (c.type == cell_type::point || (c.type == cell_type::literal && c.ch == ',')) continue;
        if (c.type != cell_type::position) return false;
        char& t = text[k];
        // An "8" cell can hold the point itself, which the carry skips too.
        if (t == '.') continue;
        if (t >= '0' && t <= '8') {
            ++t;
            return true;
        }
        if (t == '9') {
            t = '0';
            continue;
        }
        if (t == ' ' || t == '$') {
            t = '1';
            // A comma that showed as fill now stands between digits.
            for (size_t j = k + 1; j < lay.cells.size(); ++j)
                if (lay.cells[j].type == cell_type::literal && lay.cells[j].ch == ',') text[j] = ',';
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace

// Returns the character to store, possibly with its case changed, or -1 when the position refuses
// the key. Codes above 255 are named keys and are always refused. Mask characters without a rule,
// such as "x", take printable ASCII as typed.
int pic_accept(char mch, int key, bool has_point) {
    if (key < 1 || key > 255) return -1;
    for (const take_rule& r : take_rules)
        if (in(r.chars, mch)) return r.takes(key, has_point) ? r.cased(key) : -1;
    return is_printable(key) ? key : -1;
}

// Gives each mask character one cell, except "^", which only switches literal mode and takes no
// room on screen. For a numeric "ZZ9.99" ints holds cells 0-2, point is 3 and decs holds 4 and 5;
// inputs lists all six.
mask_layout lay_out_mask(const std::string& mask, int kind) {
    mask_layout lay;
    bool literal_mode = false;
    bool after_point = false;
    for (char ch : mask) {
        if (ch == '^') {
            literal_mode = !literal_mode;
            continue;
        }
        cell_type t = classify(kind, ch, literal_mode);
        if (t == cell_type::point && after_point) t = cell_type::literal;  // only the first "." splits
        int cell = static_cast<int>(lay.cells.size());
        // after_point is still false for the point itself, so only cells behind it count as
        // decimals.
        lay.cells.push_back({ch, t, after_point});
        if (t == cell_type::point) {
            lay.point = cell;
            after_point = true;
        }
        if (t == cell_type::position || t == cell_type::hidden || t == cell_type::point)
            lay.inputs.push_back(cell);
        if (t == cell_type::position && kind == FK_NUMERIC) {
            (after_point ? lay.decs : lay.ints).push_back(cell);
            if (ch == '8') lay.has8 = true;
        }
    }
    return lay;
}

// Makes an alpha mask offer exactly maxlen value positions; other kinds, or a negative maxlen,
// keep their mask. An empty mask becomes maxlen times "x". With maxlen 3, "999-9999" is cut to
// "999-"; with maxlen 4, "A9" grows to "A999".
std::string work_mask(const char* mask, int kind, int maxlen) {
    std::string m = mask ? mask : "";
    if (kind != FK_ALPHA || maxlen < 0) return m;
    if (m.empty()) return std::string(maxlen, 'x');
    // Cut after the maxlen-th value position.
    int positions = 0;
    bool literal_mode = false;
    char last_position = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        char ch = m[i];
        if (ch == '^') {
            literal_mode = !literal_mode;
            continue;
        }
        cell_type t = classify(kind, ch, literal_mode);
        if (t == cell_type::position || t == cell_type::hidden) {
            // The cut falls before the first surplus position, so literals behind the last kept
            // one stay.
            if (positions == maxlen) return m.substr(0, i);
            ++positions;
            last_position = ch;
        }
    }
    if (positions < maxlen) {
        // An open literal section must be closed, or the appended characters would be text and not
        // positions.
        if (literal_mode) m += '^';
        m.append(maxlen - positions, last_position ? last_position : 'x');
    }
    return m;
}

// One character outside this set, a "^" included, rules out right-to-left entry.
bool rtl_mask(const std::string& mask) {
    if (mask.empty()) return false;
    for (char ch : mask)
        if (!in("9Zz8$,.-()", ch)) return false;
    return true;
}

bool mask_has_sign(const char* mask) {
    if (!mask) return false;
    // A leading "&" is skipped, so the sign may stand right behind it.
    const char* m = mask[0] == '&' ? mask + 1 : mask;
    size_t n = std::strlen(m);
    if (n == 0) return false;
    return m[0] == '-' || m[0] == '(' || m[n - 1] == '-';
}

// Strips the value in place to what pic_format expects. A numeric " -12 " becomes "12" with
// negative set, and anything after an inner blank is cut.
pic_state pic_prepare(const std::string& mask, int kind, std::string& value, bool display) {
    pic_state st;
    st.numeric = kind == FK_NUMERIC;
    st.display = display;
    st.rtl = st.numeric && field_option != 0 && rtl_mask(mask);
    size_t nul = value.find('\0');
    if (nul != std::string::npos) value.resize(nul);
    if (!st.numeric) return st;
    // Leading blanks go first, so that a number stored right-aligned keeps its digits.
    size_t first = value.find_first_not_of(' ');
    value.erase(0, first == std::string::npos ? value.size() : first);
    if (!value.empty() && value[0] == '-') {
        st.negative = true;
        value.erase(0, 1);
    }
    size_t blank = value.find(' ');
    if (blank != std::string::npos) value.resize(blank);
    // Right-to-left entry counts real digits, so leading zeros go: "007" becomes "7", "0.50"
    // becomes ".50" and "0" becomes empty.
    if (st.rtl) {
        size_t nz = value.find_first_not_of('0');
        value.erase(0, nz == std::string::npos ? value.size() : nz);
    }
    return st;
}

void pic_finish(const pic_state& st, std::string& value) {
    if (st.numeric && st.negative) value.insert(value.begin(), '-');
}

// Walks the cells from left to right with vi as the next value character. cellmap, when given,
// receives the cell of each value character, or -1 for one that is not shown. Displaying "12.5"
// through "ZZZ9.99" has four integer cells and two digits, so two fills come first and the result
// is "  12.50".
std::string pic_format(const pic_state& st, const mask_layout& lay, int kind,
                       const std::string& value, std::vector<int>* cellmap) {
    const bool numeric = kind == FK_NUMERIC;
    const int len = static_cast<int>(value.size());
    std::string text(lay.cells.size(), ' ');
    if (cellmap) cellmap->assign(len, -1);
    int vi = 0;
    // Integer cells still to be filled. While lead_on is false digits go in from the left and the
    // fill comes after them: editing "12.5" with four integer cells gives "12  .5".
    int lead = 0;
    bool lead_on = false;
    bool question = false;
    const size_t vpoint = value.find('.');

    if (numeric) {
        const int positions = static_cast<int>(lay.ints.size());
        int digits;
        // An "8" cell takes the point as a character, so the whole value counts as digits.
        if (lay.has8) digits = len;
        else if (vpoint != std::string::npos) digits = static_cast<int>(vpoint);
        else if (st.display || st.rtl) digits = len;
        else digits = 0;
        if (field_option != 0 || digits != 0) lead = positions - digits;
        else lead = (len > 0 && value[0] == '.') ? positions : 0;
        lead_on = st.display || st.rtl;
        if (lead < 0) {
            // More integer digits than positions: the low ones show, the first cell says so.
            if (lead_on) {
                // Showing "12345" in three cells gives lead = -2, so vi starts at 2; "345" is laid
                // out and ends as "?45".
                vi = -lead;
                question = true;
            }
            lead = 0;
        }
    }

    for (size_t k = 0; k < lay.cells.size(); ++k) {
        const mask_cell& c = lay.cells[k];
        char& out = text[k];
        switch (c.type) {
        case cell_type::literal:
            out = c.ch;
            // A comma with no digit before it takes on the fill to its left, so 12 in "Z,ZZ9"
            // shows as "   12".
            if (numeric && c.ch == ',' && k > 0 && (text[k - 1] == ' ' || text[k - 1] == '$'))
                out = text[k - 1];
            break;
        case cell_type::hidden:
            if (vi < len) {
                if (cellmap) (*cellmap)[vi] = static_cast<int>(k);
                ++vi;
                out = '*';
            }
            break;
        case cell_type::sign:
            // Both brackets of a mask follow the same flag, so they appear together or not at all.
            out = st.negative ? c.ch : ' ';
            break;
        case cell_type::point:
            out = '.';
            if (vi < len && value[vi] != '.') {
                // The integer part does not fit: skip to the decimals.
                question = true;
                while (vi < len && value[vi] != '.') ++vi;
            }
            if (vi < len) {
                if (cellmap) (*cellmap)[vi] = static_cast<int>(k);
                ++vi;
            }
            break;
        case cell_type::position: {
            const bool int_pos = numeric && !c.decimal;
            // An integer cell must not consume the point; it shows fill and leaves the point for
            // its own cell.
            const bool at_point = int_pos && !lay.has8 && vi < len && value[vi] == '.';
            if (int_pos && !lead_on && (vi >= len || at_point)) lead_on = true;
            if (int_pos && lead_on && lead > 0) {
                --lead;
                out = fill_of(st, kind, c.ch);
            } else if (vi >= len || at_point) {
                out = fill_of(st, kind, c.ch);
            } else {
                if (cellmap) (*cellmap)[vi] = static_cast<int>(k);
                out = value[vi++];
            }
            break;
        }
        }
    }

    // Characters left over decide the rounding, by the first dropped digit alone. "1.996" in
    // "9.99" leaves the 6, and "1.99" becomes "2.00". "12.7" in "ZZ9", which has no point cell,
    // looks behind the point and gives " 13".
    if (numeric && !question && vi < len) {
        const bool in_decimals = vpoint != std::string::npos && static_cast<int>(vpoint) < vi;
        char next = 0;
        if (is_digit(value[vi]) && (in_decimals || lay.has8)) next = value[vi];
        else if (value[vi] == '.' && vi + 1 < len) next = value[vi + 1];
        else if (is_digit(value[vi])) question = true;  // integer digits left over
        if (next >= '5' && next <= '9' && !carry_last_digit(lay, text)) question = true;
    }
    // The mark overwrites the first cell, so a number that does not fit cannot be read as a
    // smaller one.
    if (question && !text.empty()) text[0] = '?';
    return text;
}

int field_width(const inpfld* f) {
    if (!f) return 0;
    return static_cast<int>(lay_out_mask(work_mask(f->mask, f->kind, f->maxlen), f->kind).cells.size());
}

// Returns a static buffer that the next call overwrites, so a caller must copy text it wants to
// keep. A missing field or value, or a maxlen of 0 or less, gives an empty string.
const char* field_text(const inpfld* f) {
    static char text[256];
    text[0] = '\0';
    if (!f || f->maxlen <= 0 || !f->value) return text;
    std::string mask = work_mask(f->mask, f->kind, f->maxlen);
    mask_layout lay = lay_out_mask(mask, f->kind);
    if (lay.cells.empty()) return text;
    // The caller's value is read, never normalised in place: showing a value does not change it.
    std::string value(f->value, strnlen(f->value, f->maxlen));
    pic_state st = pic_prepare(mask, f->kind, value, true);
    std::string shown = pic_format(st, lay, f->kind, value);
    copy_max(text, shown.c_str(), sizeof text - 1);
    return text;
}

void show_field(const inpfld* f, int colour) {
    if (!f || f->maxlen <= 0) return;
    int width = field_width(f);
    if (width == 0) return;
    putpad_w(f->row, f->col, colour, width, field_text(f));
}

// Counts only "z", "Z" and "9" behind the first point, so "ZZ9.99" gives 2 and a mask without a
// point gives 0.
int mask_decimals(const char* mask) {
    if (!mask) return 0;
    const char* p = std::strchr(mask, '.');
    if (!p) return 0;
    int n = 0;
    for (++p; *p; ++p)
        if (*p == 'z' || *p == 'Z' || *p == '9') ++n;
    return n;
}

// Writes at most width characters and a null, so dest needs width + 1 bytes. decimals is an upper
// limit, since trailing zeros are dropped. NaN and values beyond 1e40 either way fill the field
// with "<", nonzero values closer to zero than 1e-20 with ">".
char* double_text(char* dest, double value, int width, int decimals) {
    if (width <= 0) {
        dest[0] = '\0';
        return dest;
    }
    auto fill = [&](char c) {
        std::memset(dest, c, width);
        dest[width] = '\0';
        return dest;
    };
    if (std::isnan(value) || value < -1e40 || value > 1e40) return fill('<');
    if (value != 0 && value > -1e-20 && value < 1e-20) return fill('>');
    std::string s;
    if (value == 0) {
        s = "0";
    } else {
        // The range check above limits the text to 41 integer digits, a sign, a point and 20
        // decimals, which fits the buffer.
        char buf[128];
        std::snprintf(buf, sizeof buf, "%70.20lf", value);
        s = buf;
        s.erase(0, s.find_first_not_of(' '));
        const size_t point = s.find('.');
        if (decimals < 0) decimals = 0;
        // Only 20 decimals are printed above, so no more can be kept.
        if (decimals > 20) decimals = 20;
        const size_t keep = decimals == 0 ? point : point + 1 + decimals;
        // With no decimals kept, keep stands on the point, and the digit behind it decides.
        const bool round_up = keep < s.size() && s[keep == point ? point + 1 : keep] >= '5';
        s.resize(keep);
        if (round_up) {
            int i = static_cast<int>(s.size()) - 1;
            for (; i >= 0; --i) {
                if (s[i] == '.') continue;
                if (s[i] == '-') break;
                if (s[i] < '9') {
                    ++s[i];
                    break;
                }
                s[i] = '0';
            }
            // All digits were 9 and are now 0, so a 1 goes in front, behind any minus: 9.996 with
            // two decimals turns to "0.00", then "10.00", and ends as "10".
            if (i < 0 || s[i] == '-') s.insert(s.begin() + (i < 0 ? 0 : i + 1), '1');
        }
        if (s.find('.') != std::string::npos) {
            // Trailing zeros are decimals only after the point: 100 stays 100.
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        // A small negative such as -0.001 with two decimals has lost all its digits by now and
        // must not keep its sign.
        if (s == "-0") s = "0";
    }
    if (static_cast<int>(s.size()) > width) {
        // The right end is kept and its first character replaced: "12345" in width 3 gives "?45".
        s.erase(0, s.size() - width);
        s[0] = '?';
    }
    std::memcpy(dest, s.c_str(), s.size() + 1);
    return dest;
}

// A negative width counts as 0. Unlike double_text, this puts no "?" in a number wider than the
// field.
char* long_text(char* dest, long value, int width) {
    if (width < 0) width = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", value);
    copy_max(dest, buf, width);
    return dest;
}

char* int_text(char* dest, int value, int width) { return long_text(dest, value, width); }

}  // namespace korva
