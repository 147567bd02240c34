// Start-up screen, attribute sets, cursor shapes and the screen writer.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/frames.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

// The expected attributes differ between the two modes, while the text and the layout are checked
// alike for both.
struct mode_case {
    const char* name;
    int mode;
    uint8_t title, plain, bar, key;  // attributes of colour indexes 2, 1, 5 and 2
};

class StartupScreen : public ScreenTest, public ::testing::WithParamInterface<mode_case> {};

TEST_P(StartupScreen, TitleLineBlankRowsAndHelpKeyBar) {
    const mode_case& m = GetParam();
    // SetUp has already started mode 3; this second start replaces it with the mode of the case
    // before init_screen runs.
    start(m.mode);
    init_screen("Element Definition");
    refresh_w();

    // Row 1: title from column 2, product and version ending one column before the edge.
    EXPECT_EQ(screen_text(1, 1, 80), " Element Definition" + std::string(50, ' ') + "KORVA  2.0 ");
    for (int c = 0; c < 80; ++c) EXPECT_EQ(screen_attr(1, c + 1), m.title) << "column " << c;
    // The title has 18 characters from column 2 on, so title_col is 20, the column just after it.
    EXPECT_EQ(title_col, 2 + 18);

    // Row 2 and the body: blanks in colour index 1.
    for (int r = 1; r < 23; ++r)
        for (int c = 0; c < 80; ++c) {
            // ASSERT ends the test at the first wrong cell; EXPECT could report up to 22 * 80
            // cells, twice each.
            ASSERT_EQ(screen_ch(r + 1, c + 1), ' ');
            ASSERT_EQ(screen_attr(r + 1, c + 1), m.plain) << r << "," << c;
        }

    // Key bar on row scr_rows: " F1 Help", key name in colour 2, the rest in colour 5.
    EXPECT_EQ(screen_text(24, 1, 80), " F1 Help" + std::string(72, ' '));
    EXPECT_EQ(screen_attr(24, 1), m.bar);
    EXPECT_EQ(screen_attr(24, 2), m.key);
    EXPECT_EQ(screen_attr(24, 3), m.key);
    for (int c = 3; c < 80; ++c) EXPECT_EQ(screen_attr(24, c + 1), m.bar) << "column " << c;

    EXPECT_EQ(scr_rows, 24);
    EXPECT_EQ(scr_cols, 80);
    EXPECT_EQ(mem_cursor_shape(), 0x2000) << "the cursor is hidden after start-up";
}

