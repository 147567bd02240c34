// Blocks: alignment and case changes as tables over block buffers, and the block commands run
// with keys over a page: marking, moves and copies (with Esc), delete, centring, shading,
// filling, the last block, dumP and the register, pasting cut at the page's edges.
#include <string>
#include <vector>

#include "choicesmith/painter/blocks.h"
#include "choicesmith/painter/boxes.h"
#include "painter_fixture.h"

namespace korva::test {
namespace {

// A one-row buffer of text in attribute attr.
block_buffer row_buffer(const std::string& text, uint8_t attr = NORMAL) {
    block_buffer b;
    b.height = 1;
    b.width = static_cast<int>(text.size());
    // The cells hold every character first and then every attribute, so the attribute of cell i
    // sits at height * width + i. Both halves must have the same length, which is why the width is
    // taken from the text.
    b.cells.assign(text.begin(), text.end());
    b.cells.insert(b.cells.end(), text.size(), attr);
    return b;
}

// Reads only the character half, row after row with no separator: two rows "Ab" and "Cd" come back
// as "AbCd". Attributes have to be checked apart from this.
std::string buffer_text(block_buffer& b) {
    return std::string(reinterpret_cast<char*>(b.chars()), static_cast<size_t>(b.height) * b.width);
}

// One row of text before and after a block operation, shared by the alignment and the case tables.
// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its table.
struct text_case {
    const char* name;
    int op;
    const char* before;
    const char* after;
};

// The table tests register under Painter/AlignRows, so the plain TEST cases named AlignRows below
// form a suite of their own and need no parameter.
class AlignRows : public ::testing::TestWithParam<text_case> {};

TEST_P(AlignRows, RebuildsTheRow) {
    const text_case& t = GetParam();
    block_buffer b = row_buffer(t.before);
    align_block(b, t.op, BOLD);
    EXPECT_EQ(buffer_text(b), t.after);
}

// Aligning to both edges shares all the row's blanks among the gaps between words. "ab  cd ef" has
// 3 blanks for 2 gaps, giving 1 and 2. Twelve cells with four one-letter words leave 8 blanks for
// 3 gaps, giving 3, 3 and 2; with eleven cells the 7 blanks give 2, 3 and 2. With fewer than two
// words there is no gap to widen, and the row stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Painter, AlignRows,
    ::testing::Values(
        text_case{"both_spreads_the_extra_blank_late", BLK_ALIGN_BOTH, "ab  cd ef", "ab cd  ef"},
        text_case{"both_leading_blanks_go_inside", BLK_ALIGN_BOTH, "  ab cd", "ab   cd"},
        text_case{"both_one_word_unchanged", BLK_ALIGN_BOTH, "  abc  ", "  abc  "},
        text_case{"both_blank_row_unchanged", BLK_ALIGN_BOTH, "     ", "     "},
        text_case{"both_two_extra_over_three_gaps", BLK_ALIGN_BOTH, "a b c d     ", "a   b   c  d"},
        text_case{"both_even_gaps", BLK_ALIGN_BOTH, "a b c d   ", "a  b  c  d"},
        text_case{"both_one_extra_over_three_gaps", BLK_ALIGN_BOTH, "a b c d    ", "a  b   c  d"},
        text_case{"left_squeezes_blanks", BLK_ALIGN_LEFT, "  ab   cd ", "ab cd     "},
        text_case{"right_squeezes_blanks", BLK_ALIGN_RIGHT, "  ab   cd ", "     ab cd"},
        text_case{"left_full_row_unchanged", BLK_ALIGN_LEFT, "abc", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignRows, BlanksTakeTheCurrentAttributeAndWordsKeepTheirs) {
    block_buffer b = row_buffer(" a  b", USRCOL2);
    align_block(b, BLK_ALIGN_LEFT, BOLD);
    EXPECT_EQ(buffer_text(b), "a b  ");
    // The row becomes "a b  ": the two letters bring USRCOL2 with them, while the blank between
    // them and the two at the end are new cells in BOLD.
    const uint8_t want[] = {USRCOL2, BOLD, USRCOL2, BOLD, BOLD};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.attrs()[i], want[i]) << i;
}

TEST(AlignRows, BoxCellsAreWordsNotBlanks) {
    // A box cell whose index byte is 32 is a line, not a blank.
    block_buffer b = row_buffer("a    ");
    b.chars()[2] = 32;
    b.attrs()[2] = NORMAL | BOXCELL;
    // The words are the letter and the box cell, so "a", one blank and the box cell take the last
    // three columns. Were byte 32 taken for a blank, the letter would land in column 5. The text
    // alone can't show where the box cell went, hence the attribute checks.
    align_block(b, BLK_ALIGN_RIGHT, NORMAL);
    EXPECT_EQ(buffer_text(b), "  a  ");
    EXPECT_EQ(b.attrs()[4], NORMAL | BOXCELL);
    EXPECT_EQ(b.attrs()[3], NORMAL);
}

class CaseChanges : public ::testing::TestWithParam<text_case> {};

TEST_P(CaseChanges, ChangesAsciiLettersOnly) {
    const text_case& t = GetParam();
    block_buffer b = row_buffer(t.before);
    recase_block(b, t.op);
    EXPECT_EQ(buffer_text(b), t.after);
}

// A capital goes only to a letter at the row start or after a blank, so the "r" of "x-ray" and the
// "b" of "a.b" stay small. Bytes above 127 pass through both case changes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Painter, CaseChanges,
    ::testing::Values(text_case{"caps_first_two_words", BLK_CAPS, "hello world", "Hello World"},
                      text_case{"caps_first_not_after_hyphen", BLK_CAPS, "x-ray", "X-ray"},
                      text_case{"caps_first_after_blank_only", BLK_CAPS, "a.b c", "A.b C"},
                      text_case{"upper", BLK_UPPER, "Mixed 1x \x82", "MIXED 1X \x82"},
                      text_case{"lower", BLK_LOWER, "MiXED \x90", "mixed \x90"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseChanges, CapsFirstAtEveryRowStartAndBoxCellsUntouched) {
    block_buffer b;
    b.height = 2;
    b.width = 2;
    // Four characters, then their four attributes. The "c" follows "b" directly in the buffer, so
    // only the row width tells that it starts a row and takes a capital.
    b.cells = {'a', 'b', 'c', 'd', NORMAL, NORMAL, NORMAL, NORMAL};
    recase_block(b, BLK_CAPS);
    EXPECT_EQ(buffer_text(b), "AbCd");
    // Box index 70 ('F') stays what it is through a lower case change.
    block_buffer x = row_buffer("F");
    x.attrs()[0] = NORMAL | BOXCELL;
    recase_block(x, BLK_LOWER);
    EXPECT_EQ(x.chars()[0], 'F');
}

// The block state, the view and the typing position are globals that outlast a test, so the block
// state is reset before each one. Tests queue all their keys first and then call a command, which
// reads them until it is done.
class BlockTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        reset_blocks();
        record();
    }
    // Cursor on page cell (row, col) with the view unscrolled.
    static void at(int row, int col) {
        // paint_row counts from the top of the view; the page row is paint_row + view.row_offset.
        // After a scroll the same values mean another page cell.
        typing.paint_row = static_cast<int16_t>(row);
        typing.paint_col = static_cast<int16_t>(col);
    }
};

TEST_F(BlockTest, MoveTextPlacesTheBlockAndBlanksTheSource) {
    fill_row(1, "abc xyz");
    at(1, 1);
    // The first three keys mark columns 1 to 3 and accept. The rest carry the block two rows down
    // and one column right, from (1,1) to (3,2), and the last Enter puts it down.
    keys({K_RIGHT, K_RIGHT, K_ENTER, K_DOWN, K_DOWN, K_RIGHT, K_ENTER});
    block_move_text();
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(page_text(1, 1, 7), "    xyz");
    EXPECT_EQ(page_text(3, 1, 5), " abc ");
    EXPECT_EQ(view_text(3, 1, 5), " abc ");
    EXPECT_EQ(blocks.block_top, 3);
    EXPECT_EQ(blocks.block_left, 2);
    EXPECT_TRUE(typing.wrap_on) << "wrap comes back after the move";
}

TEST_F(BlockTest, MoveWithEscapeRestoresTheSource) {
    fill_row(1, "abc");
    at(1, 1);
    // The first Enter ends the marking, so this Esc comes while the block is being carried,
    // already one row down and one column right. Nothing may remain at that place.
    keys({K_RIGHT, K_RIGHT, K_ENTER, K_DOWN, K_RIGHT, K_ESC});
    block_move_text();
    EXPECT_EQ(page_text(1, 1, 4), "abc ");
    EXPECT_EQ(page_text(2, 1, 4), "    ");
    EXPECT_EQ(view_text(1, 1, 4), "abc ");
}

TEST_F(BlockTest, CopyKeepsTheSourceAndStopsAtTheRightEdge) {
    fill_row(2, "abc");
    at(2, 1);
    std::vector<int> k = {K_RIGHT, K_RIGHT, K_ENTER};
    // Far more steps than the page has room for: a block 3 wide can start no further right than
    // column 80 - 3 + 1 = 78, and the extra keys must leave it there.
    k.insert(k.end(), 100, K_RIGHT);
    k.push_back(K_ENTER);
    keys(k);
    block_copy();
    EXPECT_EQ(page_text(2, 1, 3), "abc");
    EXPECT_EQ(page_text(2, 78, 3), "abc");
}

TEST_F(BlockTest, CopyStopsAtThePageBottom) {
    fill_row(1, "ab");
    fill_row(2, "cd");
    at(1, 1);
    std::vector<int> k = {K_DOWN, K_RIGHT, K_ENTER};
    // The page has 23 rows, so a block 2 high stops with its top on row 22, after 21 of the 40
    // steps.
    k.insert(k.end(), 40, K_DOWN);
    k.push_back(K_ENTER);
    keys(k);
    block_copy();
    EXPECT_EQ(page_text(22, 1, 2), "ab");
    EXPECT_EQ(page_text(23, 1, 2), "cd");
}

TEST_F(BlockTest, MarkingCancelledChangesNothing) {
    fill_row(1, "abc");
    at(1, 1);
    keys({K_RIGHT, K_ESC});
    block_delete();
    EXPECT_EQ(page_text(1, 1, 3), "abc");
    // A block_top of 0 means there is no last block; a cancelled marking must not leave one
    // behind.
    EXPECT_EQ(blocks.block_top, 0);
}

TEST_F(BlockTest, DeleteBlanksAndUndoBringsItBack) {
    fill_row(1, "abcdef", BOLD);
    at(1, 2);
    keys({K_RIGHT, K_RIGHT, K_ENTER});
    block_delete();
    EXPECT_EQ(page_text(1, 1, 6), "a   ef");
    // Deleted cells go back to NORMAL and do not keep the BOLD of the text that was there.
    EXPECT_EQ(get_page_cell(1, 3).attr, NORMAL);
    undo_last();
    EXPECT_EQ(page_text(1, 1, 6), "abcdef");
}

TEST_F(BlockTest, OneCellBlockAcceptedAtOnce) {
    fill_row(1, "abc");
    at(1, 2);
    keys({K_ENTER});
    block_upper();
    EXPECT_EQ(page_text(1, 1, 3), "aBc");
    EXPECT_EQ(blocks.last_block_buf.height, 1);
    EXPECT_EQ(blocks.last_block_buf.width, 1);
}

TEST_F(BlockTest, BackspaceSwapsTheCorners) {
    fill_row(2, "abcd");
    at(2, 3);
    // Anchor (2,3), cursor to (2,4), swap: the cursor moves from (2,3) to (2,1).
    keys({K_RIGHT, K_BS, K_LEFT, K_LEFT, K_ENTER});
    block_upper();
    EXPECT_EQ(page_text(2, 1, 4), "ABCD");
}

struct center_case {
    const char* name;
    int op;
    int height, width;  // block from page cell (2, 3)
    int top, left;      // where it ends
};

class Centre : public BlockTest, public ::testing::WithParamInterface<center_case> {};

TEST_P(Centre, PutsTheBlockInTheMiddle) {
    const center_case& t = GetParam();
    for (int r = 0; r < t.height; ++r) fill_row(2 + r, "  " + std::string(static_cast<size_t>(t.width), 'x'));
    at(2, 3);
    // The anchor cell is already part of the block, so it takes one step fewer than the height and
    // the width to mark it.
    std::vector<int> k(static_cast<size_t>(t.height - 1), K_DOWN);
    k.insert(k.end(), static_cast<size_t>(t.width - 1), K_RIGHT);
    k.push_back(K_ENTER);
    keys(k);
    block(t.op);
    EXPECT_EQ(blocks.block_top, t.top);
    EXPECT_EQ(blocks.block_left, t.left);
    EXPECT_EQ(page_text(t.top, t.left, t.width), std::string(static_cast<size_t>(t.width), 'x'));
    // The source is checked for blanks only where the block changed rows.
    if (t.top != 2) {
        EXPECT_EQ(page_text(2, 3, t.width), std::string(static_cast<size_t>(t.width), ' '));
    }
    EXPECT_EQ(typing.paint_row + view.row_offset, t.top);
    EXPECT_EQ(typing.paint_col, t.left);
}

// The place is half the free space, rounded down, plus one. Rows: (23 - 3) / 2 + 1 = 11. Columns:
// (80 - 4) / 2 + 1 = 39, and for the odd width 75 / 2 = 37, plus one is 38.
INSTANTIATE_TEST_SUITE_P(
    Painter, Centre,
    ::testing::Values(center_case{"vertical_three_rows_to_row_11", BLK_CENTER_VER, 3, 2, 11, 3},
                      center_case{"horizontal_four_wide", BLK_CENTER_HOR, 1, 4, 2, 39},
                      center_case{"horizontal_odd_width", BLK_CENTER_HOR, 2, 5, 2, 38}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockTest, ShadeKeepsBoxCells) {
    fill_row(1, "ab");
    put_page_cell(1, 3, box_index(0, BOX_HORIZ), NORMAL | BOXCELL);
    typing.cur_attr = UNDERLINED;
    at(1, 1);
    keys({K_RIGHT, K_RIGHT, K_ENTER});
    block_shade();
    EXPECT_EQ(get_page_cell(1, 1).attr, UNDERLINED);
    // Shading swaps the colour but must keep the BOXCELL flag, since the cell's byte is an index
    // into the box characters and would otherwise be read as text.
    EXPECT_EQ(get_page_cell(1, 3).attr, UNDERLINED | BOXCELL);
    EXPECT_EQ(get_page_cell(1, 4).attr, NORMAL);
    EXPECT_EQ(blocks.last_block_buf.attrs()[0], UNDERLINED);
}

TEST_F(BlockTest, FillWithALineCharacterGivesBoxCells) {
    at(2, 2);
    typing.cur_attr = BOLD;
    typing.last_extended = 196;  // the chooser opens on it
    // The first three keys mark columns 2 to 4; F8 then opens the chooser and Enter takes the
    // character it stands on. The page stores a box index with the flag, while the view shows the
    // character itself, 196 or \xC4.
    keys({K_RIGHT, K_RIGHT, K_ENTER, K_F8, K_ENTER});
    block_fill();
    for (int c = 2; c <= 4; ++c) {
        EXPECT_EQ(get_page_cell(2, c).ch, box_index(0, BOX_HORIZ)) << c;
        EXPECT_EQ(get_page_cell(2, c).attr, BOLD | BOXCELL) << c;
    }
    EXPECT_EQ(view_text(2, 1, 5), " \xC4\xC4\xC4 ");
}

TEST_F(BlockTest, FillWithALetterAndFillEscaped) {
    fill_row(1, "abc");
    at(1, 1);
    // The one-character field is left as soon as it is typed.
    keys({K_RIGHT, K_ENTER, '*'});
    block_fill();
    EXPECT_EQ(page_text(1, 1, 3), "**c");
    // Here Esc comes after the marking, at the question for the fill character, and the marked
    // cells must stay as they were.
    keys({K_RIGHT, K_RIGHT, K_ENTER, K_ESC});
    at(1, 1);
    block_fill();
    EXPECT_EQ(page_text(1, 1, 3), "**c");
}

TEST_F(BlockTest, LastBlockWithoutABlockDoesNothing) {
    block_last();
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_FALSE(blocks.lastblock_mode);
}

TEST_F(BlockTest, LastBlockAppliesToTheStoredCells) {
    fill_row(1, "abc");
    at(1, 1);
    keys({K_RIGHT, K_RIGHT, K_ENTER});
    block_upper();
    EXPECT_EQ(page_text(1, 1, 3), "ABC");
    // The page changes after; Last block, casE, Lower works on the stored "ABC".
    fill_row(1, "xyz");
    // The cursor is moved away to show that the result goes back to the stored block's place,
    // (1,1), and not to the cursor.
    at(5, 5);
    keys({'E', 'L'});
    block_last();
    EXPECT_EQ(page_text(1, 1, 3), "abc");
    EXPECT_FALSE(blocks.lastblock_mode);
}

TEST_F(BlockTest, LastBlockDeleteBlanksTheStoredBufferSoDumpPastesBlanks) {
    fill_row(1, "abc");
    at(1, 1);
    keys({K_RIGHT, K_RIGHT, K_ENTER});
    block_upper();
    keys({'D'});
    block_last();
    EXPECT_EQ(page_text(1, 1, 3), "   ");
    fill_row(4, "qqq");
    at(4, 1);
    // The pasted blanks replace "qqq", which shows that the delete changed the stored cells as
    // well as the page.
    block_dump();
    EXPECT_EQ(page_text(4, 1, 3), "   ");
}

TEST_F(BlockTest, DumpAndRegisterPasteCutAtThePageEdge) {
    fill_row(1, "abc");
    fill_row(2, "def");
    at(1, 1);
    keys({K_DOWN, K_RIGHT, K_RIGHT, K_ENTER});
    copy_to_register();
    EXPECT_EQ(blocks.register_buf.height, 2);
    EXPECT_EQ(blocks.register_buf.width, 3);
    EXPECT_EQ(blocks.block_top, 0) << "the register is not the last block";
    // Page row 23 is view row 22 with the view scrolled by one.
    screen_bottom();
    // With the corner at (23,79) only one row and two columns of the 2 by 3 register fit, so "ab"
    // is pasted and the rest is dropped.
    typing.paint_col = 79;
    copy_from_register();
    EXPECT_EQ(page_text(23, 78, 3), " ab");
    EXPECT_EQ(view_text(22, 78, 3), " ab");
    // dumP pastes the last block's cells at the cursor.
    screen_top();
    at(1, 1);
    keys({K_RIGHT, K_ENTER});
    block_upper();
    at(5, 80);
    block_dump();
    EXPECT_EQ(page_text(5, 79, 2), " A");
}

TEST_F(BlockTest, MoveElementsMovesThePromptsInside) {
    design_rec r;
    r.screen = 1;
    r.row = 2;
    r.col = 3;
    r.length = 4;
    r.text = "Menu";
    design_list.recs.push_back(r);
    fill_row(2, "  text");
    at(2, 1);
    // Seven steps right mark columns 1 to 8, which hold the whole prompt at columns 3 to 6. Two
    // steps down take it from row 2 to row 4 in the same column.
    keys({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER,
          K_DOWN, K_DOWN, K_ENTER});
    block_move_elements();
    EXPECT_EQ(design_list.recs[0].row, 4);
    EXPECT_EQ(design_list.recs[0].col, 3);
    EXPECT_EQ(page_text(2, 1, 6), "  text") << "the text stays";
    EXPECT_TRUE(blocks.block_had_prompts);
    EXPECT_FALSE(blocks.moving_elements);
}

TEST_F(BlockTest, MoveBothMovesTextAndPrompts) {
    design_rec r;
    r.screen = 1;
    r.row = 2;
    r.col = 3;
    r.length = 2;
    r.text = "Go";
    design_list.recs.push_back(r);
    fill_row(2, "abcdef");
    at(2, 1);
    keys({K_END, K_ENTER, K_DOWN, K_ENTER});
    // End in marking goes just past the text.
    block_move_both();
    EXPECT_EQ(design_list.recs[0].row, 3);
    EXPECT_EQ(page_text(3, 1, 6), "abcdef");
    EXPECT_EQ(page_text(2, 1, 6), "      ");
}

TEST_F(BlockTest, MouseMarksAndPlacesABlock) {
    init_mouse();
    ASSERT_NE(mouse_on, 0);
    fill_row(1, "abcd");
    at(1, 1);
    // Marked by holding over view cell (1, 3) and letting go; placed by a hold over (4, 2).
    mem_push_mouse(1, 2 * 8, 1 * 8);
    mem_push_mouse(0, 2 * 8, 1 * 8);
    mem_push_mouse(1, 1 * 8, 4 * 8);
    mem_push_mouse(0, 1 * 8, 4 * 8);
    block_move_text();
    EXPECT_EQ(page_text(1, 1, 4), "   d");
    EXPECT_EQ(page_text(4, 1, 5), " abc ");
}

TEST_F(BlockTest, BlockMenuReachesTheCommands) {
    fill_row(1, "hello world");
    // F5 opens the block menu, E and C pick the case change, and End with Enter marks the line.
    // The last Esc is for paint_text, which goes on reading keys after the command.
    keys({K_F5, 'E', 'C', K_END, K_ENTER, K_ESC});
    paint_text();
    EXPECT_EQ(page_text(1, 1, 11), "Hello World");
}

}  // namespace
}  // namespace korva::test
