// The program definition document on the device "File" with the default capabilities, read back
// byte for byte: cover, header page, prompt pages (13 prompts to a 66-line page), extras, the
// legend, and the screen layouts with their rulers and line cells; and as PostScript through
// Ghostscript.
#include "choicesmith/menudoc.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "choicesmith/painter/pages.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "screen/frames.h"
#include "menu_fixture.h"
#include "support/ghostscript.h"
#include "support/sheet.h"

namespace korva::test {
namespace {

// Numbers a line part by its frame set, counted from 0, and its place in the set. The result has
// to fit the one byte of a page cell.
uint8_t box_index_of(int set, int part) { return static_cast<uint8_t>(set * FRAME_PARTS + part); }

// Prints to the device "File" inside the test's own folder. PATH names that folder too, and tests
// that need a printer entry write their prtcap there before they print.
class MenuDocument : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        path_.set(dir_.str());
        printer_name.clear();
        device_name = "File";
    }
    void TearDown() override {
        // A test that names a printer leaves its entry in the shared table, so the defaults are
        // put back for the next one.
        cap_defaults(captab);
        MenuTest::TearDown();
    }
    // Opens, writes and closes in that order, and reads the file after it is closed. Note that
    // close_page reports success with 0 and the other two with 1. A second call in the same test
    // returns the new document alone.
    std::string print() {
        EXPECT_EQ(open_output(), 1);
        EXPECT_EQ(write_menu_document(), 1);
        EXPECT_EQ(close_page(), 0);
        return read_bytes("file");
    }
    env_guard path_{"PATH"};
};

// The heading has the menu name doc built in, so each test must create its menu under that name.
// The box is given as row, column, height and width.
sheet heading(int page, const char* title) {
    sheet s;
    char no[16];
    std::snprintf(no, sizeof no, "Page : %3d", page);
    s.box(2, 1, 4, 80).put(3, 2, "KORVA Program Definition Document for : doc").put(3, 69, no).put(4, 2, title);
    return s;
}

sheet& legend(sheet& s) {
    s.box(55, 2, 10, 78);
    const char* left[] = {"1 - Normal", "2 - Reverse", "3 - Underlined", "4 - Blink", "5 - Bold",
                          "6 - Reverse and Blink", "7 - Bold and Underlined", "8 - Bold and Blink"};
    for (int i = 0; i < 8; ++i) s.put(56 + i, 10, left[i]);
    // The first number is padded to " 9" so that the dashes line up with 10 to 15. The last entry,
    // i = 6, reads "15 - User Colour 7".
    for (int i = 0; i < 7; ++i) s.put(56 + i, 50, (i == 0 ? " 9" : std::to_string(9 + i)) + " - User Colour " + std::to_string(i + 1));
    return s;
}

// The fixed part of a prompt page. Callers add the lines from 15 on, where the first prompt or the
// "none" text stands. The underline has 17 dashes here but 18 on a layout page, and the byte
// comparison depends on it.
sheet prompt_page(int page, int screen) {
    sheet s = heading(page, "Positioning of Menu Prompts");
    char no[32];
    std::snprintf(no, sizeof no, "Screen Number : %3d", screen);
    s.put(7, 25, no).put(8, 25, std::string(17, '-')).rule(10)
        .put(11, 1, "Field   Prompt Name").put(12, 1, "        Program Name")
        .put(11, 37, "Sub Menu    Return     Prompt       Prompt").put(12, 60, "Row,Col    Attributes").rule(13);
    return legend(s);
}

// Fills four lines: rule, tens, units, rule. The tens digit stands over the 0 of the units line,
// so 1 is at column 10.
sheet& ruler(sheet& s, int row) {
    s.rule(row);
    for (int c = 10; c <= 80; c += 10) s.put(row + 1, c, std::to_string(c / 10));
    for (int c = 1; c <= 80; c += 10) s.put(row + 2, c, "1234567890");
    return s.rule(row + 3);
}

