// ELEMENTS mode: moving records with counts and bounds, colours, other screens, the screen
// checks, the status line and the mouse.
#include <vector>

#include "painter_fixture.h"
#include "screen/choice.h"

namespace korva::test {
namespace {

// Runs paint_design() over records put straight into design_list. A test adds records with rec(),
// may queue keys of its own, then calls run(), which returns when Design ends; results are read
// from the records, the view, the collected messages and help numbers, and the work file. Screens
// count from 1 in the records but from 0 in view.cur_screen and write_screen().
class Design : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        // Design opens its own painter window.
        if (select_w(&view.paint_handle)) delete_w();
        // Cleared whether or not select_w found a window, so no old handle is left for Design to
        // meet.
        view.paint_handle = 0;
        record();
    }
    // The length is taken from the text, because the limit on moving right depends on it; attr
    // keeps whatever design_rec starts with.
    static design_rec rec(const char* text, int screen, int row, int col, uint16_t order = 0) {
        design_rec r;
        r.text = text;
        r.program = "prog";
        r.length = static_cast<int16_t>(strlen(text));
        r.screen = static_cast<int16_t>(screen);
        r.row = static_cast<int16_t>(row);
        r.col = static_cast<int16_t>(col);
        r.order = order;
        return r;
    }
    void run(std::vector<int> k) {
        keys(k);
        // This Esc ends Design, so the cases list just their own keys. Keys queued before run()
        // are read first, which is how replies to choosers and questions get in ahead of it.
        esc();
        paint_design();
    }
};

struct move_case {
    const char* name;
    bool numbered;
    int length;
    int row, col;
    std::vector<int> keys;
    // want_offset is the number of page rows scrolled off the top: with 1 the view starts at row
    // 2.
    int want_row, want_col, want_offset;
};

class DesignMoves : public Design, public ::testing::WithParamInterface<move_case> {};

TEST_P(DesignMoves, KeysMoveTheRecord) {
    const move_case& m = GetParam();
    design_list.numbered_menu = m.numbered;
    design_list.recs.push_back(rec(std::string(static_cast<size_t>(m.length), 'x').c_str(), 1, m.row, m.col));
    run(m.keys);
    EXPECT_EQ(design_list.recs[0].row, m.want_row);
    EXPECT_EQ(design_list.recs[0].col, m.want_col);
    EXPECT_EQ(view.row_offset, m.want_offset);
    EXPECT_TRUE(messages.empty());
}

std::vector<int> times(int n, int key) { return std::vector<int>(static_cast<size_t>(n), key); }

