// The report loop over a list, printed to "File": covers, headings, page breaks by the page
// length, "No Elements Selected", heading-only pages, passes and the abort key; and the
// dialog's default output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lists.h"
#include "platform/dosfile.h"
#include "print_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

// Runs run_report with a cover, a heading and a line callback and compares the text that lands in
// File, cut back into pages, with what each case expects. The fixture puts strings into a list
// slot, writes a prtcap entry with the wanted page length, opens the output, runs the report and
// closes the page. The callbacks have fixed signatures, so the items and the number of passes
// reach them through globals. The tests at the end leave the report aside and check what
// init_print and open_output do with File and prtcap.
constexpr int16_t SLOT = 5;
std::vector<std::string> items;
int16_t passes_wanted = 2;

// The cover sends its own page, so it is already in the output before the first heading is
// printed; the Esc test relies on this. It also sets the pass counters for the run.
void cover() {
    puts_p(1, 1, P_NORMAL, "COVER");
    send_page();
    clear_page();
    report_passes = passes_wanted;
    report_pass = 1;
}
void heading(int16_t* page, int16_t* line) {
    *page += 1;
    print_p(1, 1, P_NORMAL, "HEAD %d pass %d", *page, report_pass);
    *line = 3;
}
// Items starting with '-' are left out.
void line(int16_t* line, void* item) {
    auto* s = static_cast<std::string*>(item);
    // Returning without moving *line is how a callback shows that it printed nothing for the item.
    if ((*s)[0] == '-') return;
    puts_p(*line, 1, P_NORMAL, s->c_str());
    *line += 1;
}

class ReportLoop : public PrintTest {
protected:
    void fill(std::vector<std::string> v) {
        // The list will hold pointers into this vector, so items must not grow or be replaced
        // while the list is in use.
        items = std::move(v);
        lst_current = SLOT;
        lst_slots[SLOT].in_use = 1;
        // A static can be reached from a lambda without captures. It keeps its value between
        // tests, hence the separate reset to zero on each fill.
        static size_t next;
        next = 0;
        lst_build([]() -> void* { return next < items.size() ? &items[next++] : nullptr; });
    }
    void TearDown() override {
        lst_current = SLOT;
        // The strings belong to items, so the list is freed with a callback that releases nothing.
        lst_free([](void*) {});
        lst_slots[SLOT].in_use = 0;
        lst_current = -1;
        PrintTest::TearDown();
    }
    // Runs the report at a page length; the pages as lists of lines without their CR LF.
    std::vector<std::vector<std::string>> run(int lines, int expect = 1) {
        write_bytes(dir_ / "prtcap", "BEGIN(t)\nNUM_LINES " + std::to_string(lines) + "\nEND\n");
        printer_name = "t";
        EXPECT_EQ(open_output(), 1);
        page_empty = 1;
        EXPECT_EQ(run_report(cover, heading, line), expect);
        EXPECT_EQ(close_page(), 0);
        std::string text = read_bytes(dir_ / "file");
        std::vector<std::vector<std::string>> pages;
        size_t pos = 0;
        while (pos < text.size()) {
            std::vector<std::string> page;
            // Pages are told apart by counting lines, which works because a page is printed at its
            // full length, blank lines included.
            for (int i = 0; i < lines && pos < text.size(); ++i) {
                size_t end = text.find("\r\n", pos);
                page.push_back(text.substr(pos, end - pos));
                pos = end + 2;
            }
            pages.push_back(page);
        }
        return pages;
    }
};

std::vector<std::string> numbered(int n, const char* prefix = "item") {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

// The headings' page number: "Z9" as the documents print it, a place more per further digit.
TEST(PageNumber, TwoPlacesThenAsManyAsItNeeds) {
    const struct {
        int16_t page;
        const char* shown;
    } cases[] = {{1, " 1"}, {9, " 9"}, {10, "10"}, {99, "99"}, {100, "100"}, {101, "101"},
                 {999, "999"}, {1000, "1000"}, {32767, "32767"}};
    for (const auto& c : cases) EXPECT_EQ(page_number(c.page), c.shown) << c.page;
}

TEST_F(ReportLoop, EmptyListGetsNoElementsSelectedAtColumnThirty) {
    fill({});
    auto pages = run(66);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][0], "COVER");
    EXPECT_EQ(pages[1][0], "HEAD 1 pass 1");
    EXPECT_EQ(pages[1][2], std::string(29, ' ') + "No Elements Selected");
}

TEST_F(ReportLoop, ItemsAllLeftOutAlsoGetNoElementsSelected) {
    fill({"-a", "-b"});
    auto pages = run(66);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1][2], std::string(29, ' ') + "No Elements Selected");
}

TEST_F(ReportLoop, NewPageOnceTheLineExceedsPageLengthLessNine) {
    fill(numbered(60));
    auto pages = run(66);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1][56], "item55") << "line 57 is the last of a page";
    EXPECT_EQ(pages[1][57], "");
    EXPECT_EQ(pages[2][0], "HEAD 2 pass 1");
    EXPECT_EQ(pages[2][2], "item56");
}