sheet layout_page(int page, int screen) {
    sheet s = heading(page, "Menu Layouts");
    char no[32];
    std::snprintf(no, sizeof no, "Screen Number : %3d", screen);
    s.put(7, 25, no).put(8, 25, std::string(18, '-'));
    ruler(s, 10);
    return ruler(s, 38);
}

// Page n (from 1) of a document's text, 66 lines of CR LF.
std::string page_of(const std::string& text, int n) {
    // Pages are found by counting line ends: page 3 starts after 132 of them. The cover counts as
    // page 1 here but has no printed number, so page n of the text is headed "Page : n - 1".
    size_t at = 0;
    for (int line = 0; line < 66 * (n - 1) && at != std::string::npos; ++line) at = text.find("\r\n", at) + 2;
    size_t end = at;
    for (int line = 0; line < 66 && end != std::string::npos; ++line) end = text.find("\r\n", end) + 2;
    return text.substr(at, end - at);
}

// The text of line l (from 1) of a page.
std::string line_of(const std::string& page, int l) {
    // The result leaves out the CR LF, so an empty line gives "". In the tests substr counts from
    // 0: substr(68) starts at column 69.
    size_t at = 0;
    for (int i = 1; i < l; ++i) at = page.find("\r\n", at) + 2;
    return page.substr(at, page.find("\r\n", at) - at);
}

TEST_F(MenuDocument, NewMenuByteForByte) {
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    sheet cover;
    cover.box(6, 5, 17, 72)
        .put(8, 16, "KORVA Menu Module  -  Program Definition Document")
        .put(12, 16, "Menu Name - doc")
        .put(15, 16, "This document contains the following sections")
        .put(17, 16, "  1. Menu Header Outline")
        .put(18, 16, "  2. Positioning of Menu Prompts")
        .put(19, 16, "  3. Extra Features")
        .put(20, 16, "  4. Menu Layout");
    sheet header = heading(1, "Menu Header Information");
    header.put(10, 20, "Menu Name       - doc").put(12, 20, "Text File Name  - doc")
        .put(14, 20, "Help File Name  - doc").put(16, 20, "Password File   -")
        .put(18, 20, "Designed By     - KORVA").put(20, 20, "Menu Type       -")
        .put(22, 20, "Next Program    -");
    // Without prompts there is no screen to name, so one prompt page is printed with screen number
    // 0.
    sheet prompts = prompt_page(2, 0);
    prompts.put(15, 24, "No Prompts Defined");
    sheet extras = heading(3, "Menu Extras");
    extras.rule(10).put(12, 1, "Extra Field").put(11, 20, "Display at").put(12, 21, " Row,Col")
        .put(11, 37, "Display on").put(12, 37, " Screen # ").put(12, 53, "Format Mask")
        .put(12, 70, "Attributes").rule(13).put(15, 24, "No Extras Defined");
    legend(extras);
    // The extra fields lie on screen 1 even when off, so its layout is printed.
    sheet layout = layout_page(4, 1);
    layout.put(15, 24, "No Prompts Defined");
    // The sheets are joined in the order of the document, so a missing page, a changed order or a
    // stray blank fails the test.
    EXPECT_EQ(print(), cover.bytes() + header.bytes() + prompts.bytes() + extras.bytes() + layout.bytes());
    EXPECT_EQ(frame_style, 0);
}

