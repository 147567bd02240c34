// Rows, columns, erasing, attributes, the drag engine, the extended-character chooser and
// get_move.
#include <vector>

#include "choicesmith/painter/drag.h"
#include "choicesmith/painter/getmove.h"
#include "choicesmith/painter/rowcol.h"
#include "painter_fixture.h"

namespace korva::test {
namespace {

// Exercises the painter's editing commands: row and column shifts, erasing, colouring, dragging,
// the extended-character chooser and get_move. Keys are queued before the call, because the
// command reads them from the queue while it runs and returns when they end it. The tests place
// the cursor and attribute through the shared typing state and then check page cells, the view or
// the values returned. RowCol adds four known rows to the fixture's blank page, with row 2 in BOLD
// so that moved attributes can be told from moved characters.
class RowCol : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        fill_row(1, "row one");
        fill_row(2, "row two", BOLD);
        fill_row(3, "row three");
        fill_row(23, "last row");
        draw_page();
    }
    // Runs a Delete pull-down command from TEXT mode by its hot letter.
    void delete_cmd(char letter) {
        show_paintbar(PAINT_TEXT);
        select_w(&view.paint_handle);
        // F6 opens the pull-down, the letter picks the command and the final Esc ends paint_text,
        // which would otherwise go on asking for keys.
        keys({K_F6});
        chr(letter);
        esc();
        paint_text();
    }
};

TEST_F(RowCol, DeleteRowPullsTheRestUp) {
    typing.paint_row = 2;
    delete_cmd('D');
    EXPECT_EQ(page_text(2, 1, 9), "row three");
    EXPECT_EQ(page_text(22, 1, 8), "last row");
    EXPECT_EQ(page_text(23, 1, 8), "        ");
    EXPECT_EQ(get_page_cell(23, 1).attr, NORMAL);
    EXPECT_EQ(view_text(2, 1, 9), "row three");
}

TEST_F(RowCol, InsertRowPushesTheRestDown) {
    typing.paint_row = 2;
    delete_cmd('I');
    EXPECT_EQ(page_text(2, 1, 7), "       ");
    EXPECT_EQ(page_text(3, 1, 7), "row two");
    EXPECT_EQ(get_page_cell(3, 1).attr, BOLD);
    EXPECT_EQ(page_text(23, 1, 8), "        ");  // the last row is lost
}

TEST_F(RowCol, InsertRowOnTheLastRowOnlyBlanksIt) {
    // paint_row is a row of the view: 22 plus row_offset 1 is page row 23, which has no row below
    // to push down.
    typing.paint_row = 22;
    view.row_offset = 1;
    delete_cmd('I');
    EXPECT_EQ(page_text(23, 1, 8), "        ");
    EXPECT_EQ(page_text(22, 1, 8), "        ");
    EXPECT_EQ(page_text(1, 1, 7), "row one");
}

TEST_F(RowCol, ColumnsShiftInEveryRow) {
    typing.paint_col = 1;
    // The cell freed at column 80 takes the current attribute, unlike a deleted row, which leaves
    // a NORMAL blank row at the bottom.
    typing.cur_attr = REVVID;
    delete_cmd('T');
    EXPECT_EQ(page_text(1, 1, 7), "ow one ");
    EXPECT_EQ(page_text(23, 1, 8), "ast row ");
    EXPECT_EQ(get_page_cell(1, 80).attr, REVVID);
    undo_last();
    EXPECT_EQ(page_text(1, 1, 7), "row one");
}

TEST_F(RowCol, InsertColumnSkipsFullRows) {
    // Row 5 is filled to column 80, so a shift would push a character off the page. Such a row
    // keeps both its characters and its attributes.
    for (int c = 1; c <= 80; ++c) put_page_cell(5, c, 'F', NORMAL);
    typing.paint_col = 1;
    typing.cur_attr = BLINK;
    delete_cmd('N');
    EXPECT_EQ(page_text(1, 1, 8), " row one");
    EXPECT_EQ(get_page_cell(1, 1).attr, BLINK);
    EXPECT_EQ(page_text(5, 1, 3), "FFF");
    EXPECT_EQ(get_page_cell(5, 1).attr, NORMAL);
}