// A digit is a count for the next move and is then used up: '3', Left, Left goes from column 10 to
// 7 to 6, and a count of 0 moves one. The last column is 80: a plain text of 30 stops at 80 - 30 +
// 1 = 51, a numbered one four earlier, at 47, to leave room for its mark. Rows end at 23 while the
// view shows 22, so row 23 needs offset 1; row 21 is still in view at that offset, and row 1
// brings it back to 0.
INSTANTIATE_TEST_SUITE_P(
    Painter, DesignMoves,
    ::testing::Values(
        move_case{"count_five_right", false, 4, 5, 10, {'5', K_RIGHT}, 5, 15, 0},
        move_case{"count_zero_is_one", false, 4, 5, 10, {'0', K_RIGHT}, 5, 11, 0},
        move_case{"count_applies_once", false, 4, 5, 10, {'3', K_LEFT, K_LEFT}, 5, 6, 0},
        move_case{"numbered_stops_at_c_minus_33", true, 30, 5, 40, times(10, K_RIGHT), 5, 47, 0},
        move_case{"plain_stops_at_the_last_column", false, 30, 5, 40, times(20, K_RIGHT), 5, 51, 0},
        move_case{"left_stops_at_column_one", false, 4, 5, 2, times(3, K_LEFT), 5, 1, 0},
        move_case{"up_stops_at_row_one", false, 4, 2, 10, times(3, K_UP), 1, 10, 0},
        move_case{"down_scrolls_to_the_last_row", false, 4, 21, 10, times(4, K_DOWN), 23, 10, 1},
        move_case{"up_keeps_the_offset_in_view", false, 4, 23, 10, {K_UP, K_UP}, 21, 10, 1},
        move_case{"up_above_the_view_scrolls_back", false, 4, 23, 10, times(22, K_UP), 1, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Design, EnterAndTabWalkTheRecordsOfTheScreen) {
    design_list.recs.push_back(rec("one", 1, 2, 2, 1));
    design_list.recs.push_back(rec("other", 2, 3, 3, 2));
    design_list.recs.push_back(rec("two", 1, 4, 4, 3));
    design_list.recs.push_back(rec("three", 1, 6, 6, 4));
    // one -> two (Right), back to one, wrap to three (Down), twice on: one, two (Up).
    run({K_ENTER, K_RIGHT, K_TAB, K_TAB, K_DOWN, '2', K_ENTER, K_UP});
    // Right took "two" from column 4 to 5, and the final Up, after the counted Enter came round to
    // it again, took it from row 4 to 3.
    EXPECT_EQ(design_list.recs[2].col, 5);
    EXPECT_EQ(design_list.recs[2].row, 3);
    EXPECT_EQ(design_list.recs[3].row, 7);
    EXPECT_EQ(design_list.recs[0].row, 2);
    EXPECT_EQ(design_list.recs[0].col, 2);
    EXPECT_EQ(design_list.recs[1].row, 3);  // the other screen's record is not visited
    EXPECT_EQ(design_list.recs[1].col, 3);
}

TEST_F(Design, ColourFromTheAttributeChooser) {
    design_list.recs.push_back(rec("Pick me", 1, 4, 10));
    // Differs from BOLD, which D picks in the chooser, so the last check can tell a restored
    // attribute from a left-over one.
    typing.cur_attr = USRCOL2;
    keys({K_F4});
    chr('D');
    run({});
    EXPECT_EQ(design_list.recs[0].attr, BOLD);
    EXPECT_EQ(typing.cur_attr, USRCOL2);  // the painter's own attribute is put back
}

TEST_F(Design, SendingToANewScreenAsksFirst) {
    // A work file of one screen, as a new menu has.
    closef(pages.work_fd);
    std::string work = (dir_ / "one.tmp").string();
    ASSERT_GE(openf(work.c_str(), OPEN_CREATE, static_cast<int16_t>(pages.page_size), &pages.work_fd), 0);
    init_screens(0, 1);
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    // Enter takes the first entry of the F7 window, Next; the N queued after it answers the
    // question about adding a screen.
    keys({K_F7, K_ENTER});
    chr('N');
    run({});
    EXPECT_EQ(design_list.recs[0].screen, 1);
    EXPECT_EQ(design_list.num_screens, 1);
    // A screen takes two pages of 1840 bytes, 23 rows of 80, with the characters first and the
    // attributes second. After the N the file still has the size of one screen.
    EXPECT_EQ(read_bytes(dir_ / "one.tmp").size(), 2u * 1840);

    keys({K_F7, K_ENTER});
    chr('Y');
    run({});
    EXPECT_EQ(design_list.recs[0].screen, 2);
    EXPECT_EQ(design_list.num_screens, 2);
    // The view follows the record: index 1 is screen 2.
    EXPECT_EQ(view.cur_screen, 1);
    const std::string bytes = read_bytes(dir_ / "one.tmp");
    ASSERT_EQ(bytes.size(), 4u * 1840);
    EXPECT_EQ(bytes.substr(2 * 1840, 1840), std::string(1840, ' '));
    EXPECT_EQ(bytes.substr(3 * 1840, 1840), std::string(1840, '\1'));
}

TEST_F(Design, ANewScreenThatThePainterHeldKeepsItsPainting) {
    // Screen 2 was painted, and its prompts moved away: Design counts one screen again.
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    fill_row(1, "screen two");
    // Index 1 is screen 2. The page in memory is blanked afterwards, so the text can come back
    // only from the work file, and adding the screen must not write blanks over it.
    write_screen(1);
    blank_page();
    keys({K_F7, K_ENTER});
    chr('Y');
    run({});
    EXPECT_EQ(design_list.recs[0].screen, 2);
    EXPECT_EQ(page_text(1, 1, 10), "screen two");
    EXPECT_EQ(read_bytes(dir_ / "work.tmp").substr(2 * 1840, 10), "screen two");
}

TEST_F(Design, SendingBetweenExistingScreens) {
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    // Keeps screen 2 in use, so the moves below need no reply to a question about a new screen.
    design_list.recs.push_back(rec("Stay", 2, 4, 10));
    keys({K_F7, K_ENTER, K_F7, K_DOWN, K_ENTER});  // Next, then Previous
    keys({K_F7, K_DOWN, K_ENTER});                  // Previous from screen 1 wraps to the last
    run({});
    EXPECT_EQ(design_list.recs[0].screen, 2);
    EXPECT_TRUE(messages.empty());
}

struct screen_case {
    const char* name;
    std::vector<int> keys;
    int screen;  // current screen index at the end
};

class DesignScreens : public Design, public ::testing::WithParamInterface<screen_case> {};

TEST_P(DesignScreens, ScreenKeysVisitScreensWithRecords) {
    // Records on screens 1, 3 and 4 of a work file of four screens; screen 2 has none.
    init_screens(0, 4);
    for (int s : {1, 3, 4}) design_list.recs.push_back(rec("Pick", s, 4, 10));
    run(GetParam().keys);
    EXPECT_EQ(view.cur_screen, GetParam().screen);
    EXPECT_TRUE(messages.empty());
}

// The records sit at indexes 0, 2 and 3, and index 1 does not count as a step. From 0, one step
// forward lands on 2, two on 3, and three wrap to 0; PgUp from 0 wraps to 3, and a second one goes
// to 2.
INSTANTIATE_TEST_SUITE_P(
    Painter, DesignScreens,
    ::testing::Values(screen_case{"next_skips_a_screen_without_records", {K_F2}, 2},
                      screen_case{"count_of_two", {'2', K_PGDN}, 3},
                      screen_case{"after_the_last_comes_the_first", {'3', K_F2}, 0},
                      screen_case{"previous_wraps_to_the_last", {K_PGUP}, 3},
                      screen_case{"previous_skips_back", {K_PGUP, K_PGUP}, 2},
                      screen_case{"previous_to_the_first", {K_F2, K_PGUP}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Design, PromptsOnlyOnScreenThree) {
    design_list.recs.push_back(rec("Third", 3, 4, 10));
    fill_row(1, "page three");
    write_screen(2);
    blank_page();
    run({});
    // There is one message although screen 2 has no record either: it is passed over silently.
    // Screen 3 opens, and its page has to be read from the work file because memory was blanked.
    EXPECT_EQ(messages, std::vector<std::string>{"Screen 1 has No Prompts"});
    EXPECT_EQ(view.cur_screen, 2);
    EXPECT_EQ(page_text(1, 1, 10), "page three");
}

TEST_F(Design, RecordsOnMissingScreensGoToTheLastOne) {
    design_list.recs.push_back(rec("Zero", 0, 4, 10));
    design_list.recs.push_back(rec("Far", 9, 5, 10));
    run({});
    // One message for each record moved, in list order, then one for screen 1, which has no
    // records since both went to screen 3.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Zero"), std::string::npos);
    EXPECT_NE(messages[1].find("Far"), std::string::npos);
    EXPECT_EQ(messages[2], "Screen 1 has No Prompts");
    EXPECT_EQ(design_list.recs[0].screen, 3);
    EXPECT_EQ(design_list.recs[1].screen, 3);
    EXPECT_EQ(design_list.num_screens, 3);
}

TEST_F(Design, StatusLineShowsTheRecordAsText) {
    design_list.recs.push_back(rec("100% %s sure", 1, 4, 10));
    design_list.recs[0].attr = REVVID;
    // F1 is pressed to catch the screen while Design is up; the checks below read that picture
    // from help_screen.
    run({K_F1});
    ASSERT_EQ(helps, std::vector<int>{30});
    EXPECT_EQ(help_screen[23].substr(10, 5), "prog:");
    // The percent signs must appear as they stand; a text used as a format string would change
    // them.
    EXPECT_EQ(help_screen[23].substr(16, 12), "100% %s sure");
    EXPECT_EQ(help_screen[23].substr(55, 1), "S");
    EXPECT_EQ(help_screen[23].substr(56, 2), "1 ");
    EXPECT_EQ(help_screen[23].substr(68, 12), "   ELEMENTS ");
    // help_screen counts rows and columns from 0 and the page starts one row below the top of the
    // screen, so page cell (4,10) is row 4, offset 9.
    EXPECT_EQ(help_screen[4].substr(9, 12), "100% %s sure");  // drawn over the page
}

// TEXT mode entered from ELEMENTS: its status line replaces the picked record's program and text.
TEST_F(Design, TextModeClearsTheRecordFromTheStatusLine) {
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    // F1 gives help 50 in TEXT, where ELEMENTS gives 30. The Esc here returns to ELEMENTS, and the
    // one from run() ends Design.
    run({K_F3, K_F1, K_ESC});
    ASSERT_EQ(helps, std::vector<int>{50});
    EXPECT_EQ(help_screen[23].substr(9, 14), " Text: NORMAL ");
    EXPECT_EQ(help_screen[23].find("prog"), std::string::npos) << help_screen[23];
}

TEST_F(Design, HelpOfTheBarAndOfTheMode) {
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    // '?' and the bar's H both give 30, the help of the mode; F1 while the bar is open gives 37.
    run({'?', '/', K_F1, K_ESC, '/', 'H'});
    EXPECT_EQ(helps, (std::vector<int>{30, 37, 30}));
}

TEST_F(Design, NumberedMenusDrawTheMarkBeforeTheText) {
    design_list.numbered_menu = true;
    design_list.recs.push_back(rec("Choice", 1, 4, 10));
    run({K_F1});
    // The mark and its blank take columns 10 to 13 and push the text to column 14, the four
    // columns by which the right limit of a numbered menu is smaller.
    EXPECT_EQ(help_screen[4].substr(9, 10), "### Choice");
}

TEST_F(Design, TextModeFromTheBarPaintsTheScreen) {
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    run({'/', 'T', 'A', 'B', K_ESC});
    EXPECT_EQ(page_text(1, 1, 2), "AB");
    // The typed text must have reached the work file too, where screen 1's characters come first.
    EXPECT_EQ(read_bytes(dir_ / "work.tmp").substr(0, 2), "AB");
    EXPECT_FALSE(view.paintbar_open);
    EXPECT_EQ(hot_colour, 5);
    EXPECT_EQ(find_w(&view.paint_handle), nullptr);
}

TEST_F(Design, MoveWithTheBarThenUndoInText) {
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    // Esc leaves the window without sending the record, so its screen stays 1; column 12 comes
    // from the two Rights.
    run({K_RIGHT, K_RIGHT, '/', 'V', K_ESC});  // moVe window, left with Esc
    EXPECT_EQ(design_list.recs[0].col, 12);
    EXPECT_EQ(design_list.recs[0].screen, 1);
}

TEST_F(Design, NoRecordsNothingToShow) {
    // Called without run(), so no Esc is queued: with an empty list it has to return by itself
    // after the message.
    paint_design();
    EXPECT_EQ(messages, std::vector<std::string>{"There Are NO Elements to Be Displayed"});
    EXPECT_FALSE(view.paintbar_open);
}

TEST_F(Design, MouseDragMovesTheRecord) {
    init_mouse();
    ASSERT_NE(mouse_on, 0);
    design_list.recs.push_back(rec("Pick", 1, 4, 10));
    design_list.recs.push_back(rec("Other", 1, 8, 10));
    // Takes screen rows, not view rows, so 1 is subtracted from both: (9,11) gives x = 80 and y =
    // 64.
    auto at = [](int buttons, int row, int col) { mem_push_mouse(buttons, (col - 1) * 8, (row - 1) * 8); };
    // Page row 8 shows on screen row 9: press on "Other", drag three right and one down.
    at(1, 9, 11);
    at(1, 9, 12);
    at(1, 9, 13);
    at(1, 10, 14);
    at(0, 10, 14);
    at(2, 10, 14);  // a secondary click is Esc, which ends Design
    at(0, 10, 14);
    paint_design();
    // The press takes hold of "Other" at its second character. The pointer then goes from (9,11)
    // to (10,14), and the record moves by the same one row and three columns, from (8,10) to
    // (9,13), instead of jumping to the pointer.
    EXPECT_EQ(design_list.recs[1].row, 9);
    EXPECT_EQ(design_list.recs[1].col, 13);
    EXPECT_EQ(design_list.recs[0].col, 10);
}

}  // namespace
}  // namespace korva::test
