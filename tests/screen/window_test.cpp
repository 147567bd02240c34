// The window stack on screen: what lies beneath comes back, only changed cells are written.
#include <gtest/gtest.h>

#include "screen/text.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

class WindowTest : public ScreenTest {
protected:
    // The order matters: the backend is started, the screen is filled with dots, and only then is
    // the picture taken that later tests compare with.
    void SetUp() override {
        ScreenTest::SetUp();
        dotted_windows();
        base_ = snapshot();
    }
    // A window filled with one character, with its handle.
    void filled(int row, int col, int rows, int cols, char ch, uint16_t* handle = nullptr) {
        // The word behind handle must be 0 on entry, because hcreat_w takes a nonzero one as a
        // position that replaces row and col.
        if (handle) hcreat_w(row, col, rows, cols, handle);
        else creat_w(row, col, rows, cols);
        clear_w(1, static_cast<uint8_t>(ch));
    }
    std::vector<uint16_t> base_;
};

TEST_F(WindowTest, DeletedWindowsRestoreWhatLayBeneath) {
    uint16_t ha = 0, hb = 0;
    filled(5, 5, 5, 10, 'A', &ha);
    refresh_w();
    auto with_a = snapshot();
    filled(7, 8, 5, 10, 'B', &hb);
    refresh_w();
    // A covers columns 5 to 14 and B columns 8 to 17, so this row reads three A, ten B and three
    // dots.
    EXPECT_EQ(screen_text(7, 5, 16), "AAABBBBBBBBBB...");
    EXPECT_EQ(screen_text(5, 5, 12), "AAAAAAAAAA..");

    delete_w();
    refresh_w();
    EXPECT_EQ(snapshot(), with_a);
    // delete_w takes no handle and works on the current window, so A is selected first.
    ASSERT_TRUE(select_w(&ha));
    delete_w();
    refresh_w();
    EXPECT_EQ(snapshot(), base_);
    EXPECT_EQ(cur_w, first_w);
}

TEST_F(WindowTest, RaisedWindowComesOnTopAndLowerStaysBeneath) {
    uint16_t ha = 0, hb = 0;
    filled(5, 5, 5, 10, 'A', &ha);
    filled(7, 8, 5, 10, 'B', &hb);
    refresh_w();
    ASSERT_EQ(raise_w(&ha), 1);
    refresh_w();
    // With A on top its ten columns are whole and B shows only in columns 15 to 17.
    EXPECT_EQ(screen_text(7, 5, 16), "AAAAAAAAAABBB...");
    EXPECT_EQ(screen_text(11, 8, 10), "BBBBBBBBBB");
    ASSERT_EQ(raise_w(&ha), 1) << "the top window is only selected";
    EXPECT_EQ(find_w(&ha), cur_w);
    // Deleting the raised window shows B whole again.
    delete_w();
    refresh_w();
    EXPECT_EQ(screen_text(7, 5, 16), "...BBBBBBBBBB...");
    EXPECT_EQ(raise_w(nullptr), 0);
}

TEST_F(WindowTest, MovedWindowLeavesItsOldPlaceAndStaysOnScreen) {
    filled(5, 5, 3, 4, 'M');
    refresh_w();
    // The arguments are distances, not a position: row 5, column 5 becomes row 7, column 8.
    move_w(2, 3);
    refresh_w();
    EXPECT_EQ(screen_text(5, 5, 4), "....");
    EXPECT_EQ(screen_text(7, 8, 4), "MMMM");

    move_w(-100, 200);  // kept on the screen
    refresh_w();
    EXPECT_EQ(cur_w->row0, 0);
    // The position is 0-based and held at 80 - 4 = 76, so that all four columns stay visible.
    EXPECT_EQ(cur_w->col0, 76);
    EXPECT_EQ(screen_text(1, 77, 4), "MMMM");
    move_w(100, -200);
    EXPECT_EQ(cur_w->row0, 24 - 3);
    EXPECT_EQ(cur_w->col0, 0);

    winrec* w = cur_w;
    refresh_w();
    // A move by nothing must leave the same record in cur_w.
    move_w(0, 0);
    EXPECT_EQ(cur_w, w) << "no move, no copy";
}