TEST_F(RowCol, EraseToEndOfLineCannotBeUndoneEraseToEndOfScreenCan) {
    pages.copies_taken = true;
    take_undo();
    typing.paint_row = 1;
    typing.paint_col = 5;
    delete_cmd('L');
    EXPECT_EQ(page_text(1, 1, 7), "row    ");
    take_undo();  // so the next undo shows whether erasing took a snapshot
    // Erasing starts at the cursor cell: columns 1 to 4 of row 2 stay, and the rest of that row
    // and the rows below go blank.
    typing.paint_row = 2;
    typing.paint_col = 5;
    delete_cmd('S');
    EXPECT_EQ(page_text(2, 1, 7), "row    ");
    EXPECT_EQ(page_text(3, 1, 9), "         ");
    EXPECT_EQ(page_text(23, 1, 8), "        ");
    EXPECT_EQ(get_page_cell(2, 5).attr, NORMAL);
    EXPECT_EQ(typing.paint_row, 2);
    EXPECT_EQ(typing.paint_col, 5);
    undo_last();
    EXPECT_EQ(page_text(2, 1, 7), "row two");
    EXPECT_EQ(page_text(1, 1, 7), "row    ");  // the erased line stays erased
}

TEST_F(RowCol, EraseEntireScreenOnYesOnly) {
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    // The first round answers N, the second Y. The undo at the end covers both: had N erased the
    // page as well, the snapshot taken for the second erase would be blank.
    keys({K_F6});
    chr('E');
    chr('N');
    keys({K_F6});
    chr('E');
    chr('Y');
    esc();
    help_fn = nullptr;
    paint_text();
    EXPECT_EQ(page_text(1, 1, 7), "       ");
    EXPECT_EQ(view_text(1, 1, 7), "       ");
    undo_last();
    EXPECT_EQ(page_text(1, 1, 7), "row one");
}

TEST_F(RowCol, ColourOfTheWholeScreenKeepsBoxCells) {
    // The flag has to survive recolouring, or index 7 would be drawn as a plain character instead
    // of a frame piece.
    put_page_cell(4, 1, 7, NORMAL | BOXCELL);
    typing.cur_attr = USRCOL3;
    color_screen();
    EXPECT_EQ(get_page_cell(1, 1).attr, USRCOL3);
    EXPECT_EQ(get_page_cell(2, 1).attr, USRCOL3);
    EXPECT_EQ(get_page_cell(4, 1).attr, USRCOL3 | BOXCELL);
}

TEST_F(RowCol, AttributeChooserAndPreviousAttribute) {
    // Exchanges the current and previous attributes, so with both equal nothing changes; after a
    // choice it returns to the earlier one.
    previous_attr();  // both NORMAL: nothing
    EXPECT_EQ(typing.cur_attr, NORMAL);
    EXPECT_EQ(typing.prev_attr, NORMAL);
    chr('K');  // boldblinK
    choose_attr();
    EXPECT_EQ(typing.cur_attr, BOLDBLINK);
    refresh_w();
    EXPECT_EQ(screen_text(24, 17, 11), "BOLDBLINK  ");
    previous_attr();
    EXPECT_EQ(typing.cur_attr, NORMAL);
    EXPECT_EQ(typing.prev_attr, BOLDBLINK);
    esc();
    choose_attr();  // Esc keeps the attribute
    EXPECT_EQ(typing.cur_attr, NORMAL);
}

TEST_F(RowCol, AttributeChooserWindow) {
    record();
    // F1 captures the screen while the chooser is open and Esc closes it. The captured rows and
    // columns count from 0, so help_screen[4] is screen row 5.
    keys({K_F1, K_ESC});
    choose_attr();
    ASSERT_EQ(helps, std::vector<int>{196});
    EXPECT_NE(help_screen[2].find("Attributes"), std::string::npos);
    EXPECT_EQ(help_screen[4].substr(24, 11), "Normal     ");
    EXPECT_EQ(help_screen[18].substr(24, 11), "usrcol7    ");
    EXPECT_EQ(help_screen[4].substr(37, 3), "XYZ");
}

