// Screen pages: the memory rule, the copies, the work-file screen records and the view.
#include <cstring>

#include "painter_fixture.h"
#include "screen/boxes.h"

namespace korva::test {
namespace {

// Checks how the painter's pages are allocated from limited memory, copied for undo and save,
// moved through the work file and drawn in the view. The fixture has already allocated the pages
// and opened the work file and window, so the tests change the shared pages, view and design_list
// state directly, then read back the page, screen or file. A page has 23 rows and the view 22,
// which is why row_offset matters. The memory tests swap the free-memory hook and must set budget
// before they call alloc_pages.
constexpr uint32_t B = 2 * 23 * 80 + 1;

// Free memory that shrinks by one block for every block already taken, as the heap would.
uint32_t budget = 0;
// Counts the blocks held at the moment of the call, so the answer drops while alloc_pages is still
// running. With a budget of 4 * B + 2000 and two pages held it gives 2 * B + 2000.
uint32_t shrinking_avail() {
    uint32_t held = 0;
    for (uint8_t* p : {pages.cur_page, pages.preview_page, pages.undo_page, pages.scratch_page, pages.save_page})
        if (p) held += B;
    // The subtraction is unsigned: without this test, a budget below the held blocks would wrap to
    // a huge amount of free memory.
    return budget > held ? budget - held : 0;
}

struct memory_case {
    const char* name;
    uint32_t budget;
    int result;
    bool current, preview, undo, save;
};

class MemoryRule : public PainterTest, public ::testing::WithParamInterface<memory_case> {};

TEST_P(MemoryRule, AllocatesWhatTheFreeMemoryAllows) {
    const memory_case& m = GetParam();
    budget = m.budget;
    // SetUp has already allocated pages against unlimited memory, so these results depend on
    // alloc_pages giving those up before it measures.
    paint_host.avail_mem = shrinking_avail;
    EXPECT_EQ(alloc_pages(), m.result);
    EXPECT_EQ(pages.cur_page != nullptr, m.current);
    EXPECT_EQ(pages.preview_page != nullptr, m.preview);
    EXPECT_EQ(pages.undo_page != nullptr && pages.scratch_page != nullptr, m.undo);
    EXPECT_EQ(pages.undo_ok, m.undo);
    EXPECT_EQ(pages.save_page != nullptr, m.save);
    EXPECT_EQ(pages.save_ok, m.save);
    EXPECT_EQ(pages.page_size, 1840);
}

// B is 2 * 1840 + 1 = 3681, and 2000 bytes must remain beyond the block asked for: 5681 free bytes
// yield the current page, 5680 do not. With the current page alone the result is still 0. At 4 * B
// + 2000 the first four blocks leave 2000, so the save page is missing.
INSTANTIATE_TEST_SUITE_P(
    Pages, MemoryRule,
    ::testing::Values(memory_case{"none", B + 1999, 0, false, false, false, false},
                      memory_case{"current_only", B + 2000, 0, true, false, false, false},
                      memory_case{"no_copies", 2 * B + 2000, 1, true, true, false, false},
                      memory_case{"no_save_buffer", 4 * B + 2000, 1, true, true, true, false},
                      memory_case{"all", 5 * B + 2000, 1, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, InitScreensWritesBlankScreenRecords) {
    std::string bytes = read_bytes(dir_ / "work.tmp");
    ASSERT_EQ(bytes.size(), 6u * 1840);
    // Screen n takes two records of 1840 bytes: characters in record 2 * n, attributes in record 2
    // * n + 1.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(bytes.substr(2 * n * 1840, 1840), std::string(1840, ' ')) << n;
        EXPECT_EQ(bytes.substr((2 * n + 1) * 1840, 1840), std::string(1840, '\1')) << n;
    }
}

TEST_F(PainterTest, LoadAndStoreMoveAScreenThroughTheWorkFile) {
    fill_row(1, "Screen two", BOLD);
    fill_row(23, "bottom");
    view.cur_screen = 1;
    store_page();
    blank_page();
    view.cur_screen = 0;
    load_page();
    EXPECT_EQ(page_text(1, 1, 10), std::string(10, ' '));
    EXPECT_EQ(view_text(status_row(), STATUS_SCREEN_COL, 2), "1 ");
    view.cur_screen = 1;
    load_page();
    EXPECT_EQ(page_text(1, 1, 10), "Screen two");
    EXPECT_EQ(get_page_cell(1, 1).attr, BOLD);
    EXPECT_EQ(view_text(1, 1, 10), "Screen two");
    EXPECT_EQ(view_text(status_row(), STATUS_SCREEN_COL, 2), "2 ");
    std::string bytes = read_bytes(dir_ / "work.tmp");
    // cur_screen counts from 0, so index 1 starts at record 2. Page row 23 lies 22 * 80 = 1760
    // bytes into its record.
    EXPECT_EQ(bytes.substr(2 * 1840, 10), "Screen two");
    EXPECT_EQ(bytes[3 * 1840], static_cast<char>(BOLD));
    EXPECT_EQ(bytes.substr(2 * 1840 + 22 * 80, 6), "bottom");
}

TEST_F(PainterTest, ViewShowsTheLastPageRowWithRowOffsetOne) {
    fill_row(1, "first");
    fill_row(23, "last");
    draw_page();
    EXPECT_EQ(view_text(1, 1, 5), "first");
    EXPECT_EQ(view_rows(), 22);
    // View row v now shows page row v + 1, so view row 22 reaches page row 23.
    view.row_offset = 1;
    draw_page();
    EXPECT_EQ(view_text(22, 1, 4), "last");
    EXPECT_EQ(view_text(1, 1, 5), "     ");
}

TEST_F(PainterTest, UndoBeforeAnyChangeGivesABlankPageOnEveryMenu) {
    // The copies are seeded at every allocation, so a second menu of the run never undoes to zeros.
    fill_row(1, "old menu");
    ASSERT_EQ(alloc_pages(), 1);
    fill_row(1, "typed");
    undo_last();
    EXPECT_EQ(page_text(1, 1, 8), std::string(8, ' '));
    EXPECT_EQ(get_page_cell(1, 1).attr, NORMAL);
    restore_buffer();
    EXPECT_EQ(page_text(1, 1, 8), std::string(8, ' '));
    EXPECT_EQ(get_page_cell(5, 5).attr, NORMAL);
}

TEST_F(PainterTest, UndoTwiceBringsTheChangeBack) {
    fill_row(2, "before");
    take_undo();
    // Undo exchanges the page with the snapshot instead of just copying it back, so the second
    // undo finds "after!" there.
    fill_row(2, "after!");
    undo_last();
    EXPECT_EQ(page_text(2, 1, 6), "before");
    EXPECT_EQ(view_text(2, 1, 6), "before");
    undo_last();
    EXPECT_EQ(page_text(2, 1, 6), "after!");
    EXPECT_EQ(view_text(2, 1, 6), "after!");
}

TEST_F(PainterTest, UndoExchangesPromptPositionsOnTheCurrentScreen) {
    design_list.recs.push_back({});
    design_list.recs[0].row = 4;
    design_list.recs[0].col = 10;
    design_list.recs[0].text = "Pick";
    design_list.recs[0].length = 4;
    design_list.recs.push_back(design_list.recs[0]);
    design_list.recs[1].screen = 2;
    take_undo();
    design_list.recs[0].col = 20;
    design_list.recs[1].col = 30;
    // The page cells at row 4 are blank; "Pick" appears in the view because drawing lays the
    // prompt's text over the page at its restored column.
    undo_last();
    EXPECT_EQ(design_list.recs[0].col, 10);
    EXPECT_EQ(design_list.recs[1].col, 30);  // another screen's prompt is left alone
    EXPECT_EQ(view_text(4, 10, 4), "Pick");
}

TEST_F(PainterTest, SaveBufferKeepsAPageForRestore) {
    fill_row(3, "kept");
    save_buffer();
    fill_row(3, "lost");
    restore_buffer();
    EXPECT_EQ(page_text(3, 1, 4), "kept");
    undo_last();  // restore took a snapshot first
    EXPECT_EQ(page_text(3, 1, 4), "lost");
}

TEST_F(PainterTest, WithoutRoomForCopiesTheFirstLoadSaysSaveScreenIsOff) {
    budget = 2 * B + 2000;
    paint_host.avail_mem = shrinking_avail;
    ASSERT_EQ(alloc_pages(), 1);
    EXPECT_FALSE(pages.undo_ok);
    // The key is queued first because load_page opens a message box that waits for one.
    enter();
    load_page();  // the closed box stays in video memory until the next refresh
    EXPECT_TRUE(screen_shows("Not Enough Memory !"));
    EXPECT_TRUE(screen_shows("Save Screen NOT Active"));
    EXPECT_TRUE(pages.copies_taken);
    fill_row(1, "x");
    undo_last();  // nothing to undo with
    EXPECT_EQ(page_text(1, 1, 1), "x");
    restore_buffer();
    EXPECT_EQ(page_text(1, 1, 1), "x");
}

TEST_F(PainterTest, CharacterZeroIsRefused) {
    fill_row(1, "A");
    enter();
    EXPECT_EQ(put_cell(1, 1, 0, NORMAL), 0);
    EXPECT_TRUE(screen_shows("Invalid Character !"));
    EXPECT_EQ(get_page_cell(1, 1).ch, 'A');
    EXPECT_EQ(put_cell(1, 2, 'B', REVVID), 1);
    EXPECT_EQ(get_cell(1, 2).ch, 'B');
    EXPECT_EQ(get_cell(1, 2).attr, REVVID);
    EXPECT_EQ(view_text(1, 2, 1), "B");
}

TEST_F(PainterTest, BoxCellsShowThroughTheFrameTable) {
    // With BOXCELL set, ch is an index into the frame table and not a character. The same piece of
    // the next set lies 11 entries on: 7 + 11 = 18.
    put_cell(1, 1, 7, NORMAL | BOXCELL);  // set 0, horizontal
    put_cell(1, 2, 18, NORMAL | BOXCELL); // set 1, horizontal
    refresh_w();
    EXPECT_EQ(screen_ch(2, 1), 196);
    EXPECT_EQ(screen_ch(2, 2), 205);
}

TEST_F(PainterTest, ClearPaintwinLeavesThePage) {
    fill_row(1, "stay");
    draw_page();
    clear_paintwin();
    EXPECT_EQ(view_text(1, 1, 4), "    ");
    EXPECT_EQ(page_text(1, 1, 4), "stay");
    // Draws two cells from column 2, leaving columns 1 and 4 cleared.
    draw_row(1, 2, 2);
    EXPECT_EQ(view_text(1, 1, 4), " ta ");
}

}  // namespace
}  // namespace korva::test
