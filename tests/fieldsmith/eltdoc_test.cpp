// The element definition document printed through the print dialog to the device "File" with
// the default capabilities, read back byte for byte: cover, page heading, element lines sorted
// by name, page breaks, "No Elements Selected", and the list as it was afterwards.
#include "fieldsmith/eltdoc.h"

#include <cstring>
#include <string>
#include <vector>

#include "fieldsmith/actions.h"
#include "fieldsmith/eltload.h"
#include "fieldsmith_fixture.h"
#include "foundation/bytes.h"
#include "platform/dosfile.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "support/ghostscript.h"
#include "support/sheet.h"
#include "support/eltbytes.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using namespace korva::test;

using elt = element_text;

// The element file as fieldsmith writes it: 138-byte records.
void write_elts(const std::string& path, const std::vector<elt>& elts) { write_bytes(path, element_records(elts)); }

// The expected cover as a sheet. The file name "cust" is part of the text, so a test comparing
// with it needs elt_name to be "cust", as SetUp leaves it.
sheet cover() {
    sheet s;
    s.box(6, 5, 14, 72)
        .put(8, 15, "KORVA Element Module  -  Element Definition Document")
        .put(12, 16, "Element File Name     - cust")
        .put(15, 16, "This document contains the following sections")
        .put(17, 16, "  1. Element Listing");
    return s;
}

// Expected top of a listing page, rows 1 to 8, so element rows start at 9. The page number comes
// in as finished text with its padding: " 1" for the first page, "101" for three digits.
sheet heading(const char* page) {
    sheet s;
    s.box(1, 1, 4, 80)
        .put(2, 3, "KORVA Element Definition Document for : cust")
        .put(2, 69, std::string("Page : ") + page)
        .put(3, 3, "Element Listing")
        .rule(6)
        .put(7, 2, "Element Name")
        .put(7, 16, "Descriptive Name")
        .put(7, 45, "Type   Length   Format Mask")
        .rule(8);
    return s;
}

// Puts one expected element on the given row, in the columns under the titles of heading(). The
// mask is cut to 18 characters, so a mask of 25 x's is expected as 18.
void element_row(sheet& s, int line, const char* name, const char* desc, char type,
                 const char* len, const std::string& mask) {
    char lenbuf[8];
    // Right-aligns the length in three places: "8" becomes two blanks and the digit, "10" one
    // blank and two digits.
    std::snprintf(lenbuf, sizeof lenbuf, "%3s", len);
    s.put(line, 2, name).put(line, 16, desc).put(line, 47, std::string(1, type)).put(line, 52, lenbuf);
    s.put(line, 61, mask.substr(0, 18));
}

class EltDocument : public FieldsmithTest {
protected:
    void SetUp() override {
        FieldsmithTest::SetUp();
        // No capability file anywhere: the defaults.
        path_.set(dir_.string());
        // The printer list and the chosen index are globals that outlive a test, so they are
        // emptied before each one.
        printer_count = 0;
        printer_names.clear();
        printer_index = 0;
        // The name has to be in elt_name before set_elt_path, which is handed nothing and works
        // from the globals.
        std::strcpy(elt_name, "cust");
        set_elt_path();
    }
    void TearDown() override {
        FieldsmithTest::TearDown();
        // captab is global too: without this, capabilities loaded by the PostScript test would
        // still be there for the next test.
        cap_defaults(captab);
    }
    // The document as the dialog's Print prints it (the dialog itself is driven end to end):
    // the list of the whole file, the report loop on "File", the list built again.
    void print() {
        // A failed ASSERT leaves print() but not the test that called it, so the comparisons after
        // the call still run and fail as well.
        ASSERT_EQ(load_elts(0, 0), 1);
        elt_doc_list();
        device_name = "File";
        ASSERT_EQ(open_output(), 1);
        page_empty = 1;
        EXPECT_EQ(run_report(elt_cover, elt_heading, elt_line), 1);
        EXPECT_EQ(close_page(), 0);
        // Has to follow the report: it gives slot 0 its list again, and the tests check names()
        // afterwards to see that order and selection survived.
        elt_list_back();
        el_close();
    }
    // The device is named "File", but on disk the output is found under the lower-case name.
    std::string printed() { return read_bytes(dir_ / "file"); }
    env_guard path_{"PATH"};
};