TEST_F(RowCol, ColourDragPaintsThePathAndEscTakesItBack) {
    typing.cur_attr = REVVID;
    typing.paint_row = 1;
    typing.paint_col = 1;
    // The path is (1,1), (1,2), (1,3), (2,3), and Enter keeps it. Cell (2,4) lies off the path and
    // stays BOLD.
    keys({K_RIGHT, K_RIGHT, K_DOWN, K_ENTER});
    color_drag();
    EXPECT_EQ(get_page_cell(1, 1).attr, REVVID);
    EXPECT_EQ(get_page_cell(1, 3).attr, REVVID);
    EXPECT_EQ(get_page_cell(2, 3).attr, REVVID);
    EXPECT_EQ(get_page_cell(2, 4).attr, BOLD);
    // Esc gives the cells back the attributes they had when this drag began, so (2,3) returns to
    // the first drag's REVVID and not to its original BOLD.
    keys({K_DOWN, K_DOWN, K_ESC});
    typing.cur_attr = USRCOL1;
    color_drag();
    EXPECT_EQ(get_page_cell(3, 3).attr, NORMAL);
    EXPECT_EQ(get_page_cell(2, 3).attr, REVVID);
}

TEST_F(RowCol, RepeatPaintsTheLastTypedCharacterWithoutMoving) {
    repeat_drag();  // nothing typed yet: nothing happens, no key read
    // Typing '#' moves the cursor to column 2 and Left takes it back to 1. Two steps right then
    // cover columns 1 to 3, turning "row o" into "### o".
    keys({'#', K_LEFT});  // typed '#' at column 1, then back
    esc();
    paint_text();
    keys({K_RIGHT, K_RIGHT, K_ENTER});
    repeat_drag();
    EXPECT_EQ(page_text(1, 1, 5), "### o");
    EXPECT_EQ(typing.paint_col, 3);
    EXPECT_FALSE(typing.no_advance);
}

std::vector<int> rights_then_enter(int n) {
    std::vector<int> v(static_cast<size_t>(n), K_RIGHT);
    v.push_back(K_ENTER);
    return v;
}

// remembered is the code the chooser stood on when it closed, which can differ from the result:
// Esc returns 0 but still remembers the position.
struct ext_case {
    const char* name;
    std::vector<int> keys;
    int result;
    int remembered;
};

class ExtChooser : public PainterTest, public ::testing::WithParamInterface<ext_case> {};

TEST_P(ExtChooser, ChoosesACode) {
    const ext_case& e = GetParam();
    keys(e.keys);
    EXPECT_EQ(ext_chooser(), e.result);
    EXPECT_EQ(typing.last_extended, e.remembered);
}