TEST_F(WindowTest, WindowMadeAndDeletedBeforeRefreshTouchesNothing) {
    // cells_written is a running count, so the tests compare it with an earlier reading and never
    // with a fixed total.
    long before = cells_written;
    filled(5, 5, 5, 10, 'X');
    delete_w();
    refresh_w();
    EXPECT_EQ(cells_written, before);
    EXPECT_EQ(snapshot(), base_);
}

TEST_F(WindowTest, SmallChangesWriteOnlyTheirCells) {
    filled(5, 5, 5, 10, 'A');
    refresh_w();
    // Drawing may replace the record behind cur_w, so a saved pointer serves here only to detect
    // the copy. Code that needs the window later should use its handle.
    winrec* shown = cur_w;

    long before = cells_written;
    // Both cells lie in row 2, so the record is changed in place and only two cells are written.
    put_w(2, 2, 1, 'x');
    put_w(2, 3, 1, 'y');
    EXPECT_EQ(cur_w, shown) << "one row is taken in place";
    refresh_w();
    EXPECT_EQ(cells_written - before, 2);

    before = cells_written;
    put_w(3, 2, 1, 'z');
    put_w(4, 2, 1, 'w');
    EXPECT_NE(cur_w, shown) << "a second row makes a copy that repaints whole";
    refresh_w();
    EXPECT_EQ(cells_written - before, 2) << "the copy differs from the old window in two cells";
    // Row 2, column 2 of a window placed at 5, 5 is screen row 6, column 6.
    EXPECT_EQ(screen_text(6, 6, 2), "xy");
    EXPECT_EQ(screen_ch(7, 6), 'z');

    before = cells_written;
    refresh_w();
    EXPECT_EQ(cells_written, before) << "an unchanged screen writes nothing";

    redraw_w();
    refresh_w();
    EXPECT_EQ(cells_written - before, 24 * 80) << "a full repaint writes every cell";
}