TEST_F(EltDocument, CoverHeadingAndSortedElementsByteForByte) {
    // The file order custno, cname, due differs from the sorted order cname, custno, due, so the
    // sorted printout and the list put back in file order can be told apart.
    write_elts("records/cust.elt", {{"custno", "Customer number", 'N', "8", "z,zzz,zz9.99"},
                                    {"cname", "Customer name", 'A', "10", std::string(25, 'x')},
                                    {"due", "Due date", 'T', "6", "MM-DD-YY"}});
    ASSERT_EQ(load_elts(1, 1), 1);
    print();
    sheet page = heading(" 1");
    element_row(page, 9, "cname", "Customer name", 'A', "10", std::string(25, 'x'));
    element_row(page, 10, "custno", "Customer number", 'N', "8", "z,zzz,zz9.99");
    element_row(page, 11, "due", "Due date", 'T', "6", "MM-DD-YY");
    EXPECT_EQ(printed(), cover().bytes() + page.bytes());
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname", "due"}))
        << "the list is rebuilt in file order";
    EXPECT_TRUE(messages.empty());
}

TEST_F(EltDocument, EmptyFilePrintsNoElementsSelected) {
    write_elts("records/cust.elt", {});
    // Sets up slot 0 without a load, where the first test calls load_elts before printing.
    empty_list();
    print();
    sheet page = heading(" 1");
    // The text stands in row 9, where the first element would be.
    page.put(9, 30, "No Elements Selected");
    EXPECT_EQ(printed(), cover().bytes() + page.bytes());
    EXPECT_TRUE(names().empty());
}

TEST_F(EltDocument, PageBreakBeforeLineFiftyEightAndDeletedElementsPurged) {
    std::vector<elt> elts;
    // Sized once and not grown afterwards, so the pointers that c_str() gives stay valid while
    // elts and the expected rows use them.
    std::vector<std::string> keep(60);
    for (int i = 0; i < 60; ++i) {
        // Counting from 100 gives e100 to e159, all equally long, so sorting by name keeps the
        // order of the numbers; e2 would sort after e10.
        keep[size_t(i)] = "e" + std::to_string(100 + i);
        elts.push_back({keep[size_t(i)].c_str(), "d", 'A', "1", "x"});
    }
    // The trailing true marks this element deleted. It is in neither expected page, and the load
    // inside print() reports its removal.
    elts.push_back({"gone", "d", 'A', "1", "x", true});
    write_elts("records/cust.elt", elts);
    empty_list();
    print();
    sheet first = heading(" 1"), second = heading(" 2");
    // Page one holds 49 elements in rows 9 to 57 (9 + 48). The other 11, e149 to e159, take rows 9
    // to 19 of page two.
    for (int i = 0; i < 49; ++i) element_row(first, 9 + i, keep[size_t(i)].c_str(), "d", 'A', "1", "x");
    for (int i = 49; i < 60; ++i) element_row(second, 9 + i - 49, keep[size_t(i)].c_str(), "d", 'A', "1", "x");
    EXPECT_EQ(printed(), cover().bytes() + first.bytes() + second.bytes());
    EXPECT_TRUE(has_message("Removing deleted Element gone"));
    // Drops the message from the first load, so the check below sees just what the second load
    // reports.
    messages.clear();
    ASSERT_EQ(load_elts(1, 1), 1);
    EXPECT_FALSE(has_message("Removing deleted Element gone")) << "the deleted element left the file";
}

// A heading past page 99 prints the whole number (the two-place picture alone gave "?1").
TEST_F(EltDocument, HeadingOfPage101PrintsItsNumberWhole) {
    device_name = "File";
    ASSERT_EQ(open_output(), 1);
    // elt_heading counts the page up before printing it: 100 goes in, 101 is printed and left in
    // page. Calling it without run_report means no cover comes first.
    int16_t page = 100, line = 0;
    elt_heading(&page, &line);
    send_page();
    EXPECT_EQ(close_page(), 0);
    EXPECT_EQ(page, 101);
    EXPECT_EQ(printed(), heading("101").bytes());
}

TEST_F(EltDocument, SelectionOfTheListIsLoadedAgainAfterPrinting) {
    write_elts("records/cust.elt", {{"b", "d", 'N', "8", "9"}, {"a", "d", 'A', "4", "x"},
                                    {"c", "d", 'N', "2", "9"}});
    sel_crit[1] = 2;  // a selection by type: the numeric elements
    // The 2 stored in sel_crit is also the index of the range used here. Low and high are both
    // "N", so b and c are selected and a is left out.
    std::strcpy(sel_ranges[2].low, "N");
    std::strcpy(sel_ranges[2].high, "N");
    ASSERT_EQ(load_elts(1, 1), 1);
    ASSERT_EQ(names(), (std::vector<std::string>{"b", "c"}));
    print();
    // The blanks around the letter matter: a bare "a" would already be found in words of the cover
    // and heading.
    EXPECT_NE(printed().find(" a "), std::string::npos) << "the document lists every element";
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"}));
}

