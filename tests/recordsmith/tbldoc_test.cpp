// The table definition document on the device "File" with the default capabilities, read back
// byte for byte: the cover, the header page, the element listing with its masks cut, the key
// definitions, the segmented-key descriptions, and the empty section of a table without them.
#include "recordsmith/tbldoc.h"

#include <cstring>
#include <string>

#include "menus/listview.h"
#include "platform/console.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "recordsmith/tblstate.h"
#include "support/memscreen.h"
#include "support/ghostscript.h"
#include "support/sheet.h"
#include "support/tempdir.h"
#include "table_fixture.h"

namespace korva {
namespace {

using test::sheet;

// Prints the whole table definition document to a file and compares it with pages built by hand.
// SetUp fills the global table name and header and picks the File device; each test then loads
// list slot 1 with set_fields and calls print, which opens the output, runs the three report
// callbacks and returns the text of the file. The expected pages are sheets of text placed by row
// and column, their bytes joined in print order. The fields must be in the list before print runs,
// because the report takes them from there.
class TblDocument : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        test::start_memscreen();
        path_.set(dir_.string());
        std::strcpy(tbl_name, "orders");
        // The header is a global that outlives a test, so it is emptied before the few members the
        // document shows are set.
        tbl_hdr = tblhdr{};
        std::strcpy(tbl_hdr.desc, "Customer orders");
        std::strcpy(tbl_hdr.eltfile, "cust");
        // Code '8' is what the header page prints as its I/O Manager line.
        tbl_hdr.code = '8';
        printer_name.clear();
        device_name = "File";
    }
    // captab is shared by all tests in the process. Without the reset, capabilities of a named
    // printer could carry over into a test that expects the default bytes.
    void TearDown() override {
        cap_defaults(captab);
        TableTest::TearDown();
    }
    // Uses EXPECT rather than ASSERT because a function that returns a value cannot hold a fatal
    // assertion. The file is read only after close_page has finished the last page.
    std::string print() {
        use_lst(FIELD_SLOT);
        EXPECT_EQ(open_output(), 1);
        page_empty = 1;
        EXPECT_EQ(run_report(doc_cover, doc_heading, doc_line), 1);
        EXPECT_EQ(close_page(), 0);
        return file_text("file");
    }
    // The page number comes as two characters, padded on the left, such as " 1".
    static sheet heading(const char* page, const char* title) {
        sheet s;
        s.box(1, 1, 4, 80)
            .put(2, 3, "KORVA Table Definition Document for : orders")
            .put(2, 69, std::string("Page : ") + page)
            .put(3, 3, title);
        return s;
    }
    test::env_guard path_{"PATH"};
};

// The cover carries no page number; the header page after it is page 1.
sheet cover() {
    sheet s;
    s.box(6, 5, 17, 72)
        .put(8, 15, "KORVA Table Module  -  Table Definition Document")
        .put(12, 16, "Table File Name     - orders")
        .put(15, 16, "This document contains the following sections")
        .put(17, 16, "  1. Table Header Outline")
        .put(18, 16, "  2. Element Listing")
        .put(19, 16, "  3. Key Definitions")
        .put(20, 16, "  4. Segmented Key Descriptions");
    return s;
}