TEST_F(MenuDocument, PromptsExtrasAndTheirLayout) {
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    // Screen 1 keeps a prompt page although it has no prompt. The text is thus cover, header,
    // prompts of screens 1 and 2, extras, and the layouts of screens 1 and 2, which makes the last
    // one page 7.
    prmnode* p = add_prompt({"prog", "Pick me", 2, 3, 5, 'Y', 'N', 1});
    p->attr = 7;
    lst_slots[EXTRA_SLOT].first->data = lst_slots[EXTRA_SLOT].first->data;  // Date
    auto* date = static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->data);
    date->flags |= PRM_ON;
    date->screen = 2;
    date->row = 1;
    date->col = 70;
    // Screen 2 is not in the work file: its layout prints blank.
    const std::string text = print();
    // Screen 1 has no prompt, screen 2 the one.
    EXPECT_EQ(line_of(page_of(text, 3), 15), "                       No Prompts Defined");
    EXPECT_EQ(line_of(page_of(text, 4), 7), "                        Screen Number :   2");
    EXPECT_EQ(line_of(page_of(text, 4), 15), "  1     Pick me                         YES        NO      (  3,  5)      7");
    EXPECT_EQ(line_of(page_of(text, 4), 16), "        prog");
    EXPECT_EQ(line_of(page_of(text, 5), 15).substr(0, 33), "Date               (  1, 70)     ");
    // The line is taken up again at column 34: the screen number ends at column 42, the mask
    // starts at 53 under its heading, and attribute 1 stands at column 74.
    EXPECT_EQ(line_of(page_of(text, 5), 15).substr(33), "      " "  2" + std::string(10, ' ') + "MM/DD/YY" + std::string(12, ' ') + " 1");
    // Layout of screen 2: the prompt at row 13 + 3, the Date mask at row 14.
    const std::string layout = page_of(text, 7);
    EXPECT_EQ(line_of(layout, 7), "                        Screen Number :   2");
    EXPECT_EQ(line_of(layout, 16), "    Pick me");
    EXPECT_EQ(line_of(layout, 14), std::string(69, ' ') + "MM/DD/YY");
}

// The Date mask edited in eXtras, as Design then shows it, is the one the extras page and the
// layout print (the record's mask keeps the value the field was made with).
TEST_F(MenuDocument, ExtrasPrintTheMaskEditedInExtras) {
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    add_prompt({"prog", "Pick me", 1, 3, 5, 'N', 'N', 1});
    // The typed mask goes into the field's prompt text, and the later checks expect it from there
    // on both pages.
    keys({K_F7});
    type("DD.MM.YYYY");
    keys({K_ENTER, ' ', K_ESC});  // the mask taken, the Date field switched on, eXtras left
    act_extras();
    auto* date = static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->data);
    ASSERT_STREQ(date->prompt, "DD.MM.YYYY");
    ASSERT_TRUE(date->flags & PRM_ON);
    date->row = 2;
    date->col = 60;
    const std::string text = print();
    EXPECT_EQ(line_of(page_of(text, 4), 15).substr(52, 10), "DD.MM.YYYY");
    const std::string layout = page_of(text, 5);
    EXPECT_EQ(line_of(layout, 15), std::string(59, ' ') + "DD.MM.YYYY");
    EXPECT_EQ(text.find("MM/DD/YY"), std::string::npos);
}

TEST_F(MenuDocument, ThirteenPromptsToAPage) {
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    for (int i = 1; i <= 14; ++i) add_prompt({"p" + std::to_string(i), "Prompt " + std::to_string(i), 1, uint8_t(i), 5, 'N', 'N', uint16_t(i)});
    const std::string text = print();
    const std::string first = page_of(text, 3), second = page_of(text, 4);
    EXPECT_EQ(line_of(first, 51).substr(0, 17), " 13     Prompt 13");
    EXPECT_EQ(line_of(first, 54), "");
    EXPECT_EQ(line_of(second, 3).substr(68), "Page :   3 |");
    EXPECT_EQ(line_of(second, 7), "                        Screen Number :   1");
    EXPECT_EQ(line_of(second, 15).substr(0, 17), " 14     Prompt 14");
}