// Document with the list changed: after No the document is what the file holds and the list
// keeps its changes and its changed mark; after Yes the list is saved first and printed so.
struct changed_case {
    const char* name;
    // The key pressed at the question act_document asks about the changed list.
    int answer;
    const char* printed_desc;  // the description of "a" in the document
    int16_t dirty_after;
};

class EltDocumentChanged : public EltDocument, public ::testing::WithParamInterface<changed_case> {};

TEST_P(EltDocumentChanged, PrintsTheFileAndKeepsWhatTheAnswerKeeps) {
    const changed_case& c = GetParam();
    write_elts("records/cust.elt", {{"b", "Second", 'N', "8", "9"}, {"a", "First", 'A', "4", "x"}});
    ASSERT_EQ(load_elts(1, 1), 1);
    // Index 1 is "a", because the list keeps file order. The pointer is used just for the edit;
    // later checks call records() again, since printing rebuilds the list.
    fldrec* a = records()[1];
    fld_set(a->desc, "Edited");
    // fld_set is given the description alone, so the record's mark and the list's mark are set by
    // hand.
    a->changed = '1';
    elt_dirty = 1;
    const std::string before = read_bytes(dir_ / "records/cust.elt");
    // The answer, then Esc out of the print dialog; the document is then printed as Print does.
    press({c.answer, K_ESC});
    act_document();
    // Nothing left over means that both the answer and the Esc were read.
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_TRUE(dos_exists("File")) << "the dialog was open";
    EXPECT_STREQ(records()[1]->desc, "Edited");
    EXPECT_EQ(elt_dirty, c.dirty_after);
    print();
    const std::string doc = printed();
    sheet page = heading(" 1");
    element_row(page, 9, "a", c.printed_desc, 'A', "4", "x");
    element_row(page, 10, "b", "Second", 'N', "8", "9");
    // Compares the tail of the document, as long as one page, which is the listing without the
    // cover.
    EXPECT_EQ(doc.substr(doc.size() - page.bytes().size()), page.bytes());
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"})) << "the list in its own order";
    EXPECT_STREQ(records()[1]->desc, "Edited");
    EXPECT_EQ(elt_dirty, c.dirty_after);
    if (c.dirty_after) {
        EXPECT_EQ(read_bytes(dir_ / "records/cust.elt"), before) << "No writes nothing";
    }
    // messages[0] is evaluated only if the expectation fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(messages.empty()) << messages[0];
}

// The lambda turns the name field into the test name suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, EltDocumentChanged,
                         ::testing::Values(changed_case{"No", 'N', "First", 1},
                                           changed_case{"Yes", 'Y', "Edited", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EltDocument, WithoutAFileTheActionSaysSo) {
    elt_name[0] = 0;
    act_document();
    EXPECT_TRUE(has_message("No element file is currently loaded"));
    // No output file shows that the action stopped before opening the print dialog.
    EXPECT_FALSE(dos_exists("File"));
}

TEST_F(EltDocument, AsPostScriptThroughTheShippedPrinterEntry) {
    // The folder is both the current directory and the PATH set in SetUp, so the shipped entries
    // are found in place of the defaults.
    write_bytes(dir_ / "prtcap", read_bytes(std::string(KORVA_SOURCE_DIR) + "/data/prtcap"));
    printer_name = "postscript";
    // Parentheses and the backslash (one, after C++ escaping) have special meaning in PostScript
    // strings, so this description comes out right only if they are escaped.
    write_elts("records/cust.elt", {{"custno", "Customer (main) no\\", 'N', "8", "z,zzz,zz9.99"},
                                    {"cname", "Customer name", 'A', "10", std::string(25, 'x')}});
    ASSERT_EQ(load_elts(1, 1), 1);
    print();
    // Cleared because the name is global and would choose this printer for later tests.
    printer_name.clear();
    const std::string ps = printed();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(ps.rfind("%!PS-Adobe\r\n", 0), 0u);
    int status = 0;
    const std::string text = gs_text((dir_ / "file").string(), &status);
    EXPECT_EQ(status, 0) << text;
    for (const char* want : {"KORVA Element Module  -  Element Definition Document",
                             "KORVA Element Definition Document for : cust", "Page :  1",
                             "Customer (main) no\\", "xxxxxxxxxxxxxxxxxx"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

}  // namespace
}  // namespace korva