TEST_F(WindowTest, HandleWordPlacesTheWindow) {
    // The high byte 5 becomes row0 as it is, and the low byte 0x0B, 11, becomes col0 10. The
    // arguments 1, 1 below are overridden.
    uint16_t h = 0x050B;
    hcreat_w(1, 1, 2, 3, &h);
    EXPECT_EQ(cur_w->row0, 5);
    EXPECT_EQ(cur_w->col0, 10);
    int16_t r0, c0, rows, cols;
    ASSERT_EQ(hgeom_w(&r0, &c0, &rows, &cols, &h), 1);
    EXPECT_EQ(r0, 5);
    EXPECT_EQ(c0, 10);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    // geom_w wants cols before rows, the reverse of hgeom_w above; mixing them up still compiles,
    // as the pointers have the same type.
    geom_w(&r0, &c0, &cols, &rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
}

TEST_F(WindowTest, SelectAndFindByHandle) {
    uint16_t ha = 0, other = 0;
    filled(5, 5, 2, 2, 'A', &ha);
    filled(8, 8, 2, 2, 'B');
    winrec* top = cur_w;
    EXPECT_EQ(select_w(nullptr), 0);
    // This word was never given to hcreat_w, so no window matches it and the current one stays
    // selected.
    EXPECT_EQ(select_w(&other), 0);
    EXPECT_EQ(cur_w, top);
    EXPECT_EQ(select_w(&ha), 1);
    EXPECT_EQ(cur_w, find_w(&ha));
    EXPECT_EQ(find_w(nullptr), nullptr);
}

TEST_F(WindowTest, DeleteSkipsWindowsAlreadyGone) {
    uint16_t ha = 0, hb = 0, hc = 0;
    filled(3, 3, 2, 2, 'A', &ha);
    filled(6, 6, 2, 2, 'B', &hb);
    filled(9, 9, 2, 2, 'C', &hc);
    refresh_w();
    ASSERT_TRUE(select_w(&hb));
    delete_w();  // B gone, A current
    EXPECT_EQ(cur_w, find_w(&ha));
    // No refresh_w has run since B was deleted, so the walk down from C can still meet it.
    ASSERT_TRUE(select_w(&hc));  // C, on top of the gone B
    delete_w();
    EXPECT_EQ(cur_w, find_w(&ha)) << "the gone B is stepped over";
}

TEST_F(WindowTest, FirstWindowIsNeverDeleted) {
    ::testing::internal::CaptureStderr();
    // The refusal is a message and a normal return, so the first window stays current and usable.
    delete_w();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\r\ndelete_w(): Trying to delete last window\r\n");
    EXPECT_EQ(cur_w, first_w);
}

TEST_F(WindowTest, ScrollMovesContentsAndBlanksInColourFive) {
    uint16_t h = 0;
    hcreat_w(5, 5, 5, 3, &h);
    for (int r = 1; r <= 5; ++r) hrun_w(r, 1, 1, 3, static_cast<uint8_t>('0' + r));
    // The numbers are rows down and columns to the right, so each row takes the text of the one
    // above and row 1 is blank.
    scroll_w(&h, 1, 0);  // also on a window not shown yet
    refresh_w();
    EXPECT_EQ(screen_text(5, 5, 3), "   ");
    EXPECT_EQ(screen_attr(5, 5), 0x1F);
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(screen_text(4 + r, 5, 3), std::string(3, '0' + r - 1));

    // Two rows up and one column to the right: row 1 takes the 222 of row 3 shifted to " 22", row
    // 3 takes " 44" from row 5, and the last two rows become blank.
    scroll_w(&h, -2, 1);
    refresh_w();
    EXPECT_EQ(screen_text(5, 5, 3), " 22");
    EXPECT_EQ(screen_text(7, 5, 3), " 44");
    EXPECT_EQ(screen_text(8, 5, 3), "   ");
    scroll_w(nullptr, 1, 1);  // nothing
}

TEST_F(WindowTest, PendingCursorWaitsForARefreshThatRepaints) {
    refresh_w();
    int row = mem_cursor_row(), col = mem_cursor_col();
    // Only noted for later: a refresh with nothing to paint leaves the cursor alone, and the put_w
    // below gives it something to paint. Row 3, column 4 is then 2, 3 counted from 0.
    cursor_w(3, 4);
    refresh_w();
    EXPECT_EQ(mem_cursor_row(), row);
    EXPECT_EQ(mem_cursor_col(), col);
    put_w(1, 1, 1, 'x');
    refresh_w();
    EXPECT_EQ(mem_cursor_row(), 2);
    EXPECT_EQ(mem_cursor_col(), 3);
}

TEST_F(WindowTest, DrawingStopsAtTheWindowEdge) {
    filled(5, 5, 2, 4, ' ');
    print_w(1, 3, 1, "abcdef");
    put_w(0, 1, 1, '!');
    put_w(3, 1, 1, '!');
    put_w(1, 5, 1, '!');
    // Runs are clipped, not shifted: of the columns -2 to 2 only 1 and 2 lie inside the window.
    hrun_w(2, -2, 1, 5, '=');
    // Overwrites the b that print_w left in column 4, and is cut from ten rows to two.
    vrun_w(1, 4, 1, 10, '|');
    refresh_w();
    EXPECT_EQ(screen_text(4, 5, 6), "......");
    EXPECT_EQ(screen_text(5, 4, 6), ".  a|.");
    EXPECT_EQ(screen_text(6, 4, 6), ".== |.");
    EXPECT_EQ(screen_text(7, 4, 6), "......");
}

TEST_F(WindowTest, OptionBits) {
    uint16_t h = 0;
    hcreat_w(3, 3, 2, 2, &h);
    EXPECT_EQ(cur_w->options, 1);
    // Without bit 0x80 the bits are added: 1 with 6 gives 7. With it, as in 0x83 below, the other
    // bits are cleared, and 7 without 3 leaves 4.
    EXPECT_EQ(opts_w(&h, 0x06), 1);
    EXPECT_EQ(cur_w->options, 7);
    EXPECT_EQ(opts_w(&h, 0x83), 1);
    EXPECT_EQ(cur_w->options, 4);
    EXPECT_EQ(opts_w(nullptr, 1), 0);
}

// Uses no fixture, so both calls must also be harmless when the test itself has set up no window
// system.
TEST(RemoveW, DeletesNothingWithoutAWindow) {
    uint16_t none = 0;
    remove_w(&none);
    EXPECT_EQ(none, 0);
    remove_w(nullptr);
}

// The suffix DeathTest makes gtest run this suite ahead of the others. The expected text is a
// regular expression, hence the escaped brackets.
TEST(WindowDeathTest, CreatingBeforeTheWindowSystemIsFatal) {
    EXPECT_EXIT(creat_w(1, 1, 2, 2), ::testing::ExitedWithCode(1),
                "creat_w\\(\\): Windowing system not initialised");
}

}  // namespace
}  // namespace korva::test