TEST_F(MenuDocument, LineCellsThroughThePrinterBoxCharacters) {
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    // A double box corner, line and corner, a vertical below, and a damaged index.
    put_page_cell(1, 1, box_index_of(3, BOX_TOP_LFT), 0x11);
    put_page_cell(1, 2, box_index_of(3, BOX_HORIZ), 0x11);
    put_page_cell(1, 3, box_index_of(3, BOX_TOP_RT), 0x11);
    put_page_cell(2, 1, box_index_of(3, BOX_VERT), 0x11);
    put_page_cell(2, 2, 200, 0x11);
    put_page_cell(2, 3, box_index_of(0, BOX_VERT), 0x11);
    // Writes the edited page to the work file, from which the layout is printed. Without this step
    // the cells would be missing from the document.
    write_screen(0);
    std::string layout = page_of(print(), 5);
    // With the default capabilities corners print as +, horizontals as - and verticals as |, for
    // double and single lines alike. Index 200 lies outside the table and prints as a blank.
    EXPECT_EQ(line_of(layout, 14), "+-+");
    EXPECT_EQ(line_of(layout, 15).substr(0, 3), "| |");
    // With a printer entry that has BOX4_HORIZ and BS, the horizontal comes from it; a bold
    // prompt (attribute 3) is struck twice.
    std::ofstream(dir_.path() / "prtcap", std::ios::binary)
        << "BEGIN(boxes)\n\tBS\t\\b\n\tBOX4_HORIZ\t\\315\n\tBOX1_VERT\t!\nEND\n";
    printer_name = "boxes";
    prmnode* p = add_prompt({"prog", "Hi", 1, 5, 1, 'N', 'N', 1});
    p->attr = 3;
    std::string text = print();
    printer_name.clear();
    layout = page_of(text, 5);
    // Octal 315 is hex CD. Entry names count the sets from 1 and box_index_of from 0, so BOX4 is
    // set 3 and BOX1 is set 0. Parts the entry does not define, such as the corners, keep their
    // default characters.
    EXPECT_EQ(line_of(layout, 14), "+\xCD+");
    EXPECT_EQ(line_of(layout, 15), "| !");
    EXPECT_EQ(line_of(layout, 18), "H\bHi\bi");
}

TEST_F(MenuDocument, AsPostScriptThroughTheShippedPrinterEntry) {
    std::ofstream(dir_.path() / "prtcap", std::ios::binary) << read_bytes(std::string(KORVA_SOURCE_DIR) + "/data/prtcap");
    printer_name = "postscript";
    new_menu("doc");
    ASSERT_EQ(ready_work_file(), 1);
    // Parentheses delimit strings in PostScript, so this prompt reads back whole only if they are
    // escaped in the output.
    add_prompt({"prog", "Pick (me)", 1, 3, 5, 'N', 'N', 1});
    put_page_cell(1, 1, box_index_of(0, BOX_TOP_LFT), 0x11);
    write_screen(0);
    const std::string ps = print();
    printer_name.clear();
    // rfind with position 0 matches at the very start or not at all, so nothing may come before
    // the PostScript header.
    ASSERT_EQ(ps.rfind("%!PS-Adobe\r\n", 0), 0u);
    int status = 0;
    const std::string text = gs_text((dir_.path() / "file").string(), &status);
    EXPECT_EQ(status, 0) << text;
    for (const char* want : {"KORVA Menu Module  -  Program Definition Document", "Menu Header Information",
                             "Positioning of Menu Prompts", "Pick (me)", "Menu Extras", "Menu Layouts",
                             "15 - User Colour 7"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST(MenuDocumentTables, AttributesAndDamagedValues) {
    EXPECT_EQ(doc_attr(0), P_NORMAL);
    EXPECT_EQ(doc_attr(3), P_BOLD);
    EXPECT_EQ(doc_attr(15), P_CPI16);
    // The low four bits hold the attribute code, so 0x13 is looked up as 3.
    EXPECT_EQ(doc_attr(0x13), P_BOLD) << "only the code's bits count";
    // This test does not use the fixture, so it sets the capability table itself before asking for
    // box characters.
    cap_defaults(captab);
    EXPECT_EQ(doc_box_char(0), ' ');
    EXPECT_EQ(doc_box_char(78), ' ');
    EXPECT_EQ(doc_box_char(5 * 11 + 7), '-');
    EXPECT_EQ(doc_box_char(4 * 11 + 8), '|') << "solid without SOLID_BLOCK";
    EXPECT_EQ(doc_box_char(6 * 11 + 1), ' ');
}

}  // namespace
}  // namespace korva::test