TEST_F(ReportLoop, ShortPagesCountAsTwentyLines) {
    // With 12 lines the limit would be 3; counted as 20 lines it is 20 - 9 = 11, the line on which
    // item 9 falls.
    fill(numbered(12));
    auto pages = run(12);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& p : pages) EXPECT_EQ(p.size(), 12u) << "the page buffer keeps its 12 lines";
    EXPECT_EQ(pages[1][10], "item9") << "a break comes after line 11";
    EXPECT_EQ(pages[2][2], "item10");
}

TEST_F(ReportLoop, LastItemLeavingFewerThanNineLinesEndsWithAHeadingOnlyPage) {
    fill(numbered(9));
    auto pages = run(20);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1][10], "item9");
    EXPECT_EQ(pages[2][0], "HEAD 2 pass 1");
    for (size_t i = 1; i < pages[2].size(); ++i) EXPECT_EQ(pages[2][i], "") << i;
}

TEST_F(ReportLoop, FivePassesGiveAHeadingPageThenThreeSections) {
    passes_wanted = 5;
    fill(numbered(2));
    auto pages = run(66);
    // Restored before the first ASSERT, since a failed ASSERT leaves the test at once and would
    // pass the 5 on to later tests.
    passes_wanted = 2;
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[1][0], "HEAD 1 pass 1");
    EXPECT_EQ(pages[1][2], "");
    EXPECT_EQ(pages[2][0], "HEAD 2 pass 2");
    EXPECT_EQ(pages[3][0], "HEAD 3 pass 3");
    EXPECT_EQ(pages[4][0], "HEAD 4 pass 4");
    EXPECT_EQ(pages[4][3], "item2");
}

TEST_F(ReportLoop, EscAbortsAndDropsThePageInProgress) {
    fill(numbered(5));
    keys({K_ESC});
    auto pages = run(66, 0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][0], "COVER");
    EXPECT_EQ(print_messages, std::vector<std::string>{"Report Program Aborted"});
}

TEST_F(ReportLoop, OtherWaitingKeysAreDropped) {
    fill(numbered(2));
    keys({'x'});
    auto pages = run(66);
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_TRUE(print_messages.empty());
}

TEST_F(PrintTest, InitPrintSelectsFileAgainAndKeepsThePrinter) {
    write_bytes(dir_ / "prtcap", "BEGIN(lp)\nBOLD_ON \\EE\nEND\nBEGIN(other)\nEND\n");
    // Index 1 is the second entry of prtcap, which is how the name "other" is found below.
    printer_index = 1;
    device_name = "lpt1";
    device_index = 1;
    EXPECT_EQ(init_print(), 1);
    EXPECT_EQ(device_name, "File");
    EXPECT_EQ(device_index, 0);
    EXPECT_EQ(printer_name, "other");
    EXPECT_TRUE(dos_exists("File"));
}

// Opening the dialog leaves the last document in File as it was, whatever the printer entry
// would write first (a PostScript prolog); the next print empties it when it starts.
struct keep_case {
    const char* name;
    const char* prtcap;
};

class InitPrintKeeps : public PrintTest, public ::testing::WithParamInterface<keep_case> {};

TEST_P(InitPrintKeeps, TheLastDocumentInFile) {
    write_bytes(dir_ / "prtcap", GetParam().prtcap);
    const std::string last = "the last document\r\n\f";
    write_bytes(dir_ / "file", last);
    printer_index = 0;
    ASSERT_EQ(init_print(), 1);
    EXPECT_EQ(read_bytes(dir_ / "file"), last);
    EXPECT_EQ(out_stream, nullptr) << "nothing is left open";
    EXPECT_TRUE(print_messages.empty());
    ASSERT_EQ(open_output(), 1);
    EXPECT_EQ(close_page(), 0);
    EXPECT_EQ(read_bytes(dir_ / "file").find("the last document"), std::string::npos)
        << "a print to File starts it afresh";
}

INSTANTIATE_TEST_SUITE_P(Entries, InitPrintKeeps,
                         ::testing::Values(keep_case{"Plain", "BEGIN(lp)\nEND\n"},
                                           keep_case{"PostScript", "BEGIN(ps)\nPOSTSCRIPT 1\nEND\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, InitPrintFailsWhenFileCannotBeMade) {
    // A directory that already has the name keeps the file from being created.
    ASSERT_EQ(dos_mkdir("File"), 0);
    EXPECT_EQ(init_print(), 0);
    EXPECT_EQ(print_messages, std::vector<std::string>{"Unable to open device."});
}

TEST_F(PrintTest, BrokenPrinterEntryAbandonsTheOutput) {
    // The entry has no END line, so reading it runs into the end of the file.
    write_bytes(dir_ / "prtcap", "BEGIN(lp)\nBOLD_ON \\EE\n");
    printer_name = "lp";
    EXPECT_EQ(open_output(), 0);
    EXPECT_EQ(out_stream, nullptr);
    EXPECT_EQ(print_messages, std::vector<std::string>{"Unexpected EOF"});
    print_messages.clear();
    EXPECT_EQ(init_print(), 1) << "the dialog still opens, so that another printer can be chosen";
}

}  // namespace
}  // namespace korva
