// The print page: drawing at the page edges, the box characters of each box style, and the
// character-printer output of a page, read back byte for byte from the device "File".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "print/textpage.h"
#include "support/tempdir.h"

namespace korva {
namespace {

// A page on the device "File" in a fresh folder, with the default capabilities.
class PageTest : public ::testing::Test {
protected:
    // captab and boxstyle are globals that outlive a test, so both are reset before and after each
    // one. The fresh folder has to be the current directory before open_dev runs, because sent()
    // looks for the output there.
    void SetUp() override {
        cwd_.enter(dir_.path());
        cap_defaults(captab);
        boxstyle = 0;
    }
    void TearDown() override {
        // Tests that only look at pagebuf leave the device open, while sent() has already closed
        // it; the check keeps close_page from running without a device.
        if (out_stream) close_page();
        cap_defaults(captab);
        boxstyle = 0;
    }
    // Has to return void, because a failing ASSERT_EQ leaves the function with a bare return.
    void open(int lines, int cols) {
        ASSERT_EQ(open_dev("File", ""), 1);
        open_page(lines, cols);
    }
    // What the device got, once the page is closed.
    std::string sent() {
        // Closing comes before the read, so that output still held in the stream's buffer is in
        // the file.
        EXPECT_EQ(close_page(), 0);
        return test::read_bytes(dir_ / "file");
    }
    // Cells count from 1. A cell that nothing was drawn in holds 0 and shows as '.', which keeps
    // it apart from a drawn blank.
    std::string row(int r) {
        std::string s;
        for (int c = 1; c <= pagebuf.cols; ++c) s += pagebuf.ch(r, c) ? char(pagebuf.ch(r, c)) : '.';
        return s;
    }
    test::temp_dir dir_{"page"};
    test::cwd_guard cwd_;
};

// The first four cells lie one step past the top, left, bottom and right edge of the 4 by 6 page;
// (4, 6) is the last cell that still counts.
TEST_F(PageTest, CellsOutsideThePageAreSkipped) {
    open(4, 6);
    putc_p(0, 1, P_BOLD, 'a');
    putc_p(1, 0, P_BOLD, 'b');
    putc_p(5, 1, P_BOLD, 'c');
    putc_p(1, 7, P_BOLD, 'd');
    putc_p(4, 6, P_BOLD, 'z');
    // The run covers columns -2 to 17 and only 1 to 6 are on the page, so the row gets six dashes.
    hrun_p(2, -2, P_NORMAL, 20, '-');
    EXPECT_EQ(row(1), "......");
    EXPECT_EQ(row(2), "------");
    EXPECT_EQ(row(4), ".....z");
    EXPECT_EQ(pagebuf.attr(4, 6), P_BOLD);
}

TEST_F(PageTest, BoxesOfTwoRowsOrColumnsHaveNoSides) {
    open(6, 8);
    // The last two arguments are height and width. With a height of 2 both rows are corner rows,
    // and no row of sides comes between them.
    box_p(1, 1, P_BOLD, 2, 5);
    // A width of 2 leaves no room for a horizontal part: columns 2 and 3 hold the corners and, in
    // row 5, the two sides.
    box_p(4, 2, P_NORMAL, 3, 2);
    EXPECT_EQ(row(1), "+---+...");
    EXPECT_EQ(row(2), "+---+...");
    EXPECT_EQ(row(4), ".++.....");
    EXPECT_EQ(row(5), ".||.....");
    EXPECT_EQ(row(6), ".++.....");
    // box_p adds P_BOX to the caller's attribute.
    EXPECT_EQ(pagebuf.attr(1, 1), P_BOLD | P_BOX);
    EXPECT_EQ(pagebuf.attr(5, 2), P_BOX);
}

struct style_case {
    const char* what;
    int16_t style;
    bool printer_set;  // the printer has box set 1 and a solid block
    std::string rows;  // a 3x3 box, then an hbar of 3
};

class BoxStyle : public PageTest, public ::testing::WithParamInterface<style_case> {};

TEST_P(BoxStyle, ChoosesTheCharacters) {
    if (GetParam().printer_set) {
        const char* set1 = "\xb3\xc4\xda\xbf\xc0\xd9\xc2\xc1\xc3\xb4\xc5";
        // Byte p goes to key BOX1_VERT + p, so set1 has to keep the order of the box parts,
        // vertical and horizontal first.
        for (int p = 0; p < PART_PARTS; ++p) captab[BOX1_VERT + p] = {true, std::string(1, set1[p])};
        captab[SOLID_BLOCK] = {true, "\xdb"};
    }
    // Styles count from 0: 0 draws with box set 1 and 1 with set 2, while 4 is plain ASCII, 5 the
    // solid block and 6 blanks.
    boxstyle = GetParam().style;
    open(4, 3);
    box_p(1, 1, P_NORMAL, 3, 3);
    hbar_p(4, 1, P_NORMAL, 3);
    // The fifth of the twelve characters is the inside of the box, which stays undrawn even when
    // the box itself is made of blanks.
    EXPECT_EQ(row(1) + row(2) + row(3) + row(4), GetParam().rows);
}

// A part without a capability falls back to +, - or |, and a missing solid block to #. The ascii
// and blank cases load the printer's set as well, to show that these styles ignore it.
INSTANTIATE_TEST_SUITE_P(
    Styles, BoxStyle,
    ::testing::Values(style_case{"printer_set_1", 0, true, "\xda\xc4\xbf\xb3.\xb3\xc0\xc4\xd9\xc3\xc4\xb4"},
                      style_case{"missing_parts_fall_back", 0, false, "+-+|.|+-++-+"},
                      style_case{"set_2_missing", 1, true, "+-+|.|+-++-+"},
                      style_case{"ascii", 4, true, "+-+|.|+-++-+"},
                      style_case{"solid", 5, true, "\xdb\xdb\xdb\xdb.\xdb\xdb\xdb\xdb\xdb\xdb\xdb"},
                      style_case{"solid_without_block", 5, false, "###\x23.#####\x23#"},
                      style_case{"blank", 6, true, "    .       "}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PageTest, FormattedTextsPadCentreAndCut) {
    open(4, 20);
    EXPECT_EQ(printpad_p(1, 1, P_BOLD, 4, "%s", "abcdef"), 4);
    EXPECT_EQ(printpad_p(2, 1, P_BOLD, 5, "%d", 42), 5);
    // Three characters in a width of 10 leave 7 over: 3 go to the left and 4 to the right. Unlike
    // printpad_p, the centring leaves those cells undrawn.
    EXPECT_EQ(printc_p(3, 1, P_NORMAL, 10, "%s", "abc"), 10);
    // The result is the full length of 19, although only the 6 cells from column 15 to 20 take a
    // character.
    EXPECT_EQ(print_p(4, 15, P_NORMAL, "%s", "longer than the row"), 19);
    EXPECT_EQ(row(1), "abcd................");
    EXPECT_EQ(row(2), "42   ...............");
    EXPECT_EQ(pagebuf.attr(2, 2), P_BOLD);
    EXPECT_EQ(pagebuf.attr(2, 3), P_NORMAL) << "the padding of printpad_p is plain";
    EXPECT_EQ(row(3), "...abc..............");
    EXPECT_EQ(row(4), "..............longer");
    EXPECT_EQ(putpad_p(1, 10, P_UNDER, 3, "x"), 3);
    EXPECT_EQ(pagebuf.attr(1, 12), P_UNDER) << "the padding of putpad_p keeps the attribute";
}

// The bar is character 251, so a cut anywhere earlier in the text would lose it.
TEST_F(PageTest, LongFormattedTextIsNotCutBeforeThePageEdge) {
    open(1, 255);
    std::string text(250, 'x');
    EXPECT_EQ(print_p(1, 1, P_NORMAL, "%s|", text.c_str()), 251);
    EXPECT_EQ(pagebuf.ch(1, 251), '|');
}

// One page of the character-printer writer: the printer's capabilities, what is drawn, and the
// bytes that reach the device.
struct output_case {
    const char* what;
    // May be null, which keeps the defaults from SetUp; draw is called without a check and must be
    // set.
    std::function<void()> caps;
    int lines;
    std::function<void()> draw;
    std::string bytes;
};

class TextPage : public PageTest, public ::testing::WithParamInterface<output_case> {};

// The capabilities are in place before the device is opened and anything is drawn.
TEST_P(TextPage, SendsTheLines) {
    if (GetParam().caps) GetParam().caps();
    open(GetParam().lines, 10);
    GetParam().draw();
    send_page();
    EXPECT_EQ(sent(), GetParam().bytes);
}

void set(int key, const std::string& bytes) { captab[key] = {true, bytes}; }
// The markers are plain text, so the place of each switch can be read straight from the expected
// bytes.
void under_caps() {
    set(UNDER_ON, "<U>");
    set(UNDER_OFF, "<u>");
}
void bold_caps() {
    set(BOLD_ON, "<B>");
    set(BOLD_OFF, "<b>");
}

// Without an on sequence but with BS, bold strikes the character twice and underline puts _ and BS
// before it, so both together give _ BS X BS X. Once BOLD_ON exists, overstriking stops.
// Attributes stay on past the line end and are switched off after the last line, unless
// ATTR_REFRESH closes and reopens them on each line. Only attributes with an off sequence send
// one, hence the single <b> in bits_in_ascending_order.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPage,
    ::testing::Values(
        output_case{"empty_page", nullptr, 3, [] {}, "\r\n\r\n\r\n"},
        output_case{"defaults_send_no_sequences", nullptr, 1,
                    [] { puts_p(1, 1, P_BOLD | P_UNDER, "AB"); }, "AB\r\n"},
        output_case{"bold_overstrike", [] { set(BS, "\b"); }, 1, [] { putc_p(1, 1, P_BOLD, 'X'); },
                    "X\bX\r\n"},
        output_case{"bold_and_underline_overstrike", [] { set(BS, "\b"); }, 1,
                    [] { putc_p(1, 1, P_BOLD | P_UNDER, 'X'); }, "_\bX\bX\r\n"},
        output_case{"letter_quality_overstrike", [] { set(BS, "\b"); }, 1,
                    [] { putc_p(1, 1, P_LQ, 'Q'); }, "Q\bQ\r\n"},
        output_case{"underlined_blank_is_struck_too", [] { set(BS, "\b"); }, 1,
                    [] { puts_p(1, 1, P_UNDER, "a b"); }, "_\ba_\b _\bb\r\n"},
        output_case{"no_overstrike_with_sequence", [] { set(BS, "\b"); bold_caps(); }, 1,
                    [] { putc_p(1, 1, P_BOLD, 'X'); }, "<B>X\r\n<b>"},
        output_case{"underline_switched_off_at_next_cell", under_caps, 1,
                    [] { puts_p(1, 1, P_UNDER, "ab"); putc_p(1, 3, P_NORMAL, 'c'); }, "<U>ab<u>c\r\n"},
        output_case{"attribute_stays_on_across_lines", under_caps, 2,
                    [] { puts_p(1, 1, P_UNDER, "ab"); puts_p(2, 1, P_UNDER, "cd"); },
                    "<U>ab\r\ncd\r\n<u>"},
        output_case{"attr_refresh_each_line", [] { under_caps(); set(ATTR_REFRESH, "\x01"); }, 2,
                    [] { puts_p(1, 1, P_UNDER, "ab"); puts_p(2, 1, P_UNDER, "cd"); },
                    "<U>ab<u>\r\n<U>cd<u>\r\n"},
        output_case{"bold_blank_between_bold_words", bold_caps, 1,
                    [] { puts_p(1, 1, P_BOLD, "a b"); }, "<B>a b\r\n<b>"},
        output_case{"trailing_underlined_blanks_dropped", under_caps, 1,
                    [] { puts_p(1, 1, P_NORMAL, "ab"); puts_p(1, 3, P_UNDER, "   "); }, "ab\r\n"},
        output_case{"empty_cell_is_a_blank", nullptr, 1,
                    [] { putc_p(1, 1, 0, 'a'); putc_p(1, 3, 0, 'c'); }, "a c\r\n"},
        output_case{"pitch_change_sends_cpi10_first",
                    [] { set(CPI10, "<10>"); set(CPI12, "<12>"); set(CPI16, "<16>"); }, 1,
                    [] { putc_p(1, 1, P_CPI12, 'a'); putc_p(1, 2, P_CPI16, 'b'); },
                    "<12>a<10><16>b\r\n<10>"},
        output_case{"bits_in_ascending_order",
                    [] { set(ITALIC_ON, "<I>"); bold_caps(); set(BOX_ON, "<X>"); }, 1,
                    [] { putc_p(1, 1, P_BOX | P_BOLD | P_ITALIC, 'a'); }, "<I><B><X>a\r\n<b>"},
        output_case{"capability_with_nul_bytes", [] { set(BOLD_ON, std::string("\0\x01", 2)); }, 1,
                    [] { putc_p(1, 1, P_BOLD, 'a'); }, std::string("\0\x01" "a\r\n", 5)},
        output_case{"line_end_capability", [] { set(LF, "\f"); }, 2, [] { putc_p(1, 1, 0, 'a'); },
                    "a\f\f"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PageTest, TrimLenCountsToTheLastVisibleCell) {
    open(2, 10);
    puts_p(1, 1, P_NORMAL, "ab  c   ");
    // The blanks between b and c count, the three after c do not.
    EXPECT_EQ(trim_len(1, 10), 5);
    EXPECT_EQ(trim_len(2, 10), 0);
}

// From the top bit down the byte holds 3 bits of rate, 2 of parity, 1 for the stop bits and 2 for
// the data bits. 9600E72 is 111 11 1 10, or 0xFE, and 300o82 is 010 01 1 11, or 0x4F.
TEST_F(PageTest, SerialSettingsBecomeTheBiosByte) {
    EXPECT_EQ(serial_code("9600E72"), 0xFE);
    EXPECT_EQ(serial_code(""), 0xE3) << "empty: 9600 baud, no parity, 8 data bits, 1 stop bit";
    EXPECT_EQ(serial_code("1200"), 0x80) << "missing characters count as absent";
    EXPECT_EQ(serial_code("19200N81"), 0x03) << "an unknown rate is 110 baud";
    EXPECT_EQ(serial_code("300o82"), 0x4F);
}

TEST_F(PageTest, DeviceThatCannotBeOpenedFails) {
    EXPECT_EQ(open_dev("no/such/dir/File", ""), 0);
    // TearDown relies on this null to skip close_page.
    EXPECT_EQ(out_stream, nullptr);
}

TEST_F(PageTest, AlignmentPageByteForByte) {
    open(66, 80);
    align_page(66, 80);
    // 1 + 36 + 5 + 37 + 1 makes 80 columns. The corners and dashes are ASCII because the default
    // capabilities hold no box characters.
    std::string rule_tof = "+" + std::string(36, '-') + " TOF " + std::string(37, '-') + "+";
    std::string rule_bof = "+" + std::string(36, '-') + " BOF " + std::string(37, '-') + "+";
    std::string tens, units;
    for (int c = 1; c <= 80; ++c) {
        // The tens digit starts at column 10, and column 80 reads 8 over 0.
        tens += c < 10 ? ' ' : char('0' + c / 10 % 10);
        units += char('0' + c % 10);
    }
    std::string expected = rule_tof + "\r\n\r\n\r\n" + tens + "\r\n" + units + "\r\n";
    for (int line = 6; line <= 65; ++line) expected += "\r\n";
    expected += rule_bof + "\r\n";
    EXPECT_EQ(sent(), expected);
}

}  // namespace
}  // namespace korva
