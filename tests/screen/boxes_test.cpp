// Choices and message boxes on screen. A box's window is deleted when it returns but stays in
// video memory until the next refresh, so the screen read back right after shows the box.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

// The dotted background makes removal visible: once a box's window is deleted, a refresh turns its
// cells back into dots.
class BoxTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dotted_windows();
    }
};

// Both keys are queued before the call because the box waits for one. The first is read and passed
// over, the second accepts. The five rows are frame, text, blank, Ok and frame, and the twelve
// columns are 8 of text plus a blank and a frame on either side.
TEST_F(BoxTest, ErrorBoxLayoutAndItsKeys) {
    chr('x');  // ignored
    chr('o');
    EXPECT_EQ(error_box("Bad %s", "name"), 1);
    EXPECT_EQ(key_ready(), 0) << "both keys were read";
    // Text width 8, so 12 columns; 5 rows; top 12 - (2 - 1) = 11, left 40 - (6 - 1) = 35.
    EXPECT_EQ(screen_text(11, 35, 12), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(screen_text(12, 35, 12), "\xB3 Bad name \xB3");
    EXPECT_EQ(screen_text(13, 35, 12), "\xB3          \xB3");
    EXPECT_EQ(screen_text(14, 35, 12), "\xB3    Ok    \xB3");
    EXPECT_EQ(screen_text(15, 35, 12), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    // The box starts at column 35, so 36 is the blank and 37 the B of the text. On the button row
    // four blanks follow the frame, which puts the O of Ok at column 40.
    EXPECT_EQ(screen_attr(12, 37), 0x30);
    EXPECT_EQ(screen_attr(14, 40), 0x17) << "Ok in colour index 1";
    EXPECT_EQ(screen_attr(11, 35), 0x30);
    EXPECT_EQ(screen_text(24, 1, 14), " Enter Select ");
    refresh_w();
    EXPECT_EQ(screen_text(12, 35, 12), std::string(12, '.')) << "gone at the next refresh";
}

struct end_case {
    const char* name;
    // The scan code is in the high byte and the character in the low byte: 0x1C0D is Enter with
    // character 0x0D. Extended keys have a low byte of 0.
    uint16_t bios;
};

class ErrorBoxEnds : public BoxTest, public ::testing::WithParamInterface<end_case> {};

// One key is queued, so that key must end the box by itself.
TEST_P(ErrorBoxEnds, OnItsKeys) {
    mem_push_key(GetParam().bios);
    EXPECT_EQ(error_box("x"), 1);
}

// The last case is an extended key without a meaning of its own. It still closes the box, unlike
// the plain letter x, which the layout test shows being passed over.
INSTANTIATE_TEST_SUITE_P(Keys, ErrorBoxEnds,
                         ::testing::Values(end_case{"enter", 0x1C0D}, end_case{"escape", 0x011B},
                                           end_case{"upper_o", 0x184F},
                                           end_case{"unknown_extended", 0x9900}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs without the fixture, so no window system is set up. Both boxes then write their text and a
// line end instead of drawing, do not wait for a key, and return the same values as on screen. The
// form field tests rely on this to read a message.
TEST(BoxBeforeWindows, WritesToTheErrorStream) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(error_box("No %s", "file"), 1);
    EXPECT_EQ(info_box("Working"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No file\nWorking\n");
}

// No key is queued, as this box returns at once with 0. cur_w being first_w shows that its window
// is already gone, though the text can still be read until the refresh.
TEST_F(BoxTest, InfoBoxShowsAndLeaves) {
    EXPECT_EQ(info_box("Saving"), 0);
    // 3 rows, 10 columns: top 12 - 0 = 12, left 40 - 4 = 36 (1-based).
    EXPECT_EQ(screen_text(13, 36, 10), "\xB3 Saving \xB3");
    EXPECT_EQ(cur_w, first_w);
    refresh_w();
    EXPECT_EQ(screen_text(13, 36, 10), std::string(10, '.'));
}

TEST_F(BoxTest, TextBoxSizesHighlightsAndWraps) {
    // Both values go in as minimums and come back as the size used. The longest line shows 11
    // characters, and 4 columns of frame and blanks make 15; two lines and two frame rows make 4.
    int rows = 3, cols = 1;
    text_box(&rows, &cols, "a ^bold^ word\nline two");
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 15) << "the carets take no cell";
    refresh_w();
    // For 4 rows and 15 columns this gives top 10 and left 33. screen_text counts from 1, so left
    // + 1 is the frame and top + 2 the first text row.
    int top = 12 - (2 - 1) - 1, left = 40 - (7 - 1) - 1;  // 0-based
    EXPECT_EQ(screen_text(top + 2, left + 1, 15), "\xB3 a bold word \xB3");
    // The text begins at left + 3 with "a ", so the b of bold is at left + 5 and the w of word at
    // left + 10. Only the part between the carets is highlighted.
    EXPECT_EQ(screen_attr(top + 2, left + 5), 0x1F);
    EXPECT_EQ(screen_attr(top + 2, left + 10), 0x30);
    EXPECT_EQ(screen_text(top + 3, left + 3, 8), "line two");
    // Unlike the message boxes, text_box leaves its window open, so the caller has to delete it
    // before the next one.
    delete_w();

    std::string wide(100, 'w');
    rows = 3, cols = 1;
    text_box(&rows, &cols, wide.c_str());
    EXPECT_EQ(cols, 80);
    EXPECT_EQ(rows, 4) << "a line of 100 in 76 columns takes two rows";
    refresh_w();
    EXPECT_EQ(screen_text(12, 3, 76), std::string(76, 'w'));
    // The first row holds 76 characters and the second the other 24, in columns 3 to 26. The blank
    // read at column 27 proves that nothing follows them.
    EXPECT_EQ(screen_text(13, 3, 24) + screen_text(13, 27, 1), std::string(24, 'w') + " ");
    delete_w();

    std::string tall;
    for (int i = 0; i < 40; ++i) tall += "row\n";
    rows = 3, cols = 1;
    text_box(&rows, &cols, tall.c_str());
    EXPECT_EQ(rows, 24) << "never taller than the screen";
    EXPECT_EQ(cur_w->row0, 0);
    refresh_w();
    // Row 24 is the last row of the box. Finding the corner there shows that the surplus lines
    // were cut instead of running over the frame.
    EXPECT_EQ(screen_ch(24, cur_w->col0 + 1), 0xC0) << "the bottom frame stays";
}

struct yes_no_case {
    const char* name;
    std::vector<uint16_t> keys;
    // The three functions differ in how they report leaving: yes_no turns it into 0, the other two
    // return -1, and yes_no_cancel also gives -1 for its third option.
    int yes_no, yes_no_cancel, yes_no_esc;
};

class YesNo : public BoxTest, public ::testing::WithParamInterface<yes_no_case> {};

// yes_no_esc is the save question: Yes and No as yes_no, Esc and Tab back out.
TEST_P(YesNo, Answers) {
    // Each question uses up its keys, so the same sequence is queued again before the next
    // function.
    for (uint16_t k : GetParam().keys) mem_push_key(k);
    EXPECT_EQ(yes_no(0, "Sure ?"), GetParam().yes_no);
    for (uint16_t k : GetParam().keys) mem_push_key(k);
    EXPECT_EQ(yes_no_cancel(0, "Sure ?"), GetParam().yes_no_cancel);
    for (uint16_t k : GetParam().keys) mem_push_key(k);
    EXPECT_EQ(yes_no_esc(0, "Sure ?"), GetParam().yes_no_esc);
}

// Left from Yes wraps to the last option, so the same two keys mean No (0) where there are two
// options and Cancel (-1) where there are three.
INSTANTIATE_TEST_SUITE_P(
    Keys, YesNo,
    ::testing::Values(yes_no_case{"enter_takes_yes", {0x1C0D}, 1, 1, 1},
                      yes_no_case{"lower_n", {'n'}, 0, 0, 0},
                      yes_no_case{"upper_y", {'Y'}, 1, 1, 1},
                      yes_no_case{"right_then_enter", {0x4D00, 0x1C0D}, 0, 0, 0},
                      yes_no_case{"left_wraps_to_last", {0x4B00, 0x1C0D}, 0, -1, 0},
                      yes_no_case{"escape", {0x011B}, 0, -1, -1},
                      yes_no_case{"tab", {0x0F09}, 0, -1, -1},
                      yes_no_case{"space_moves_right", {' ', 0x1C0D}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, YesNoLayout) {
    chr('y');
    EXPECT_EQ(yes_no(0, "Go"), 1);
    // Width max(6, 3 + 2 + 1) + 4 = 10; 5 rows; top 11, left 36 (1-based).
    // Yes at max(2, (10 - 7) / 2 + 1) = 2, No two columns after it.
    EXPECT_EQ(screen_text(14, 36, 10), "\xB3Yes  No \xB3");
    // The frame is at 36 and Yes fills 37 to 39, so this is its second letter: the current option
    // has one colour throughout. After two blanks the N of No is at 42 in the hot letter colour
    // and the o at 43 in the normal one.
    EXPECT_EQ(screen_attr(14, 38), 0x17) << "the current option in colour index 1";
    EXPECT_EQ(screen_attr(14, 42), 0x1F) << "hot letter of No";
    EXPECT_EQ(screen_attr(14, 43), 0x30);

    chr('y');
    EXPECT_EQ(yes_no_esc(0, "Go"), 1);
    EXPECT_EQ(screen_text(14, 36, 10), "\xB3Yes  No \xB3") << "the save question looks as yes_no";

    chr('c');
    EXPECT_EQ(yes_no_cancel(0, "Go"), -1);
    // Width 13 + 4 = 17: options from column max(2, (17 - 16) / 2 + 1) = 2.
    EXPECT_EQ(screen_text(14, 33, 17), "\xB3Yes  No  Cancel\xB3");
}

TEST_F(BoxTest, LabelsAreTextNotFormats) {
    // Handed to a printf-style function as a format, this label would read arguments that were not
    // passed, and %n would write through one. The box must print it as it stands.
    strcpy(key_labels[LBL_OK], "%s%n");
    chr('\r');
    error_box("Look");
    // Eight cells lie between the frames and the label takes four, so two blanks precede it and,
    // after the frame at index 0, it starts at index 3.
    EXPECT_EQ(screen_text(14, 36, 10).find("%s%n"), 3u);
}

class ChoiceTest : public BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        // The window's first cell is screen position (3, 3), so an option at row 1, column 10
        // appears at screen column 3 + 10 - 1 = 12.
        creat_w(3, 3, 10, 40);
    }
};

// The hot letter is the first capital or digit, or else the first letter in upper case. The offset
// is counted in the text as shown, so the tilde of ~Quit does not count.
TEST_F(ChoiceTest, HotLettersFirstOptionWinsAndLowerCaseMatches) {
    optinfo opts[] = {{1, 1, "save"}, {1, 10, "Sort"}, {1, 20, " 2nd"}, {1, 30, "~Quit"},
                      {2, 1, nullptr}};
    int off = -1;
    EXPECT_EQ(hot_letter("save", &off), 'S');
    EXPECT_EQ(off, 0);
    EXPECT_EQ(hot_letter(" 2nd", &off), '2');
    EXPECT_EQ(off, 1);
    EXPECT_EQ(hot_letter("~Quit", &off), 'Q');
    EXPECT_EQ(off, 0);
    EXPECT_EQ(hot_letter("exIt", &off), 'I');
    EXPECT_EQ(off, 2);

    // The current option is the last one, so the result 0 can come only from the letter. It
    // matches both save and Sort, and the first in the list is taken; lastkey then reads as Enter.
    chr('s');
    EXPECT_EQ(get_choice(opts, 3, -1), 0) << "two options with S: the first wins";
    EXPECT_EQ(lastkey, K_ENTER);
    chr('2');
    EXPECT_EQ(get_choice(opts, 0, -1), 2);
}

TEST_F(ChoiceTest, SpaceAcceptsATildeOption) {
    // The first space moves from One to Two, and the second accepts Two because of its tilde. An
    // option list ends with an entry whose text is null.
    optinfo opts[] = {{1, 1, "One"}, {1, 10, "~Two"}, {1, 20, "Three"}, {2, 1, nullptr}};
    chr(' ');
    chr(' ');
    EXPECT_EQ(get_choice(opts, 0, -1), 1);
    EXPECT_EQ(lastkey, K_ENTER);
    refresh_w();
    EXPECT_EQ(screen_text(3, 12, 3), "Two") << "shown without the tilde";
}

TEST_F(ChoiceTest, TabLeavesLikeEscape) {
    optinfo opts[] = {{1, 1, "One"}, {1, 10, "Two"}, {2, 1, nullptr}};
    key(0x0F, 9);
    EXPECT_EQ(get_choice(opts, 1, -1), -1);
    EXPECT_EQ(lastkey, K_TAB);
    esc();
    EXPECT_EQ(get_choice(opts, 1, 5), -1);
    EXPECT_EQ(lastkey, K_ESC);
    // The mouse zones opened for the choice must be closed on this way out too.
    EXPECT_EQ(zone_level, 0);
}

TEST_F(ChoiceTest, HelpKeyCallsTheHook) {
    // Static because the hook is a plain function pointer, so the lambda cannot capture. It starts
    // at -2, a value that no call here passes.
    static int asked = -2;
    help_fn = [](int16_t n) { asked = n; };
    optinfo opts[] = {{1, 1, "One"}, {2, 1, nullptr}};
    key(0x3B, 0);
    enter();
    // The choice goes on after help, and the Enter that follows still selects the first option.
    EXPECT_EQ(get_choice(opts, 0, 42), 0);
    EXPECT_EQ(asked, 42);
    // The hook is global and would stay set for the tests that follow.
    help_fn = nullptr;
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 27), " F1 Help Enter Accept Esc E");
}

TEST_F(ChoiceTest, CurrentOptionColours) {
    optinfo opts[] = {{1, 1, "Alpha"}, {1, 10, "Beta"}, {3, 2, nullptr}};
    int cur = 1;
    draw_choices(opts, &cur);
    refresh_w();
    EXPECT_EQ(screen_attr(3, 3), 0x1F) << "hot letter in colour 5";
    EXPECT_EQ(screen_attr(3, 4), 0x47) << "other options in the normal colour (3)";
    // Beta covers screen columns 12 to 15. The current option has no separate hot letter colour.
    for (int c = 11; c < 15; ++c) EXPECT_EQ(screen_attr(3, c + 1), 0x30) << "current in colour 2";
    cur = 5;
    draw_choices(opts, &cur);
    EXPECT_EQ(cur, 0) << "past the end wraps to the first";
    cur = -1;
    draw_choices(opts, &cur);
    EXPECT_EQ(cur, 1);
    // Passes by returning: null pointers must be accepted.
    draw_choices(nullptr, nullptr);
}

// Arrow movement over a layout of options (row, col), from an index with a key.
struct move_case {
    const char* name;
    std::vector<std::pair<int, int>> layout;
    int from;
    uint16_t bios;
    int to;
};

class ArrowMoves : public ChoiceTest, public ::testing::WithParamInterface<move_case> {};

TEST_P(ArrowMoves, GoWhereTheyShould) {
    const move_case& m = GetParam();
    static const char* names[] = {"A", "B", "C", "D", "E", "F"};
    std::vector<optinfo> opts;
    // The options keep pointers to the static names, and the null entry added afterwards ends the
    // list. The arrow is followed by Enter, so the returned index shows where the arrow went.
    for (size_t i = 0; i < m.layout.size(); ++i)
        opts.push_back({static_cast<int16_t>(m.layout[i].first),
                        static_cast<int16_t>(m.layout[i].second), names[i]});
    opts.push_back({2, 1, nullptr});
    mem_push_key(m.bios);
    enter();
    EXPECT_EQ(get_choice(opts.data(), m.from, -1), m.to);
}

// The fourth option lies between the first two rows but in another column. Down from row 2
// therefore goes to row 3 at index 3, not to row 4 in its own column.
const std::vector<std::pair<int, int>> column = {{2, 1}, {4, 1}, {6, 1}, {3, 10}};
const std::vector<std::pair<int, int>> one_row = {{1, 1}, {1, 5}, {1, 9}};
const std::vector<std::pair<int, int>> grid = {{1, 1}, {1, 9}, {2, 1}, {2, 9}};
// Two options on one row below the first: one in its column, or neither.
const std::vector<std::pair<int, int>> tie_own = {{2, 5}, {4, 1}, {4, 5}};
const std::vector<std::pair<int, int>> tie_other = {{2, 5}, {4, 1}, {4, 9}};
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;

// The nearest row wins first, then the own column, then the earlier option. With tie_own, down
// from column 5 finds two options on row 4 and takes index 2, in its column; with tie_other
// neither matches, so index 1 wins. Where no other row or neighbour exists, the arrow steps the
// index and wraps: in one_row, down from 2 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowMoves,
    ::testing::Values(move_case{"down_to_nearer_row_in_other_column", column, 0, DOWN, 3},
                      move_case{"up_from_top_goes_to_bottom", column, 0, UP, 2},
                      move_case{"down_from_bottom_goes_to_top", column, 2, DOWN, 0},
                      move_case{"up_to_nearest_in_own_column", column, 2, UP, 1},
                      move_case{"one_row_down_steps_index", one_row, 2, DOWN, 0},
                      move_case{"one_row_up_steps_index", one_row, 0, UP, 2},
                      move_case{"right_to_neighbour", one_row, 0, RIGHT, 1},
                      move_case{"right_wraps_to_left_most", one_row, 2, RIGHT, 0},
                      move_case{"left_wraps_to_right_most", one_row, 0, LEFT, 2},
                      move_case{"alone_on_row_left_steps_index", column, 1, LEFT, 0},
                      move_case{"grid_down_keeps_column", grid, 1, DOWN, 3},
                      move_case{"grid_right_on_row", grid, 2, RIGHT, 3},
                      move_case{"grid_up_wraps_within_own_column", grid, 1, UP, 3},
                      move_case{"equal_rows_own_column_first", tie_own, 0, DOWN, 2},
                      move_case{"equal_rows_earlier_option_first", tie_other, 0, DOWN, 1},
                      move_case{"down_from_bottom_row_wraps_to_top_most", tie_other, 1, DOWN, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::test