// The high digit of an attribute is the background and the low digit the foreground, so 0x30 is
// black on cyan and 0x70 black on light grey.
INSTANTIATE_TEST_SUITE_P(Modes, StartupScreen,
                         ::testing::Values(mode_case{"colour", 3, 0x30, 0x17, 0x1F, 0x30},
                                           mode_case{"monochrome", 7, 0x70, 0x07, 0x0F, 0x70}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, AttributeSetsFollowTheModeAndSwap) {
    start(7);
    init_w();
    EXPECT_EQ(0, memcmp(attrset, mono_attrs, 16)) << "every mode but 3 starts monochrome";
    // Exchanges the two sets instead of loading one, so the monochrome set must turn up in
    // alt_attrset afterwards.
    swap_colours();
    EXPECT_EQ(0, memcmp(attrset, colour_attrs, 16));
    EXPECT_EQ(0, memcmp(alt_attrset, mono_attrs, 16));
    end_w(0);

    // Starts afresh after end_w, so that the second half does not depend on the swapped sets.
    start(7);
    init_w();
    // Segment B000 is the text memory of the monochrome adapter.
    EXPECT_EQ(screen_state.video, 0xB000);
    EXPECT_EQ(screen_state.normal_shape, 0x0B0C);
    cursor_shape(CURSOR_NORMAL);
    EXPECT_EQ(mem_cursor_shape(), 0x0B0C);
}

TEST_F(ScreenTest, CursorSelectorsAndTheKeptSelector) {
    init_w();
    // Kept for the check after leave_screen, which must give the cursor back the shape it had
    // before init_w.
    uint16_t startup = screen_state.startup_shape;
    // cursor_shape returns the selector that was in force before the call, and init_w leaves the
    // cursor hidden.
    EXPECT_EQ(cursor_shape(CURSOR_NORMAL), CURSOR_HIDDEN);
    EXPECT_EQ(mem_cursor_shape(), 0x010D);
    EXPECT_EQ(cursor_shape(CURSOR_NORMAL), CURSOR_NORMAL) << "the same selector changes nothing";

    // leave_screen keeps the normal cursor; redraw_w brings it back.
    leave_screen();
    EXPECT_EQ(mem_cursor_shape(), startup);
    redraw_w();
    EXPECT_EQ(mem_cursor_shape(), 0x010D);
}

TEST_F(ScreenTest, RedrawBeforeAnyLeaveHidesTheCursor) {
    init_w();
    cursor_shape(CURSOR_NORMAL);
    // redraw_w applies the selector kept by leave_screen, not the current one. No leave has
    // happened here, so the cursor goes hidden although CURSOR_NORMAL was just set.
    redraw_w();
    EXPECT_EQ(mem_cursor_shape(), 0x2000);
}

TEST_F(ScreenTest, LeaveScreenClearsTheScreenAndEndKeepsIt) {
    init_w();
    print_w(3, 3, 1, "kept");
    // No refresh_w was called after print_w, so the text reaches the screen only through end_w.
    end_w(0);
    EXPECT_EQ(screen_text(3, 3, 4), "kept") << "end_w(0) brings the screen up to date and keeps it";
    EXPECT_EQ(mem_cursor_shape(), screen_state.startup_shape);

    // The system has to be initialised again, since end_w shut it down.
    init_w();
    print_w(3, 3, 1, "gone");
    end_w(1);
    EXPECT_EQ(screen_text(3, 3, 4), "    ");
    // The clearing uses plain light grey on black and not an entry of the attribute sets in use.
    EXPECT_EQ(screen_attr(3, 3), 0x07);
    EXPECT_EQ(screen_state.initialised, 0);
}

TEST_F(ScreenTest, FrameCellsAreLookedUpWhenWritten) {
    windows();
    // In 0x15 the low digit is the colour index and the 0x10 bit marks a frame cell, whose last
    // argument is then a table index instead of a character.
    put_w(1, 1, 0x15, 2);      // style 0, part 2: top left corner, colour index 5
    put_w(1, 2, 0x12, 200);    // an index beyond the table
    put_w(1, 3, 0x12, 0);      // entry 0 holds nothing
    refresh_w();
    EXPECT_EQ(screen_ch(1, 1), 0xDA);
    EXPECT_EQ(screen_attr(1, 1), 0x1F);
    EXPECT_EQ(screen_ch(1, 2), ' ');
    EXPECT_EQ(screen_ch(1, 3), ' ');
}

// Corners and edges in the order top left, horizontal, top right, vertical, bottom left, bottom
// right, as code page 437 characters.
struct style_case {
    const char* name;
    int style;
    uint8_t tl, h, tr, v, bl, br;
};

class FrameStyles : public ScreenTest, public ::testing::WithParamInterface<style_case> {};

TEST_P(FrameStyles, FrameOnScreen) {
    const style_case& s = GetParam();
    windows();
    creat_w(3, 5, 3, 4);
    frame_w(s.style, 2);
    refresh_w();
    // A window of 3 by 4 is just large enough to show the four corners, both kinds of edge and two
    // inner cells.
    const uint8_t want[3][4] = {{s.tl, s.h, s.h, s.tr}, {s.v, ' ', ' ', s.v}, {s.bl, s.h, s.h, s.br}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(screen_ch(3 + r, 5 + c), want[r][c]) << r << "," << c;
            // c % 3 is zero at columns 0 and 3, so the condition picks columns 1 and 2 of the
            // middle row. Those keep the window's colour index 1, and the frame has index 2.
            EXPECT_EQ(screen_attr(3 + r, 5 + c), r == 1 && c % 3 ? 0x17 : 0x30);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameStyles,
    ::testing::Values(style_case{"single", 0, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
                      style_case{"double_horizontal", 1, 0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
                      style_case{"double_vertical", 2, 0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
                      style_case{"double", 3, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
                      style_case{"solid", 4, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
                      style_case{"ascii", 5, '+', '-', '+', '|', '+', '+'},
                      style_case{"blank", 6, ' ', ' ', ' ', ' ', ' ', ' '}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, DividerBarsUseTheCurrentStyle) {
    windows();
    creat_w(3, 5, 5, 6);
    // hbar_w and vbar_w take no style argument and read this global when they draw, so it must be
    // set before them.
    frame_style = 3;
    hbar_w(3, 1, 2, 6);
    // Drawn second, so it wins the shared cell: column 3 of row 3 shows the plain vertical 0xBA
    // and no crossing piece. The ends of both bars are tees, such as 0xCC at the left and 0xCB at
    // the top.
    vbar_w(1, 3, 2, 5);
    frame_style = 0;  // drawn frames keep their style
    refresh_w();
    EXPECT_EQ(screen_text(5, 5, 6), "\xCC\xCD\xBA\xCD\xCD\xB9");
    EXPECT_EQ(screen_ch(3, 7), 0xCB);
    EXPECT_EQ(screen_ch(7, 7), 0xCA);
}

}  // namespace
}  // namespace korva::test
