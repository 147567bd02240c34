// The help pop-up on the memory screen: where its window goes, what it draws, scrolling, the
// Choices menu (resize, move, setup, save) and the screen given back.
#include <string>
#include <vector>

#include "help/popup.h"
#include "help_fixture.h"
#include "foundation/paths.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"

namespace korva::test {
namespace {

// A help file "demo" of one message with this header and these lines of text.
struct one_message {
    std::string hdr;
    std::string text;  // after the header, form feed included
};

class Popup : public HelpTest {
protected:
    // Writes demo.hlp and demo.ndx holding message 1 (of the given header and text lines).
    void message(int row, int col, int width, int height, const std::vector<std::string>& lines, int tab = 4,
                 int boxcol = 5, int textcol = 1) {
        hdr_ = hdr_text(row, col, width, height, 0, boxcol, textcol, tab, "0001");
        text_ = "\r\n";
        for (const std::string& l : lines) text_ += l + "\r\n";
        text_ += '\f';
        put("demo.hlp", hdr_ + text_);
        put("demo.ndx", ndx_rec(0, 0) + ndx_rec(0, static_cast<uint16_t>(text_.size())));
    }
    // Runs the pop-up on message 1 with the keys given (the last must leave it).
    int run(std::initializer_list<int> ks) {
        keys(ks);
        return callhelp("demo.hlp", 1);
    }
    std::string hdr_, text_;
};

// Where the window goes: raised to row and column 1, moved up or left to fit, and only then
// made smaller.
struct place_case {
    const char* name;
    int row, col, width, height;
    int want_row, want_col, want_width, want_height;
};

class PopupPlace : public Popup, public ::testing::WithParamInterface<place_case> {};

TEST_P(PopupPlace, TheWindowIsKeptOnTheScreen) {
    const place_case& c = GetParam();
    message(c.row, c.col, c.width, c.height, {"text"});
    ASSERT_EQ(run({K_F2, K_F1, K_ESC, K_ESC}), 1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(help_hdr.row, c.want_row);
    EXPECT_EQ(help_hdr.col, c.want_col);
    EXPECT_EQ(help_hdr.width, c.want_width);
    EXPECT_EQ(help_hdr.height, c.want_height);
    const auto& s = shots[0].screen;
    auto at = [&](int r, int col) { return static_cast<uint8_t>(s[static_cast<size_t>((r - 1) * 80 + col - 1)] & 0xFF); };
    EXPECT_EQ(shots[0].row, c.want_row);
    EXPECT_EQ(shots[0].col, c.want_col);
    EXPECT_EQ(at(c.want_row, c.want_col), frame_char(BOX_TOP_LFT));
    EXPECT_EQ(at(c.want_row + c.want_height - 1, c.want_col + c.want_width - 1), frame_char(BOX_BOT_RT));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PopupPlace,
    ::testing::Values(place_case{"FitsAsStored", 5, 10, 40, 12, 5, 10, 40, 12},
                      place_case{"Height20AtRow10ShowsAtRow4", 10, 10, 40, 20, 4, 10, 40, 20},
                      place_case{"FullWidthAtColumnOneStays", 12, 1, 80, 12, 12, 1, 80, 12},
                      place_case{"TooFarRightMovesLeft", 3, 60, 40, 8, 3, 41, 40, 8},
                      place_case{"RowAndColumnZeroAreOne", 0, 0, 30, 6, 1, 1, 30, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popup, AShortMessageShowsTheEndOfHelpAfterTheFirstKey) {
    message(5, 10, 40, 12, {"one", "two", "three"});
    // Each F2 F1 Esc takes a snapshot from the Choices menu: before the first handled key, and
    // after it.
    ASSERT_EQ(run({K_F2, K_F1, K_ESC, K_F2, K_F1, K_ESC, K_ESC}), 1);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].text(2, 2, 6), "      ") << "line 1 is the rest of the header's line";
    EXPECT_EQ(shots[0].text(3, 2, 6), "one   ");
    EXPECT_EQ(shots[0].text(11, 2, 19), std::string(19, ' '));
    EXPECT_EQ(shots[1].text(11, 2, 19), "*** End of Help ***") << "on the last inner row";
    EXPECT_EQ(shots[1].text(3, 2, 6), "one   ");
}

TEST_F(Popup, ScrollingByLinesPagesAndEnds) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(100 + i));
    // 32 lines (the header's line end, 30, the empty last) in 10 visible rows: last top 23.
    message(5, 10, 40, 12, lines);
    const int snap[] = {K_F2, K_F1, K_ESC};
    std::vector<int> ks;
    auto then = [&](std::initializer_list<int> k) {
        ks.insert(ks.end(), k);
        ks.insert(ks.end(), std::begin(snap), std::end(snap));
    };
    then({K_DOWN});                    // top 2
    then({K_PGDN});                    // top 11
    then({K_END});                     // top 23
    then({K_DOWN, K_ENTER});           // stays 23
    then({K_PGUP});                    // top 14
    then({K_UP, K_UP});                // top 12
    then({K_HOME});                    // top 1
    then({K_RIGHT, K_RIGHT});          // offset 2
    then({K_LEFT, K_LEFT, K_LEFT});    // offset 0, never below
    ks.push_back(K_ESC);
    keys(ks);
    ASSERT_EQ(callhelp("demo.hlp", 1), 1);
    ASSERT_EQ(shots.size(), 9u);
    auto first_row = [&](int i) { return shots[static_cast<size_t>(i)].text(2, 2, 8); };
    EXPECT_EQ(first_row(0), "line 101");
    EXPECT_EQ(first_row(1), "line 110");
    EXPECT_EQ(first_row(2), "line 122");
    EXPECT_EQ(first_row(3), "line 122");
    EXPECT_EQ(first_row(4), "line 113");
    EXPECT_EQ(first_row(5), "line 111");
    EXPECT_EQ(first_row(6), "        ");
    EXPECT_EQ(shots[7].text(3, 2, 7), "ne 101 ") << "two characters scrolled off";
    EXPECT_EQ(shots[8].text(3, 2, 8), "line 101");
    EXPECT_EQ(shots[2].text(11, 2, 19), "*** End of Help ***");
    EXPECT_EQ(shots[2].text(10, 2, 8), "line 130");
}

// One line drawn: which cells are highlighted (in the box colour) and where TAB goes.
struct line_case {
    const char* name;
    const char* text;
    int tab;
    const char* cells;  // the characters drawn
    const char* high;   // 'h' where the box colour shows
};

class PopupLine : public Popup, public ::testing::WithParamInterface<line_case> {};

TEST_P(PopupLine, CaretsHighlightAndTabsAdvance) {
    const line_case& c = GetParam();
    creat_w(3, 1, 3, 24);
    put_help_line(2, c.text, 1, 5, 12, c.tab);
    refresh_w();
    EXPECT_EQ(screen_text(4, 2, 12), c.cells);
    std::string high;
    for (int i = 0; i < 12; ++i) high += screen_attr(4, 2 + i) == attrset[5] ? 'h' : '.';
    EXPECT_EQ(high, c.high);
    delete_w();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PopupLine,
    ::testing::Values(line_case{"Plain", "abc", 4, "abc         ", "............"},
                      line_case{"CaretPairHighlights", "a^bc^d", 4, "abcd        ", ".hh........."},
                      line_case{"UnclosedCaretToTheEndOfTheLine", "a^bc", 4, "abc         ", ".hh........."},
                      line_case{"TabToTheNextStop", "a\tb", 4, "a   b       ", "............"},
                      line_case{"TabWidthEight", "ab\tc", 8, "ab      c   ", "............"},
                      line_case{"CaretsCountTowardsTheStop", "^a^\tb", 4, "a b         ", "h..........."},
                      line_case{"TabNeverPastTheWidth", "abcdefghij\tk", 8, "abcdefghij  ", "............"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popup, EscGivesBackTheScreenCellForCell) {
    message(5, 10, 40, 12, {"one", "two"});
    refresh_w();
    const std::vector<uint16_t> before = snapshot();
    ASSERT_EQ(run({K_DOWN, K_F2, K_ESC, K_ESC}), 1);
    refresh_w();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Popup, NumbersBelowOneShowNothing) {
    message(5, 10, 40, 12, {"one"});
    EXPECT_EQ(callhelp("demo.hlp", 0), 0);
    EXPECT_EQ(callhelp("demo.hlp", -3), 0);
}

// Resizing and moving by keys, always within the screen, and Esc putting things back.
struct track_case {
    const char* name;
    std::vector<int> keys;  // after F2: the choice, the steps, the ending key
    int row, col, width, height;
};

class PopupTrack : public Popup, public ::testing::WithParamInterface<track_case> {};

TEST_P(PopupTrack, TheWindowStaysWithinItsBounds) {
    const track_case& c = GetParam();
    message(5, 10, 40, 12, {"one"});
    std::vector<int> ks = {K_F2};
    ks.insert(ks.end(), c.keys.begin(), c.keys.end());
    ks.insert(ks.end(), {K_ESC, K_ESC});  // leave the Choices menu, then the pop-up
    keys(ks);
    ASSERT_EQ(callhelp("demo.hlp", 1), 1);
    EXPECT_EQ(help_hdr.row, c.row);
    EXPECT_EQ(help_hdr.col, c.col);
    EXPECT_EQ(help_hdr.width, c.width);
    EXPECT_EQ(help_hdr.height, c.height);
}

std::vector<int> times(int n, int key) { return std::vector<int>(static_cast<size_t>(n), key); }
std::vector<int> seq(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PopupTrack,
    ::testing::Values(
        track_case{"ResizeByTwoAndOne", seq({{'R'}, times(2, K_RIGHT), {K_DOWN, K_ENTER}}), 5, 10, 42, 13},
        track_case{"ResizeStopsAtTheScreenEdge", seq({{'R'}, times(60, K_RIGHT), times(30, K_DOWN), {K_ENTER}}), 5,
                   10, 71, 19},
        track_case{"ResizeNeverBelowFourByTen", seq({{'R'}, times(60, K_LEFT), times(30, K_UP), {K_ENTER}}), 5, 10,
                   10, 4},
        track_case{"EscAfterResizingRestores", seq({{'R'}, times(3, K_RIGHT), {K_UP, K_ESC}}), 5, 10, 40, 12},
        track_case{"MoveStopsAtRowAndColumnOne", seq({{'M'}, times(20, K_UP), times(20, K_LEFT), {K_ENTER}}), 1, 1,
                   40, 12},
        track_case{"MoveStopsAtTheBottomAndRight", seq({{'M'}, times(30, K_DOWN), times(60, K_RIGHT), {K_ENTER}}),
                   12, 41, 40, 12},
        track_case{"EscAfterMovingRestores", seq({{'M'}, times(3, K_DOWN), {K_RIGHT, K_ESC}}), 5, 10, 40, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popup, AMovedWindowIsDrawnAtItsNewPlace) {
    message(5, 10, 40, 12, {"one"});
    ASSERT_EQ(run({K_F2, 'M', K_DOWN, K_DOWN, K_RIGHT, K_ENTER, K_ESC, K_F2, K_F1, K_ESC, K_ESC}), 1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].row, 7);
    EXPECT_EQ(shots[0].col, 11);
    EXPECT_EQ(shots[0].text(3, 2, 3), "one");
}

// The setup: Space cycles the current option; the values live in the header until Save setup.
struct setup_case {
    const char* name;
    std::vector<int> keys;  // inside the setup window, before Esc
    int box_style, box_colour, text_colour, tab;
};

class PopupSetup : public Popup, public ::testing::WithParamInterface<setup_case> {};

TEST_P(PopupSetup, SpaceCyclesTheCurrentOption) {
    const setup_case& c = GetParam();
    message(5, 10, 40, 12, {"one"});
    std::vector<int> ks = {K_F2, 'C'};
    ks.insert(ks.end(), c.keys.begin(), c.keys.end());
    ks.insert(ks.end(), {K_ESC, K_ESC, K_ESC});  // the setup, the Choices menu, the pop-up
    keys(ks);
    ASSERT_EQ(callhelp("demo.hlp", 1), 1);
    EXPECT_EQ(help_hdr.box_style, c.box_style);
    EXPECT_EQ(help_hdr.box_colour, c.box_colour);
    EXPECT_EQ(help_hdr.text_colour, c.text_colour);
    EXPECT_EQ(help_hdr.tab_setting, c.tab);
    EXPECT_EQ(bytes("demo.hlp"), hdr_ + text_) << "nothing is stored without Save setup";
}

INSTANTIATE_TEST_SUITE_P(
    Options, PopupSetup,
    ::testing::Values(setup_case{"BoxStyleToSix", times(6, ' '), 6, 5, 1, 4},
                      setup_case{"BoxStyleBackToZero", times(7, ' '), 0, 5, 1, 4},
                      setup_case{"BoxColourWrapsAtSixteen", seq({{K_DOWN}, times(12, ' ')}), 0, 1, 1, 4},
                      setup_case{"TextColour", seq({{K_DOWN, K_DOWN}, times(3, ' ')}), 0, 5, 4, 4},
                      setup_case{"TabFourToEight", seq({{K_END}, times(4, ' ')}), 0, 5, 1, 8},
                      setup_case{"TabWrapsToOne", seq({{K_END}, times(5, ' ')}), 0, 5, 1, 1},
                      setup_case{"TabFullCircle", seq({{K_END}, times(8, ' ')}), 0, 5, 1, 4},
                      setup_case{"HotLetterChoosesTheOption", seq({{'T'}, times(1, ' ')}), 0, 5, 1, 5},
                      setup_case{"UpFromTheFirstIsTheLast", seq({{K_UP}, times(2, ' ')}), 0, 5, 1, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popup, SaveSetupRewritesExactlyTheHeader) {
    message(5, 10, 40, 12, {"one", "two"});
    // Box style 2, tab 6, then Save setup (the menu starts on it after the setup) and leave.
    ASSERT_EQ(run({K_F2, 'C', ' ', ' ', K_END, ' ', ' ', K_ESC, K_ENTER, K_ESC}), 1);
    EXPECT_EQ(bytes("demo.hlp"), hdr_text(5, 10, 40, 12, 2, 5, 1, 6, "0001") + text_);
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, static_cast<uint16_t>(text_.size())));
}

TEST_F(Popup, SaveSetupStoresAResizedAndMovedWindow) {
    message(5, 10, 40, 12, {"one"});
    ASSERT_EQ(run({K_F2, 'R', K_RIGHT, K_DOWN, K_ENTER, 'M', K_UP, K_LEFT, K_ENTER, 'S', K_ESC}), 1);
    EXPECT_EQ(bytes("demo.hlp"), hdr_text(4, 9, 41, 13, 0, 5, 1, 4, "0001") + text_);
}

TEST_F(Popup, F1InsideTheHelpDoesNotOpenHelpAgain) {
    message(5, 10, 40, 12, {"one"});
    init_help("demo", prog_help);
    // F1 in the Choices menu and in the editor's field: neither opens a second pop-up, so the
    // keys after them reach the outer one, and the last key is left over.
    keys({K_F2, K_F1, K_ENTER, K_F1, K_ESC, K_ESC, 'z'});
    prog_help(1);
    EXPECT_EQ(get_key(), 'z');
    EXPECT_EQ(bytes("demo.hlp"), hdr_ + text_);
}

}  // namespace
}  // namespace korva::test
