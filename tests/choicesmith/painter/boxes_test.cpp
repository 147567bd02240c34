// Boxes and line joining: the drag tool and the elastic box as key sequences over small pages,
// read back from the page and the screen; the box set chooser and the Box pull-down.
#include <string>
#include <vector>

#include "choicesmith/painter/boxdialog.h"
#include "choicesmith/painter/boxdrag.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/elastic.h"
#include "painter_fixture.h"

namespace korva::test {
namespace {

// The character a page cell shows: a box cell through the box sets.
uint8_t shown(int row, int col) {
    page_cell c = get_page_cell(row, col);
    // With BOXCELL set in attr, ch holds a box index instead of a CP437 code, so it has to pass
    // through frame_char before it can be compared with the expected bytes.
    return (c.attr & BOXCELL) ? frame_char(static_cast<uint8_t>(c.ch)) : static_cast<uint8_t>(c.ch);
}

std::string shown_row(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s += static_cast<char>(shown(row, c));
    return s;
}

// The column comes first here and the row second, the reverse of shown_row; swapped arguments
// still compile and read other cells.
std::string shown_col(int col, int row, int n) {
    std::string s;
    for (int r = row; r < row + n; ++r) s += static_cast<char>(shown(r, col));
    return s;
}

// A vertical line of box index `index` in attribute attr at column col, rows first to last.
void vline(int col, int first, int last, uint8_t index, uint8_t attr = NORMAL | BOXCELL) {
    // Both ends are included, and index goes into the cell as it is, so with an attr lacking
    // BOXCELL shown() would return the raw index.
    for (int r = first; r <= last; ++r) put_page_cell(r, col, index, attr);
}

const std::string S = "\xC4";  // single horizontal

struct drag_case {
    const char* name;
    int set;
    int row, col;  // cursor at the start (page = view, offset 0)
    std::vector<int> keys;
    // Called after the box set is chosen and before the cursor is placed, so the tool finds these
    // lines already on the page.
    int (*prepare)();  // lays lines on the page first; returns nothing useful
    int check_row, check_col;
    bool vertical;     // the checked cells run down a column
    const char* cells; // CP437
};

int nothing() { return 0; }
// Covers rows 1 to 3 so that a line along row 2 meets an arm above and one below at column 5,
// which makes a crossing and not a tee.
int double_vertical() {
    vline(5, 1, 3, box_index(3, BOX_VERT));
    return 0;
}
int ascii_vertical() {
    vline(5, 1, 3, box_index(5, BOX_VERT));
    return 0;
}
int single_vertical() {
    vline(5, 1, 3, box_index(0, BOX_VERT));
    return 0;
}
int single_horizontal_row2() {
    for (int c = 1; c <= 6; ++c) put_page_cell(2, c, box_index(0, BOX_HORIZ), NORMAL | BOXCELL);
    return 0;
}

class DragTool : public PainterTest, public ::testing::WithParamInterface<drag_case> {};

TEST_P(DragTool, DrawsAndJoins) {
    const drag_case& t = GetParam();
    record();
    frame_style = static_cast<int16_t>(t.set);
    t.prepare();
    typing.paint_row = static_cast<int16_t>(t.row);
    typing.paint_col = static_cast<int16_t>(t.col);
    keys(t.keys);
    drag_box();
    // A tool that ended before its Enter or Esc would leave keys in the queue.
    EXPECT_EQ(pending_keys(), 0);
    // The length of cells sets how many page cells are read, so a trailing space in a case checks
    // that the cell past the line stayed blank.
    std::string want = t.cells;
    std::string got = t.vertical ? shown_col(t.check_col, t.check_row, static_cast<int>(want.size()))
                                 : shown_row(t.check_row, t.check_col, static_cast<int>(want.size()));
    EXPECT_EQ(got, want);
}

// A step draws the cell being left, not the one entered. From (1,1) three Rights lay columns 1 to
// 3; the first Down then turns column 4 into the corner 0xBF, the second lays 0xB3 at (2,4), and
// (3,4) under the cursor stays blank. In the same way three Rights from (2,3) lay columns 3, 4 and
// 5, so the line at column 5 is passed and joined. In the pen_up case 'u' lifts the pen for
// columns 2 and 3 and 'U' lowers it for column 4.
INSTANTIATE_TEST_SUITE_P(
    Painter, DragTool,
    ::testing::Values(
        drag_case{"right_three_then_down_two", 0, 1, 1,
                  {K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ENTER}, nothing, 1, 1, false,
                  "\xC4\xC4\xC4\xBF "},
        drag_case{"turn_then_down_leaves_vertical", 0, 1, 1,
                  {K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ENTER}, nothing, 1, 4, true,
                  "\xBF\xB3 "},
        drag_case{"across_double_vertical_crosses", 0, 2, 3,
                  {K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER}, double_vertical, 2, 3, false,
                  "\xC4\xC4\xD7 "},
        drag_case{"across_single_vertical_crosses", 0, 2, 3,
                  {K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER}, single_vertical, 2, 3, false,
                  "\xC4\xC4\xC5 "},
        drag_case{"set5_crossing_is_plus", 5, 2, 3,
                  {K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER}, ascii_vertical, 2, 3, false, "--+ "},
        drag_case{"double_set_lays_double_line", 3, 1, 1, {K_RIGHT, K_RIGHT, K_DOWN, K_ENTER},
                  nothing, 1, 1, false, "\xCD\xCD\xBB"},
        drag_case{"down_through_a_line_crosses", 0, 1, 3, {K_DOWN, K_DOWN, K_ENTER},
                  single_horizontal_row2, 1, 3, true, "\xB3\xC5"},
        drag_case{"cell_under_the_cursor_is_not_drawn", 0, 1, 3, {K_DOWN, K_ENTER},
                  single_horizontal_row2, 1, 3, true, "\xB3\xC4"},
        drag_case{"left_then_up_corner", 0, 5, 5, {K_LEFT, K_UP, K_ENTER}, nothing, 5, 4, false,
                  "\xC0\xC4"},
        drag_case{"up_on_first_row_does_nothing", 0, 1, 2, {K_UP, K_ENTER}, nothing, 1, 1, false,
                  "   "},
        drag_case{"pen_up_leaves_the_page", 0, 1, 1,
                  {K_RIGHT, 'u', K_RIGHT, K_RIGHT, 'U', K_RIGHT, K_ENTER}, nothing, 1, 1, false,
                  "\xC4  \xC4 "},
        drag_case{"escape_takes_the_lines_back", 0, 1, 1, {K_RIGHT, K_RIGHT, K_DOWN, K_ESC},
                  nothing, 1, 1, false, "    "},
        drag_case{"wrap_stores_the_cell_left", 0, 1, 79, {K_RIGHT, K_RIGHT, K_ENTER}, nothing, 1, 79,
                  false, "\xC4\xC4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, DragToolDrawsOnTheScreenAsItGoes) {
    keys({K_RIGHT, K_RIGHT, K_DOWN, K_ENTER});
    drag_box();
    // No draw_page() call follows the tool, so this text has to come from the tool's own drawing.
    EXPECT_EQ(view_text(1, 1, 3), "\xC4\xC4\xBF");
    EXPECT_EQ(get_page_cell(1, 1).attr, NORMAL | BOXCELL);
}

TEST_F(PainterTest, DragToolLinesTakeTheCurrentAttribute) {
    typing.cur_attr = BOLD;
    keys({K_RIGHT, K_ENTER});
    drag_box();
    // BOXCELL is added to the current attribute to mark that ch is a box index.
    EXPECT_EQ(get_page_cell(1, 1).attr, BOLD | BOXCELL);
    EXPECT_EQ(get_page_cell(1, 1).ch, box_index(0, BOX_HORIZ));
}

// ---- Elastic box ----

TEST_F(PainterTest, ElasticRectangleFollowsTheCursorAndKeepsTheLastOutline) {
    typing.paint_row = 2;
    typing.paint_col = 2;
    // Five Rights reach column 7, three Downs row 5, and two Lefts bring the cursor back to column
    // 5, so the final outline is (2,2)-(5,5). The blanks checked in columns 6 and 7 show that the
    // wider outline was taken back.
    std::vector<int> k(5, K_RIGHT);
    k.insert(k.end(), {K_DOWN, K_DOWN, K_DOWN, K_LEFT, K_LEFT, K_ENTER});
    keys(k);
    elastic_box();
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(shown_row(2, 1, 7), " \xDA\xC4\xC4\xBF  ");
    EXPECT_EQ(shown_row(3, 1, 7), " \xB3  \xB3  ");
    EXPECT_EQ(shown_row(5, 1, 7), " \xC0\xC4\xC4\xD9  ");
    EXPECT_EQ(view_text(5, 1, 7), " \xC0\xC4\xC4\xD9  ");
    EXPECT_EQ(get_page_cell(2, 2).attr, NORMAL | BOXCELL);
}

TEST_F(PainterTest, ElasticEnterOnTheAnchorOnlyRingsTheBell) {
    typing.paint_row = 1;
    typing.paint_col = 1;
    // The first Enter comes while cursor and anchor are the same cell. The two Rights after it
    // give three cells, because the elastic line includes the cell under the cursor; the drag tool
    // would lay two.
    keys({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER});
    elastic_box();
    // The first Enter did not end the tool: the line was drawn by the keys after it.
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(shown_row(1, 1, 4), "\xC4\xC4\xC4 ");
}

TEST_F(PainterTest, ElasticEscapeLeavesThePageAsItWas) {
    fill_row(3, "text under");
    draw_page();
    typing.paint_row = 2;
    typing.paint_col = 2;
    // The outline runs over the text as it grows, first as a line down column 2, at the end with
    // sides in columns 2 and 5 of row 3. Esc has to bring back what lay under it on both page and
    // screen.
    keys({K_DOWN, K_DOWN, K_RIGHT, K_RIGHT, K_RIGHT, K_ESC});
    elastic_box();
    EXPECT_EQ(shown_row(2, 1, 6), "      ");
    EXPECT_EQ(page_text(3, 1, 10), "text under");
    EXPECT_EQ(shown_row(4, 1, 6), "      ");
    EXPECT_EQ(view_text(3, 1, 10), "text under");
}

struct end_case {
    const char* name;
    int col;         // where the horizontal line from column 2 ends
    uint8_t attr;    // attribute of the existing vertical line at columns 2 and 8
    const char* row; // row 3, columns 1-9
};

class ElasticLineEnds : public PainterTest, public ::testing::WithParamInterface<end_case> {};

TEST_P(ElasticLineEnds, TeesOnAVerticalLine) {
    const end_case& t = GetParam();
    // The lines span rows 1 to 5 and the new one runs along row 3, so an end that lands on them
    // finds an arm above and one below and becomes a tee.
    vline(2, 1, 5, box_index(0, BOX_VERT), t.attr);
    vline(8, 1, 5, box_index(0, BOX_VERT), t.attr);
    typing.paint_row = 3;
    typing.paint_col = 2;
    std::vector<int> k(static_cast<size_t>(t.col - 2), K_RIGHT);
    k.push_back(K_ENTER);
    keys(k);
    elastic_box();
    EXPECT_EQ(shown_row(3, 1, 9), t.row);
}

// The left end sits on a line in all three cases and becomes 0xC3. A right end at column 8 becomes
// 0xB4 for either attribute, so line ends join across attributes; one at column 6 leaves column 7
// blank and the line at 8 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Painter, ElasticLineEnds,
    ::testing::Values(
        end_case{"same_attribute", 8, NORMAL | BOXCELL, " \xC3\xC4\xC4\xC4\xC4\xC4\xB4 "},
        end_case{"other_attribute", 8, BOLD | BOXCELL, " \xC3\xC4\xC4\xC4\xC4\xC4\xB4 "},
        end_case{"ends_short_of_the_line", 6, NORMAL | BOXCELL, " \xC3\xC4\xC4\xC4\xC4 \xB3 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, ElasticRectangleOverABoxJoinsOnlyTheSameAttribute) {
    // The new top edge passes the old right edge at (4,10), and the new left edge passes the old
    // bottom edge at (6,6). In the first pass both boxes are NORMAL and these cells become
    // crosses; in the second the old box is BOLD and the new edges replace its cells.
    for (uint8_t attr : {uint8_t(NORMAL), uint8_t(BOLD)}) {
        blank_page();
        // An existing box (2,2)-(6,10); the new one (4,6)-(8,14) in NORMAL.
        typing.cur_attr = attr;
        draw_box(2, 2, 6, 10);
        // The tool has to run in NORMAL in both passes, as joining depends on whether the two
        // attributes match.
        typing.cur_attr = NORMAL;
        typing.paint_row = 4;
        typing.paint_col = 6;
        std::vector<int> k(8, K_RIGHT);
        k.insert(k.end(), {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
        keys(k);
        elastic_box();
        if (attr == NORMAL) {
            EXPECT_EQ(shown(4, 10), 0xC5) << "top edge over the right edge";
            EXPECT_EQ(shown(6, 6), 0xC5) << "left edge over the bottom edge";
            EXPECT_EQ(shown(4, 6), 0xDA);
        } else {
            EXPECT_EQ(shown(4, 10), 0xC4) << "the other attribute is overwritten";
            EXPECT_EQ(shown(6, 6), 0xB3);
        }
        EXPECT_EQ(shown(2, 2), 0xDA);
        EXPECT_EQ(shown(8, 14), 0xD9);
    }
}

TEST_F(PainterTest, ElasticAutoFillColoursTheInside) {
    typing.auto_fill = true;
    fill_row(3, "abcdef");
    typing.cur_attr = USRCOL1;
    typing.paint_row = 2;
    typing.paint_col = 1;
    // The keys give the box (2,1)-(4,4), so its inside is columns 2 and 3 of row 3. The fill
    // changes the attribute there and keeps the character; column 5 lies outside and stays NORMAL.
    keys({K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ENTER});
    elastic_box();
    typing.auto_fill = false;
    EXPECT_EQ(get_page_cell(3, 2).attr, USRCOL1);
    EXPECT_EQ(get_page_cell(3, 2).ch, 'b');
    EXPECT_EQ(get_page_cell(2, 1).attr, USRCOL1 | BOXCELL);
    EXPECT_EQ(get_page_cell(3, 5).attr, NORMAL);
}

TEST_F(PainterTest, ElasticBackspaceMovesTheOtherCorner) {
    typing.paint_row = 2;
    typing.paint_col = 2;
    // The first four keys stretch the box from (2,2) to (4,4). Backspace makes (4,4) the fixed
    // corner and puts the cursor on (2,2), so Left widens the box to column 1.
    keys({K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_BS, K_LEFT, K_ENTER});
    elastic_box();
    EXPECT_EQ(shown_row(2, 1, 5), "\xDA\xC4\xC4\xBF ");
    EXPECT_EQ(shown_row(4, 1, 5), "\xC0\xC4\xC4\xD9 ");
    EXPECT_EQ(typing.paint_col, 1);
}

// The pointer held over a view cell (screen row = view row + 1), and let go there.
void hold(int vrow, int col) { mem_push_mouse(1, (col - 1) * 8, vrow * 8); }
// Button value 0 is the release. Mouse positions count eight units to a cell from zero: view cell
// (3,4) gives x = (4 - 1) * 8 = 24 and y = 3 * 8 = 24.
void let_go(int vrow, int col) { mem_push_mouse(0, (col - 1) * 8, vrow * 8); }

TEST_F(PainterTest, DragToolFollowsThePointerColumnsFirst) {
    init_mouse();
    ASSERT_NE(mouse_on, 0);
    // The first position takes the line from (1,1) along row 1, the second turns it down column 4.
    // As with keys, the last cell, (3,4), stays blank. No Enter is queued, so the release has to
    // end the tool.
    hold(1, 4);
    hold(3, 4);
    let_go(3, 4);
    drag_box();
    EXPECT_EQ(shown_row(1, 1, 5), "\xC4\xC4\xC4\xBF ");
    EXPECT_EQ(shown_col(4, 1, 3), "\xBF\xB3 ");
}

TEST_F(PainterTest, ElasticBoxToThePointerAndRightButtonCancels) {
    init_mouse();
    hold(3, 5);
    let_go(3, 5);
    elastic_box();
    EXPECT_EQ(shown_row(1, 1, 6), "\xDA\xC4\xC4\xC4\xBF ");
    EXPECT_EQ(shown_row(3, 1, 6), "\xC0\xC4\xC4\xC4\xD9 ");
    blank_page();
    draw_page();
    // Anchors the second box at (1,1) again, so that rows 1 and 4, checked below, are where its
    // edges would be without the cancel.
    typing.paint_row = 1;
    typing.paint_col = 1;
    hold(4, 9);
    // Value 2 is the right button, pressed on the cell (4,9) where the pointer already is: x = 64,
    // y = 32.
    mem_push_mouse(2, 8 * 8, 4 * 8);
    mem_push_mouse(0, 8 * 8, 4 * 8);
    elastic_box();
    EXPECT_EQ(shown_row(1, 1, 10), std::string(10, ' '));
    EXPECT_EQ(shown_row(4, 1, 10), std::string(10, ' '));
}

TEST_F(PainterTest, BoxSetChooserSetsTheCurrentSet) {
    keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER});
    select_boxset();
    EXPECT_EQ(frame_style, 3);
    // Esc on this second visit has to leave set 3 chosen.
    keys({K_ESC});
    select_boxset();
    EXPECT_EQ(frame_style, 3);
}

TEST_F(PainterTest, BoxMenuReachesTheTools) {
    // D in the pull-down starts the drag tool, Enter ends it, and the Esc then leaves paint_text.
    // Two Rights give two cells, which tells the drag tool from the elastic box.
    keys({K_F3, 'D', K_RIGHT, K_RIGHT, K_ENTER, K_ESC});
    paint_text();
    EXPECT_EQ(shown_row(1, 1, 3), "\xC4\xC4 ");
}

}  // namespace
}  // namespace korva::test
