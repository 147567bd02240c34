// Text output and the one-line input, read back from the window's cells.
#include <gtest/gtest.h>

#include "screen/frames.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

class TextTest : public ScreenTest {
protected:
    // The base set-up must come first, since it installs the memory backend that the windows draw
    // on. Later positions count from this window of 5 rows and 20 columns.
    void SetUp() override {
        ScreenTest::SetUp();
        windows();
        creat_w(3, 3, 5, 20);
    }
    // Reads the cells of the current window rather than the screen, so no refresh_w is needed
    // before a check.
    std::string row_text(int r, int c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(cell_w(cur_w, r, c + i)[0]);
        return s;
    }
    // Gives the stored colour index together with flag bits such as A_FRAME, not the screen
    // attribute.
    uint8_t colour(int r, int c) { return cell_w(cur_w, r, c)[1]; }
};

TEST_F(TextTest, RunsOfNothingWriteNothing) {
    hrun_w(1, 1, 3, 0, 'x');
    hrun_w(1, 1, 3, -4, 'x');
    EXPECT_EQ(row_text(1, 1, 2), "  ");
    EXPECT_EQ(colour(1, 1), 1);
}

TEST_F(TextTest, DoubleFrameAndStyleRestored) {
    frame_style = 5;
    frame_w(3, 2);
    EXPECT_EQ(frame_style, 5);
    auto is = [&](int r, int c, int k) {
        // The cell holds a part number, style times FRAME_PARTS plus the part, and not a
        // character.
        EXPECT_EQ(cell_w(cur_w, r, c)[0], 3 * FRAME_PARTS + k) << r << "," << c;
        EXPECT_EQ(colour(r, c), 2 | A_FRAME);
    };
    is(1, 1, BOX_TOP_LFT);
    is(1, 20, BOX_TOP_RT);
    is(5, 1, BOX_BOT_LFT);
    is(5, 20, BOX_BOT_RT);
    for (int c = 2; c < 20; ++c) is(1, c, BOX_HORIZ), is(5, c, BOX_HORIZ);
    for (int r = 2; r < 5; ++r) is(r, 1, BOX_VERT), is(r, 20, BOX_VERT);
    EXPECT_EQ(row_text(2, 2, 18), std::string(18, ' '));
}

TEST_F(TextTest, BoxesTooSmallToDraw) {
    creat_w(10, 10, 1, 10);
    // One row cannot hold both a top and a bottom edge, so nothing is drawn.
    box_w(1, 1, 2, 1, 10);
    EXPECT_EQ(row_text(1, 1, 10), std::string(10, ' '));
    creat_w(10, 10, 3, 10);
    box_w(1, 1, 2, 3, 2);
    // The set-up leaves frame_style at 0, so the part number has no style offset.
    EXPECT_EQ(cell_w(cur_w, 1, 1)[0], BOX_TOP_LFT);
    EXPECT_EQ(cell_w(cur_w, 1, 2)[0], BOX_TOP_RT);
    EXPECT_EQ(cell_w(cur_w, 1, 3)[0], ' ');
}

TEST_F(TextTest, PaddedCentredAndCutTexts) {
    // Returns the length of the text, 2, whereas putpad_w and printc_w below return the width.
    EXPECT_EQ(printpad_w(1, 1, 3, 5, "%s", "ab"), 2);
    EXPECT_EQ(row_text(1, 1, 6), "ab    ");
    EXPECT_EQ(colour(1, 2), 3);
    EXPECT_EQ(colour(1, 3), 1) << "printpad_w pads in colour index 1";

    EXPECT_EQ(putpad_w(2, 1, 3, 5, "ab"), 5);
    EXPECT_EQ(colour(2, 5), 3) << "putpad_w pads in its own colour";

    // Seven cells are spare, and 7 / 2 gives 3 blanks on the left.
    EXPECT_EQ(printc_w(3, 1, 2, 10, "%s", "abc"), 10);
    EXPECT_EQ(row_text(3, 1, 7), "   abc ");
    printc_w(4, 2, 2, 3, "%s", "longer");
    EXPECT_EQ(row_text(4, 1, 8), " longer ") << "a text wider than the width starts at col";

    EXPECT_EQ(putn_w(5, 1, 1, 3, "abcdef"), 3);
    EXPECT_EQ(putn_w(5, 5, 1, 9, "xy"), 2);
    EXPECT_EQ(row_text(5, 1, 7), "abc xy ");
}

TEST_F(TextTest, FormattedTextIsWrittenAsItIs) {
    // The %d that arrives through %s is not formatted again.
    EXPECT_EQ(print_w(1, 1, 1, "%s|%d", "50%d", 7), 6);
    EXPECT_EQ(row_text(1, 1, 6), "50%d|7");
    EXPECT_EQ(puts_w(2, 1, 1, "%s\x01"), 3);
    EXPECT_EQ(row_text(2, 1, 3), "%s\x01");
}

TEST_F(TextTest, LongFormattedTextIsCutToTheBuffer) {
    creat_w(1, 1, 1, 200);
    std::string big(300, 'x');
    // One less than the buffer, which leaves room for the terminating null.
    EXPECT_EQ(print_w(1, 1, 1, "%s", big.c_str()), TEXT_BUF - 1);
}

struct line_case {
    const char* name;
    const char* initial;
    // Scan code in the high byte, character in the low one: 0x1C0D is Enter, 0x0E08 Backspace,
    // 0x011B Escape and 0x4B00 the left arrow.
    std::vector<uint16_t> keys;  // BIOS pairs
    const char* result;
};

// TextTest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class GetLine : public TextTest, public ::testing::WithParamInterface<line_case> {};

TEST_P(GetLine, EditsAndReturns) {
    const line_case& t = GetParam();
    // The keys are queued first because getline_w reads them while it runs. Starting at column 15
    // of 20, it has room for five characters.
    for (uint16_t k : t.keys) mem_push_key(k);
    EXPECT_STREQ(getline_w(2, 15, t.initial), t.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetLine,
    ::testing::Values(
        line_case{"typed_with_backspace", nullptr, {'a', 'b', 0x0E08, 'c', 0x1C0D}, "ac"},
        line_case{"escape_empties", "keep", {'x', 0x011B}, ""},
        line_case{"initial_cut_to_room", "abcdefgh", {0x1C0D}, "abcde"},
        line_case{"full_line_takes_no_more", "abcde", {'z', 0x1C0D}, "abcde"},
        line_case{"control_keys_ignored", "", {0x4B00, 0x0009, 'q', 0x1C0D}, "q"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::test