TEST_F(TblDocument, EveryPassByteForByte) {
    set_fields({make_field({"custno", 'N', "8", "z,zzz,zz9.99", "Customer number", 1, 1, 'U'}),
                make_field({"cname", 'A', "30", "xxxxxxxxxxxxxxxxxxxx", "Customer name", 2}),
                make_field({"phone", 'A', "12", "(999)999-9999", "Telephone", 3, 2, 'D'}),
                make_segkey("SegKey1", "Name and number", 'D', {{2, 0, 10}, {1, 0, 8}})});
    sheet outline = heading(" 1", "Table Header Outline");
    outline.put(9, 20, "Table Name        - orders")
        .put(11, 20, "Table Description - Customer orders")
        .put(13, 20, "Element File      - cust")
        .put(15, 20, "I/O Manager       - Talvorin V2.0");

    // SegKey1 is in the field list but has no row here. The 20-character mask of cname is cut to
    // 13 characters, while phone's mask is exactly 13 and prints whole.
    sheet listing = heading(" 2", "Element Listing");
    listing.rule(6).put(7, 2, "Element Name").put(7, 19, "Descriptive Name")
        .put(7, 46, "Type  Length  Format Mask      Occ").rule(8);
    listing.put(9, 2, "custno").put(9, 19, "Customer number").put(9, 48, "N").put(9, 54, "  8")
        .put(9, 60, "z,zzz,zz9.99").put(9, 77, " 1");
    listing.put(10, 2, "cname").put(10, 19, "Customer name").put(10, 48, "A").put(10, 54, " 30")
        .put(10, 60, "xxxxxxxxxxxxx").put(10, 77, " 1");
    listing.put(11, 2, "phone").put(11, 19, "Telephone").put(11, 48, "A").put(11, 54, " 12")
        .put(11, 60, "(999)999-9999").put(11, 77, " 2");

    // cname has key type 'N' and is left out. SegKey1's length is the sum of its segments, 10 + 8
    // = 18.
    sheet keys = heading(" 3", "Key Definitions");
    keys.rule(6).put(7, 2, "Element Name").put(7, 19, "Descriptive Name")
        .put(7, 46, "Length    Key Type").rule(8);
    keys.put(9, 2, "custno").put(9, 19, "Customer number").put(9, 48, "  8").put(9, 56, "Unique     Key");
    keys.put(10, 2, "phone").put(10, 19, "Telephone").put(10, 48, " 12").put(10, 56, "Duplicate  Key");
    keys.put(11, 2, "SegKey1").put(11, 19, "Name and number").put(11, 48, " 18")
        .put(11, 56, "Duplicate  Segmented Key");

    // Segments name their field by element id, not by list position: {2, 0, 10} is cname. Its
    // stored start 0 prints as 1. The custno segment covers all 8 characters and shows the type
    // instead of a start.
    sheet segments = heading(" 4", "Segmented Key Descriptions");
    segments.rule(8)
        .put(9, 3, "Key:  SegKey1")
        .put(10, 3, "Type: Duplicate    Length:")
        .put(10, 30, "  18")
        .put(12, 3, std::string("Seg1: ") + "cname     " + "     " + "Start" + ": " + "  1" + "    Len: " + " 10")
        .put(13, 3, std::string("Seg2: ") + "custno    " + "     " + " Type" + ": " + "  N" + "    Len: " + "  8")
        .rule(14);

    EXPECT_EQ(print(), cover().bytes() + outline.bytes() + listing.bytes() + keys.bytes() + segments.bytes());
}

// A single field that is no key leaves both key sections empty, yet each still prints its page and
// keeps its number.
TEST_F(TblDocument, EmptySectionsSayNoElementsSelected) {
    set_fields({make_field({"custno", 'N', "8", "9", "Customer number", 1})});
    std::string text = print();
    sheet keys = heading(" 3", "Key Definitions");
    keys.rule(6).put(7, 2, "Element Name").put(7, 19, "Descriptive Name")
        .put(7, 46, "Length    Key Type").rule(8).put(9, 30, "No Elements Selected");
    sheet segments = heading(" 4", "Segmented Key Descriptions");
    segments.rule(8).put(9, 30, "No Elements Selected");
    const std::string tail = keys.bytes() + segments.bytes();
    // Guards the unsigned subtraction below, which would wrap around if the text were shorter than
    // the tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The open parenthesis in "Customer (number" starts a string in PostScript, so it must be escaped
// for Ghostscript to give the text back.
TEST_F(TblDocument, AsPostScriptThroughTheShippedPrinterEntry) {
    // The stream is a temporary, so the copy is flushed and closed before print runs.
    std::ofstream(dir_ / "prtcap", std::ios::binary) << file_text(std::string(KORVA_SOURCE_DIR) + "/data/prtcap");
    printer_name = "postscript";
    set_fields({make_field({"custno", 'N', "8", "z,zzz,zz9.99", "Customer (number", 1, 1, 'U'}),
                make_field({"cname", 'A', "30", "x", "Customer name", 2}),
                make_segkey("SegKey1", "Name and number", 'D', {{2, 0, 10}, {1, 0, 8}})});
    const std::string ps = print();
    printer_name.clear();
    ASSERT_EQ(ps.rfind("%!PS-Adobe\r\n", 0), 0u);
    int status = 0;
    const std::string text = test::gs_text((dir_ / "file").string(), &status);
    EXPECT_EQ(status, 0) << text;
    for (const char* want : {"KORVA Table Module  -  Table Definition Document", "Table Header Outline",
                             "I/O Manager       - Talvorin V2.0", "Customer (number", "Key Definitions",
                             "Duplicate  Segmented Key", "Seg2: custno", "Len:   8"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

}  // namespace
}  // namespace korva
