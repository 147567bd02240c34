// TEXT mode: key sequences to cursor positions and page cells, the editing keys' edges, line
// characters as box cells, Undo, and the screen switches with and without an undo snapshot.
#include <vector>

#include "painter_fixture.h"
#include "screen/choice.h"

namespace korva::test {
namespace {

// Runs paint_text against input prepared beforehand and checks the state it leaves. Keys and
// pointer states go into a queue first, then one call to paint_text uses them up and returns on
// the closing Esc or right click, so a queue without that ending would not finish the call. The
// tests share the globals typing, view, pages and design_list with the painter: options are set
// there before the call, and the cursor, scroll offset and page are read from there after it. A
// table of cases covers cursor keys and editing; separate tests cover box cells, undo, screen
// switches, help and the mouse.
struct text_case {
    const char* name;
    // wrap carries the cursor past a row's edge, wp decides where to: End then Right from row 1
    // gives (1, 1) with wrap alone, (2, 1) with both, and stays at (1, 80) without wrap.
    bool wrap, wp;
    std::vector<int> keys;  // Esc is added
    // Expected cursor, 1-based and relative to the view. The page row is row + offset: after Page
    // Down the cursor is at view row 22 with offset 1, so a typed z lands in page row 23.
    int row, col, offset;
    int check_row;          // page row whose start is compared, 0 none
    const char* text;
};

class TextKeys : public PainterTest, public ::testing::WithParamInterface<text_case> {};

TEST_P(TextKeys, MoveAndType) {
    const text_case& t = GetParam();
    record();
    typing.wrap_on = t.wrap;
    typing.wp_mode = t.wp;
    keys(t.keys);
    esc();
    paint_text();
    EXPECT_EQ(typing.paint_row, t.row);
    EXPECT_EQ(typing.paint_col, t.col);
    EXPECT_EQ(view.row_offset, t.offset);
    if (t.check_row) {
        // The length comes from the expected text, so trailing blanks count: "abc " also proves
        // that the cell after c is still blank.
        EXPECT_EQ(page_text(t.check_row, 1, static_cast<int>(strlen(t.text))), t.text);
    }
    EXPECT_TRUE(messages.empty());
}

// Some cases rest on small sums. Tab goes from column 1 to 9 to 17. End on a blank row goes to
// column 80, so two Lefts give 78 and the next Tab would pass the edge. Of 23 Downs, 21 reach view
// row 22, the next scrolls to offset 1 and the last changes nothing, as page row 23 is the end.
// Insert does nothing while column 80 is filled, so the q there is not pushed off the row.
INSTANTIATE_TEST_SUITE_P(
    Painter, TextKeys,
    ::testing::Values(
        text_case{"typing_moves_right", true, false, {'a', 'b', 'c'}, 1, 4, 0, 1, "abc "},
        text_case{"right_wraps_to_same_row", true, false, {K_END, K_RIGHT}, 1, 1, 0, 0, ""},
        text_case{"right_wraps_down_in_wp_mode", true, true, {K_END, K_RIGHT}, 2, 1, 0, 0, ""},
        text_case{"right_stops_without_wrap", false, false, {K_END, K_RIGHT}, 1, 80, 0, 0, ""},
        text_case{"left_wraps_to_last_column", true, false, {K_LEFT}, 1, 80, 0, 0, ""},
        text_case{"left_wraps_up_in_wp_mode", true, true, {K_DOWN, K_LEFT}, 1, 80, 0, 0, ""},
        text_case{"left_stops_without_wrap", false, false, {K_LEFT}, 1, 1, 0, 0, ""},
        text_case{"tab_moves_eight", true, false, {K_TAB, K_TAB}, 1, 17, 0, 0, ""},
        text_case{"tab_at_edge_wraps", true, false, {K_END, K_LEFT, K_LEFT, K_TAB}, 1, 1, 0, 0, ""},
        text_case{"tab_at_edge_stops_without_wrap", false, false, {K_END, K_LEFT, K_LEFT, K_TAB}, 1, 80, 0, 0, ""},
        text_case{"end_twice", true, false, {'a', 'b', K_HOME, K_END, K_END}, 1, 80, 0, 1, "ab"},
        text_case{"end_once", true, false, {'a', 'b', K_HOME, K_END}, 1, 3, 0, 1, "ab"},
        text_case{"end_after_the_text_goes_last", true, false, {'a', K_TAB, K_END}, 1, 80, 0, 0, ""},
        text_case{"enter_starts_next_row", true, false, {'a', K_ENTER, 'b'}, 2, 2, 0, 2, "b"},
        text_case{"home_twice_goes_top", true, false, {K_DOWN, K_DOWN, 'x', K_HOME, K_HOME}, 1, 1, 0, 3, "x"},
        text_case{"page_down_shows_last_row", true, false, {K_PGDN}, 22, 1, 1, 0, ""},
        text_case{"page_up_back", true, false, {K_PGDN, K_PGUP}, 1, 1, 0, 0, ""},
        text_case{"down_past_view_scrolls_once", true, false,
                  std::vector<int>(23, K_DOWN), 22, 1, 1, 0, ""},
        text_case{"down_on_last_page_row_stays", true, false, {K_PGDN, K_DOWN, K_DOWN}, 22, 1, 1, 0, ""},
        text_case{"up_from_top_unscrolls", true, false, {K_PGDN, K_PGUP, K_PGDN, K_HOME, K_HOME, K_UP}, 1, 1, 0, 0, ""},
        text_case{"up_on_first_view_row_with_offset", true, false,
                  {K_PGDN, 'z', K_LEFT, K_UP}, 21, 1, 1, 23, "z"},
        text_case{"backspace_erases_left", true, false, {'a', 'b', K_BS}, 1, 2, 0, 1, "a "},
        text_case{"backspace_in_column_one_erases_last_cell", false, false,
                  {K_END, 'q', K_HOME, K_BS}, 1, 80, 0, 0, ""},
        text_case{"insert_shifts_right", true, false, {'a', 'b', K_HOME, K_INS}, 1, 1, 0, 1, " ab"},
        text_case{"insert_with_full_last_cell_does_nothing", false, false,
                  {K_END, 'q', K_HOME, 'a', 'b', K_HOME, K_INS}, 1, 1, 0, 1, "ab"},
        text_case{"delete_shifts_left", true, false, {'a', 'b', 'c', K_HOME, K_DEL}, 1, 1, 0, 1, "bc "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, BackspaceAndDeleteEdgesOnTheLastCell) {
    typing.wrap_on = false;
    // q typed in the last column leaves the cursor there; Backspace erases the cell left of it.
    keys({K_END, 'q', K_BS});
    esc();
    paint_text();
    // Columns 78 to 80: the q in 80 survives, and the cursor has moved to the erased cell, 79.
    EXPECT_EQ(page_text(1, 78, 3), "  q");
    EXPECT_EQ(typing.paint_col, 79);
    // Set before the Delete so that the blank it brings in can be told from an untouched blank by
    // its attribute.
    typing.cur_attr = REVVID;
    // The first End stops after "ab" in column 3, the second goes to column 80, so Delete acts on
    // the last cell and "ab" stays.
    keys({K_DOWN, K_HOME, 'a', 'b', K_END, K_END, K_DEL});
    esc();
    paint_text();
    EXPECT_EQ(page_text(2, 1, 3), "ab ");
    EXPECT_EQ(get_page_cell(2, 80).attr, REVVID);  // the last cell blanked in the current attribute
}

TEST_F(PainterTest, LineCharactersBecomeBoxCells) {
    typing.cur_attr = BOLD;
    // Three line characters, then 219, the first code past the range 179 to 218, and a plain
    // letter; the last two must stay ordinary characters.
    keys({191, 196, 205, 219, 'x'});
    esc();
    paint_text();
    struct want {
        uint16_t ch, attr;
    };
    const want cells[] = {{1, BOLD | BOXCELL}, {7, BOLD | BOXCELL}, {18, BOLD | BOXCELL},
                          {219, BOLD}, {'x', BOLD}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(get_page_cell(1, i + 1).ch, cells[i].ch) << i;
        EXPECT_EQ(get_page_cell(1, i + 1).attr, cells[i].attr) << i;
    }
    refresh_w();
    // The page holds the box index, while the screen shows a line character again. View row 1 is
    // screen row 2, below the bar.
    EXPECT_EQ(screen_ch(2, 1), 191);
    EXPECT_EQ(screen_ch(2, 2), 196);
    EXPECT_EQ(screen_ch(2, 3), 205);
    EXPECT_EQ(line_box_index(179), 8);
    EXPECT_EQ(line_box_index(178), 0);
    EXPECT_EQ(line_box_index(219), 0);
    // Index 0 means "not a line character", so a zero inside the range would leave that code an
    // ordinary character.
    for (int ch = 179; ch <= 218; ++ch) EXPECT_NE(line_box_index(ch), 0) << ch;
}

TEST_F(PainterTest, TextModeEndsWithThePageInTheWorkFile) {
    type("Hello");
    esc();
    paint_text();
    std::string bytes = read_bytes(dir_ / "work.tmp");
    EXPECT_EQ(bytes.substr(0, 5), "Hello");
    EXPECT_EQ(hot_colour, 5);
}

TEST_F(PainterTest, UndoRestoresThePageAndUndoAgainRedoes) {
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    // The snapshot is the blank page, taken before anything is typed.
    take_undo();
    type("ab");
    keys({K_ALTU});
    esc();
    paint_text();
    EXPECT_EQ(page_text(1, 1, 2), "  ");
    // Undo swaps page and snapshot, so a second one, chosen through F10 this time, brings "ab"
    // back.
    keys({K_F10});
    chr('U');
    esc();
    paint_text();
    EXPECT_EQ(page_text(1, 1, 2), "ab");
}

TEST_F(PainterTest, SwitchTakesNoSnapshotButF2Does) {
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    fill_row(1, "two");
    // Stores "two" as the second screen; write_screen and cur_screen count from 0, the screen
    // field in design_list from 1.
    write_screen(1);
    blank_page();
    fill_row(1, "one");
    design_list.recs.resize(2);
    design_list.recs[1].screen = 2;
    design_list.num_screens = 2;
    pages.copies_taken = true;
    take_undo();  // holds "one"
    chr('/');
    chr('S');
    esc();
    paint_text();
    ASSERT_EQ(view.cur_screen, 1);
    EXPECT_EQ(page_text(1, 1, 3), "two");
    undo_last();
    EXPECT_EQ(page_text(1, 1, 3), "one");  // the snapshot is still the other screen's page

    // Index and page go back to the first screen together, so that F2 again has the second screen
    // to move to.
    view.cur_screen = 0;
    read_screen(0);
    keys({K_F2});
    esc();
    paint_text();
    ASSERT_EQ(view.cur_screen, 1);
    undo_last();
    EXPECT_EQ(page_text(1, 1, 3), "two");  // F2 took a snapshot of the screen it showed
}

TEST_F(PainterTest, LeavingTextModeKeepsTheBoxSetOfItsStart) {
    frame_style = 2;
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    keys({K_F8});
    chr('M');  // toggle Mono/color
    esc();
    // Read while the keys are still queued: the toggle happens inside paint_text, so this is the
    // value from before the mode starts.
    uint8_t before = attrset[1];
    paint_text();
    EXPECT_EQ(frame_style, 2);
    EXPECT_FALSE(typing.mono_toggled);
    EXPECT_EQ(attrset[1], before);
}

TEST_F(PainterTest, HelpNumbersOfTextModeAndItsBar) {
    record();
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    keys({K_F1});
    chr('/');
    // F1 is pressed once in the text and once on the bar that the slash opens; K_ESC leaves the
    // bar and the next Esc leaves the mode.
    keys({K_F1, K_ESC});
    esc();
    paint_text();
    EXPECT_EQ(helps, (std::vector<int>{50, 140}));
}

}  // namespace
}  // namespace korva::test

namespace korva::test {
namespace {

// Pointer states over screen cells (1-based): a left click, and a right click, which is Esc.
void click_at(int row, int col) {
    // Pointer positions are in units of 8 per cell from 0, so cell (6, 20) becomes x 152, y 40.
    // The second state, with no button, is the release.
    mem_push_mouse(1, (col - 1) * 8, (row - 1) * 8);
    mem_push_mouse(0, (col - 1) * 8, (row - 1) * 8);
}
void right_click() {
    mem_push_mouse(2, 0, 8 * 10);
    mem_push_mouse(0, 0, 8 * 10);
}

TEST_F(PainterTest, ClickMovesTheCursorInsideTheView) {
    init_mouse();
    ASSERT_NE(mouse_on, 0);
    click_at(6, 20);  // view row 5
    right_click();
    paint_text();
    EXPECT_EQ(typing.paint_row, 5);
    EXPECT_EQ(typing.paint_col, 20);
}

TEST_F(PainterTest, DragMovesTheCursorWithThePointer) {
    init_mouse();
    // Pressed at screen row 4, column 10, moved with the button held to row 5, column 13, and
    // released there.
    mem_push_mouse(1, 9 * 8, 3 * 8);
    mem_push_mouse(1, 10 * 8, 3 * 8);
    mem_push_mouse(1, 12 * 8, 4 * 8);
    mem_push_mouse(0, 12 * 8, 4 * 8);
    right_click();
    paint_text();
    EXPECT_EQ(typing.paint_row, 4);   // screen row 5
    EXPECT_EQ(typing.paint_col, 13);
}

TEST_F(PainterTest, ClickOnThePainterBarOpensTheTextBarThere) {
    init_mouse();
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    click_at(1, 29);  // " Box "
    right_click();    // closes the Box pull-down
    right_click();    // leaves the bar
    right_click();    // leaves TEXT mode
    paint_text();
    EXPECT_EQ(text_bar[10].last, 3);
    // The cursor is still at its start, so the click on the bar was not also taken as a cursor
    // move.
    EXPECT_EQ(typing.paint_row, 1);
    EXPECT_EQ(typing.paint_col, 1);
}

}  // namespace
}  // namespace korva::test
