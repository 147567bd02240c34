// The character-printer page writer (textpage.h).
#include "print/textpage.h"

#include "print/page.h"
#include "print/prtcap.h"

namespace korva {

namespace {

// The sequences of each attribute bit, from bit 0 (P_ITALIC) to bit 14 (P_BOX).
struct attr_row {
    uint16_t bit;
    int on;
    int off;
};
// Each pitch row has CPI10 as its off sequence, so leaving a pitch returns the printer to 10
// characters an inch.
constexpr attr_row attr_table[] = {
    {P_ITALIC, ITALIC_ON, ITALIC_OFF},
    {P_BOLD, BOLD_ON, BOLD_OFF},
    {P_UNDER, UNDER_ON, UNDER_OFF},
    {P_LQ, LQ_ON, LQ_OFF},
    {P_PS, PS_ON, PS_OFF},
    {P_SUBSCRIPT, SUBSCRIPT_ON, SUBSCRIPT_OFF},
    {P_SUPERSCRIPT, SUPERSCRIPT_ON, SUPERSCRIPT_OFF},
    {P_DBL_WIDE, DBL_WIDE_ON, DBL_WIDE_OFF},
    {P_DBL_HIGH, DBL_HIGH_ON, DBL_HIGH_OFF},
    {P_CONDENSED, CONDENSED_ON, CONDENSED_OFF},
    {P_CPI5, CPI5, CPI10},
    {P_CPI10, CPI10, CPI10},
    {P_CPI12, CPI12, CPI10},
    {P_CPI16, CPI16, CPI10},
    {P_BOX, BOX_ON, BOX_OFF},
};

// The overstrike fall-backs: an attribute without its sequence, imitated by striking the cell
// twice when the printer can back up. Underline strikes '_' first, also under blanks.
struct strike_row {
    uint16_t bit;
    int sequence;
    bool underscore;
};
// The strikes come in this order before the cell's own character. An underlined bold 'A' without
// both sequences goes out as '_', backspace, 'A', backspace, 'A'.
constexpr strike_row strike_table[] = {
    {P_UNDER, UNDER_ON, true},
    {P_BOLD, BOLD_ON, false},
    {P_LQ, LQ_ON, false},
};

}  // namespace

// A capability the printer lacks sends nothing, so callers need not test for it.
void put_cap(int n) {
    if (!cap_has(n)) return;
    const std::string& b = cap_bytes(n);
    out_write(b.data(), b.size());
}

// Only bits that differ send a sequence: from bold to bold with underline just UNDER_ON goes out.
// The caller must keep the result as its new current value.
uint16_t set_attrs(uint16_t current, uint16_t wanted) {
    for (const auto& r : attr_table)
        if ((current ^ wanted) & r.bit) put_cap(wanted & r.bit ? r.on : r.off);
    return wanted;
}

// Columns count from 1, and 0 means a blank line. Attributes are not looked at, so underlined
// blanks at the end of a line are cut.
int trim_len(int row, int width) {
    int n = width;
    while (n > 0 && (pagebuf.ch(row, n) == 0 || pagebuf.ch(row, n) == ' ')) --n;
    return n;
}

void send_text_page() {
    uint16_t current = P_DUMMY;
    const bool refresh = cap_has(ATTR_REFRESH);
    for (int line = 1; line <= pagebuf.lines; ++line) {
        int n = trim_len(line, pagebuf.cols);
        for (int col = 1; col <= n; ++col) {
            uint8_t c = pagebuf.ch(line, col);
            uint16_t a = pagebuf.attr(line, col);
            current = set_attrs(current, a);
            for (const auto& s : strike_table) {
                // Without a backspace the attribute is dropped and the character is printed once.
                if (!(a & s.bit) || cap_has(s.sequence) || !cap_has(BS)) continue;
                if (!s.underscore && c == 0) continue;
                out_putc(s.underscore ? '_' : c);
                put_cap(BS);
            }
            out_putc(c ? c : ' ');
        }
        // Switches the attributes off before the line feed; the first cell of the next line sets
        // them again.
        if (refresh) current = set_attrs(current, P_DUMMY);
        // Sent for blank lines too, so the page keeps its full length.
        put_cap(LF);
    }
    if (!refresh) set_attrs(current, P_DUMMY);
}

}  // namespace korva