// The first Down adds 128 and later ones 32, so five Downs go 128, 160, 192, 224 and stay at 224.
// Up from the 128 row takes the 128 back. Code 0 comes out as '/', and code 13 yields nothing
// although it is remembered.
INSTANTIATE_TEST_SUITE_P(
    Painter, ExtChooser,
    ::testing::Values(ext_case{"code_0_gives_slash", {K_ENTER}, '/', 0},
                      ext_case{"code_13_gives_nothing", rights_then_enter(13), 0, 13},
                      ext_case{"down_adds_128", {K_RIGHT, K_DOWN, K_ENTER}, 129, 129},
                      ext_case{"down_then_32", {K_DOWN, K_DOWN, K_ENTER}, 160, 160},
                      ext_case{"not_past_the_last_row", {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER}, 224, 224},
                      ext_case{"up_takes_128_back", {K_DOWN, K_RIGHT, K_UP, K_ENTER}, 1, 1},
                      ext_case{"not_past_the_row_ends", {K_LEFT, K_ENTER}, '/', 0},
                      ext_case{"esc_gives_nothing", {K_RIGHT, K_ESC}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, ExtendedCharacterIsTypedAndTheChooserOpensWhereItWas) {
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    // Two Downs reach 160 and three Rights 163. The next two openings start from the remembered
    // code, so Enter alone repeats 163 and four Rights give 167.
    keys({K_ALTX, K_DOWN, K_DOWN, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER});  // 163: 'ú'
    keys({K_ALTX, K_ENTER});                                               // again 163
    keys({K_ALTX, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER});           // 167
    esc();
    paint_text();
    EXPECT_EQ(get_page_cell(1, 1).ch, 163);
    EXPECT_EQ(get_page_cell(1, 2).ch, 163);
    EXPECT_EQ(get_page_cell(1, 3).ch, 167);
    EXPECT_EQ(typing.paint_col, 4);
}

struct move_case {
    const char* name;
    std::vector<int> keys;
    int result, drow, dcol;
    int row, col;  // pop-up's screen position (1-based)
};

class GetMove : public PainterTest, public ::testing::WithParamInterface<move_case> {};

TEST_P(GetMove, CountsAndBounds) {
    const move_case& m = GetParam();
    creat_w(m.row, m.col, 5, 10);
    keys(m.keys);
    // Starting at 99 shows that get_move writes both distances even when it reports no move or the
    // end.
    int drow = 99, dcol = 99;
    EXPECT_EQ(get_move(&drow, &dcol), m.result);
    EXPECT_EQ(drow, m.drow);
    EXPECT_EQ(dcol, m.dcol);
    delete_w();
}

// The pop-up is 5 rows by 10 columns and must stay inside the view. At column 3 a count of 5 to
// the left is cut to -2; at column 69 it ends on column 78, so 9 to the right becomes 2. Going up
// stops at screen row 2, hence -3 from row 5.
INSTANTIATE_TEST_SUITE_P(
    Painter, GetMove,
    ::testing::Values(move_case{"count_then_j", {'3', 'j'}, 1, 3, 0, 5, 20},
                      move_case{"two_digit_count", {'1', '2', 'l'}, 1, 0, 12, 5, 20},
                      move_case{"diagonal", {'n'}, 1, 1, -1, 5, 20},
                      move_case{"space_is_right", {' '}, 1, 0, 1, 5, 20},
                      move_case{"left_edge_holds", {'5', 'h'}, 1, 0, -2, 5, 3},
                      move_case{"right_edge_holds", {'9', 'l'}, 1, 0, 2, 5, 69},
                      move_case{"top_is_the_first_view_row", {'9', 'k'}, 1, -3, 0, 5, 20},
                      move_case{"home_corner", {'H'}, 1, -4, -19, 6, 20},
                      move_case{"centre", {'c'}, 1, 5, 30, 5, 5},
                      move_case{"f1_no_move", {K_F1}, 1, 0, 0, 5, 20},
                      move_case{"f4_no_move", {K_F4}, 1, 0, 0, 5, 20},
                      move_case{"enter_ends", {K_ENTER}, -1, 0, 0, 5, 20},
                      move_case{"esc_ends", {K_ESC}, -1, 0, 0, 5, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, GetMoveHandsFunctionKeysBack) {
    creat_w(5, 20, 5, 10);
    keys({K_F5});
    int drow = 0, dcol = 0;
    // Enter and Esc also give -1; here the key is put back in the queue, so the caller can read it
    // and act on it.
    EXPECT_EQ(get_move(&drow, &dcol), -1);
    EXPECT_EQ(get_key(), K_F5);
    delete_w();
}

TEST_F(PainterTest, GetMoveScrollsThePageAtTheViewBottom) {
    fill_row(23, "last");
    // The pop-up has a handle, as the preview's has: the scroll raises it again by it.
    uint16_t popup = 0;
    hcreat_w(19, 20, 5, 10, &popup);  // bottom on screen row 23, the view's last row
    // The first j cannot lower the pop-up, so the page scrolls instead and drow is 0. The second
    // changes nothing, since offset 1 already shows page row 23 on view row 22.
    keys({'j', 'j'});
    int drow = 9, dcol = 9;
    EXPECT_EQ(get_move(&drow, &dcol), 1);
    EXPECT_EQ(drow, 0);
    EXPECT_EQ(view.row_offset, 1);
    EXPECT_EQ(get_move(&drow, &dcol), 1);
    EXPECT_EQ(drow, 0);
    EXPECT_EQ(view.row_offset, 1);
    EXPECT_EQ(view_text(22, 1, 4), "last");
    remove_w(&popup);
}

}  // namespace
}  // namespace korva::test
