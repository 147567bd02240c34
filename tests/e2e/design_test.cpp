// Design in choicesmith on a pseudo-terminal: a menu opened, its prompt moved with the keys and
// dragged with the mouse in ELEMENTS mode, text and a line typed in TEXT mode, Design left and
// the menu saved: the .mnu holds the prompt's new place and the .mxt the painted cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/tempdir.h"

namespace korva::e2e {
namespace {

std::string u16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

// A 92-byte record with texts and values placed at their offsets.
struct record92 {
    std::string b = std::string(92, '\0');
    record92& text(size_t at, const std::string& s) {
        b.replace(at, s.size(), s);
        return *this;
    }
    record92& byte(size_t at, uint8_t v) {
        b[at] = char(v);
        return *this;
    }
    record92& word(size_t at, uint16_t v) {
        b.replace(at, 2, u16(v));
        return *this;
    }
};

std::string prompt(const std::string& program, const std::string& text, uint8_t row, uint8_t col,
                   uint16_t order, uint16_t flags, const std::string& mask = "") {
    return record92{}
        .text(0, program)
        .text(10, text)
        .text(40, mask)
        .byte(60, 1)
        .byte(61, row)
        .byte(62, col)
        .word(64, 1)
        .byte(66, 'N')
        .byte(67, 'N')
        .word(68, 1)
        .word(70, 1)
        .word(76, order)
        .word(78, flags)
        .b;
}

// The menu DEMO: one prompt "Pick" of program "prog" at row 4, column 10, on one screen.
// The header of the menu DEMO with `prompts` prompts on one screen.
std::string demo_header(uint16_t prompts) {
    return record92{}
        .word(0, 20)
        .word(4, uint16_t(prompts + 1))
        .word(6, 1)
        .text(8, "demo")
        .text(45, "demo")
        .text(56, "KORVA")
        .word(68, 24)
        .word(70, 80)
        .b;
}

std::string demo_menu() {
    return demo_header(1) + prompt("prog", "Pick", 4, 10, 1, 0x200) +
           prompt("Date", "MM/DD/YY", 1, 1, 19998, 0, "MM/DD/YY") +
           prompt("Time", "HH:NN", 1, 1, 19999, 0, "HH:NN");
}

// The screen file's runs unpacked: "RLE\0", then (byte, count) pairs.
std::string unpack(const std::string& packed) {
    std::string out;
    if (packed.compare(0, 4, std::string("RLE\0", 4)) != 0) return packed;
    for (size_t i = 4; i + 1 < packed.size(); i += 2) out.append(uint8_t(packed[i + 1]), packed[i]);
    return out;
}

class Design : public ::testing::Test {
protected:
    launcher_stub stub;

    std::vector<std::string> choicesmith(const std::string& menu = demo_menu()) const {
        std::ofstream(stub.dir() + "/demo.mnu", std::ios::binary) << menu;
        std::string cmd = "mkdir -p records src exe menus reports screens batches && cp " + stub.dir() +
                          "/demo.mnu menus/ && exec choicesmith";
        return {"/bin/sh", "-c", cmd};
    }
    // The menu DEMO opened and Design started in ELEMENTS mode.
    static void open_design(session& s) {
        ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
        step(s, keys::enter, "DEMO");
        s.send(keys::enter);
        ASSERT_TRUE(s.wait_text("Menu Name: demo")) << s.screen_text();
        ASSERT_TRUE(s.idle());
        esc(s);
        step(s, "D", " ELEMENTS ");
    }
    // Design left from ELEMENTS mode and the menu saved with File, Save.
    static void leave_and_save(session& s) {
        esc(s);
        ASSERT_TRUE(s.wait_text("Menu Name: demo")) << s.screen_text();
        step(s, "F", "Save");
        s.send("S");
        ASSERT_TRUE(s.idle());
    }
};

TEST_F(Design, MoveDragPaintAndSave) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    ASSERT_TRUE(s.wait_text("prog:")) << s.screen_text();
    // The prompt shows at page row 4 (screen row 5), column 10.
    EXPECT_EQ(s.row_text(4).substr(9, 4), "Pick") << s.screen_text();

    // Two columns right with a count, one row down.
    s.send("2" + keys::right + keys::down);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(5).substr(11, 4), "Pick") << s.screen_text();

    // Dragged three columns right and one row down with the button held.
    s.press(6, 13);
    s.send("\x1b[<32;14;6M\x1b[<32;15;6M\x1b[<32;16;7M");
    s.release(7, 16);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(6).substr(14, 4), "Pick") << s.screen_text();

    // TEXT mode: a word and a line drawn on the first row.
    step(s, keys::f(3), " TEXT ");
    ASSERT_TRUE(s.idle());
    // The status line of TEXT mode: the prompt's program and text of ELEMENTS mode are gone.
    EXPECT_EQ(s.row_text(23).substr(0, 23), " / Menu   Text: NORMAL ") << s.screen_text();
    EXPECT_EQ(s.row_text(23).find("prog"), std::string::npos) << s.screen_text();
    s.send("Hi\xe2\x94\x80\xe2\x94\x80");  // "Hi" and two of U+2500
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(1).substr(0, 2), "Hi") << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_text(" ELEMENTS ")) << s.screen_text();
    leave_and_save(s);

    const std::string mnu = test::read_bytes(s.folder() + "/menus/demo.mnu");
    ASSERT_EQ(mnu.size(), 4u * 92);
    EXPECT_EQ(mnu.substr(92 + 10, 4), "Pick");
    EXPECT_EQ(uint8_t(mnu[92 + 61]), 6);   // row
    EXPECT_EQ(uint8_t(mnu[92 + 62]), 15);  // column

    const std::string screen = unpack(test::read_bytes(s.folder() + "/menus/demo.mxt"));
    ASSERT_EQ(screen.size(), 2u * 23 * 80);
    EXPECT_EQ(screen.substr(0, 2), "Hi");
    EXPECT_EQ(uint8_t(screen[2]), 7);   // set 0's horizontal line as a box index
    EXPECT_EQ(uint8_t(screen[3]), 7);
    EXPECT_EQ(uint8_t(screen[1840 + 0]), 1);
    EXPECT_EQ(uint8_t(screen[1840 + 2]), 0x11);  // NORMAL with the box-cell bit
    EXPECT_EQ(screen.substr(4, 76), std::string(76, ' '));
}

// Keys typed faster than the painter works arrive in one read: the screen goes out once, after
// the last of them, not once per key.
TEST_F(Design, KeysTypedAheadGoOutAsOneUpdate) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    step(s, keys::f(3), " TEXT ");
    ASSERT_TRUE(s.idle());
    const size_t before = s.transcript().size();
    s.send("MAIN");
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(1).substr(0, 4), "MAIN") << s.screen_text();
    const std::string update = s.transcript().substr(before);
    EXPECT_NE(update.find("MAIN"), std::string::npos) << "one key at a time: " << update;
}

// The menu DEMO with two prompts: "Pick" (row 4, column 10) numbered 1 and "Zed" (row 2,
// column 40) numbered 2.
std::string two_prompt_menu() {
    return demo_header(2) + prompt("prog", "Pick", 4, 10, 1, 0x200) + prompt("zprog", "Zed", 2, 40, 2, 0x200) +
           prompt("Date", "MM/DD/YY", 1, 1, 19998, 0, "MM/DD/YY") +
           prompt("Time", "HH:NN", 1, 1, 19999, 0, "HH:NN");
}

std::string times(int n, const std::string& key) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

TEST_F(Design, BoxLineBlockOrderAndSave) {
    session s(choicesmith(two_prompt_menu()), 24, 80, {stub.path_entry()});
    open_design(s);
    step(s, keys::f(3), " TEXT ");

    // "Hi" typed on the first row, marked and moved two rows down.
    s.send(keys::home + keys::home + "Hi" + keys::home);
    ASSERT_TRUE(s.idle());
    step(s, keys::f(5) + "M" + "T", " BLOCK ");
    s.send(keys::right + keys::enter);
    ASSERT_TRUE(s.idle());
    s.send(keys::down + keys::down + keys::enter);
    ASSERT_TRUE(s.wait_text(" TEXT ")) << s.screen_text();
    EXPECT_EQ(s.row_text(3).substr(0, 2), "Hi") << s.screen_text();

    // An elastic box from page cell (10, 20) to (14, 30).
    s.send(keys::home + keys::home + times(9, keys::down) + times(19, keys::right));
    ASSERT_TRUE(s.idle());
    step(s, keys::f(3) + "E", " ELASTIC ");
    s.send(times(10, keys::right) + times(4, keys::down) + keys::enter);
    ASSERT_TRUE(s.wait_text(" TEXT ")) << s.screen_text();
    // A line dragged across it on row 12, from column 15 to 35.
    s.send(times(2, keys::up) + times(15, keys::left));
    ASSERT_TRUE(s.idle());
    step(s, keys::f(3) + "D", " DRAG ");
    s.send(times(20, keys::right) + keys::enter);
    ASSERT_TRUE(s.wait_text(" TEXT ")) << s.screen_text();
    // Page row r is screen row r + 1.
    EXPECT_EQ(s.row_text(12).substr(14, 18), "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\xbc") << s.screen_text();

    esc(s);
    ASSERT_TRUE(s.wait_text(" ELEMENTS ")) << s.screen_text();
    // Order, Auto (r,c): Zed (row 2) comes before Pick (row 4).
    s.send(keys::f(6) + "A");
    ASSERT_TRUE(s.idle());
    leave_and_save(s);

    const std::string mnu = test::read_bytes(s.folder() + "/menus/demo.mnu");
    ASSERT_EQ(mnu.size(), 5u * 92);
    EXPECT_EQ(mnu.substr(92 + 10, 3), "Zed");
    EXPECT_EQ(mnu.substr(92 + 76, 2), u16(1));
    EXPECT_EQ(mnu.substr(2 * 92 + 10, 4), "Pick");
    EXPECT_EQ(mnu.substr(2 * 92 + 76, 2), u16(2));

    const std::string screen = unpack(test::read_bytes(s.folder() + "/menus/demo.mxt"));
    ASSERT_EQ(screen.size(), 2u * 23 * 80);
    auto ch = [&screen](int row, int col) { return uint8_t(screen[size_t((row - 1) * 80 + col - 1)]); };
    auto attr = [&screen](int row, int col) { return uint8_t(screen[size_t(1840 + (row - 1) * 80 + col - 1)]); };
    EXPECT_EQ(screen.substr(0, 2), "  ");
    EXPECT_EQ(screen.substr(2 * 80, 2), "Hi");
    // Box indexes of set 0: corners 2, 1, 4, 3; horizontal 7, vertical 8, crossing 9.
    const struct {
        int row, col;
        uint8_t index;
    } cells[] = {{10, 20, 2}, {10, 30, 1}, {14, 30, 4}, {14, 20, 3}, {10, 25, 7}, {11, 20, 8},
                 {12, 20, 9}, {12, 30, 9}, {12, 15, 7}, {12, 25, 7}, {12, 34, 7}, {13, 30, 8}};
    for (const auto& c : cells) {
        EXPECT_EQ(ch(c.row, c.col), c.index) << c.row << "," << c.col;
        EXPECT_EQ(attr(c.row, c.col), 0x11) << c.row << "," << c.col;
    }
    // The cell under the cursor when the drag ended is not drawn.
    EXPECT_EQ(ch(12, 35), ' ');
}

// The menu DEMO with "Pick" a sub-menu prompt (of the menu "prog", not defined).
std::string submenu_prompt_menu() {
    std::string menu = demo_menu();
    menu[92 + 66] = 'Y';  // "Pick" opens the sub-menu "prog"
    menu[92 + 67] = 'Y';
    return menu;
}

// The sub-menu preview (here the box of a menu not defined yet) stays until Enter.
void preview_stays_until_enter(session& s, const std::string& open) {
    s.send(open);
    ASSERT_TRUE(s.wait_text("IS NOT")) << "after " << open << ":\n" << s.screen_text();
    ASSERT_TRUE(s.idle());
    EXPECT_NE(s.screen_text().find("DEFINED"), std::string::npos) << s.screen_text();
    s.send(keys::enter);
    EXPECT_TRUE(s.wait_gone("IS NOT")) << s.screen_text();
}

// The preview stays on the screen until Enter, opened with F10 and with Popup from the bar (its
// move loop once turned without drawing or reading the terminal while the pointer stood still).
TEST_F(Design, PreviewStaysUntilEnter) {
    for (const std::string& open : {keys::f(10), std::string("/P")}) {
        session s(choicesmith(submenu_prompt_menu()), 24, 80, {stub.path_entry()});
        open_design(s);
        preview_stays_until_enter(s, open);
    }
}


// The preview moved down past the view's last row scrolls the page a row and stays on the
// screen, moved by Down key after key and sent at once by E; Enter stores where it ended, and
// the mouse then works on the scrolled page: a click on the bar opens it, a drag moves the
// prompt.
TEST_F(Design, PreviewScrollsThePageAndStaysShownWithTheMouseAlive) {
    for (const std::string& moves : {times(20, keys::down), std::string("E")}) {
        SCOPED_TRACE(moves == "E" ? "E" : "Down");
        session s(choicesmith(submenu_prompt_menu()), 24, 80, {stub.path_entry()});
        open_design(s);
        step(s, keys::f(10), "IS NOT");
        s.send(moves);
        ASSERT_TRUE(s.idle());
        const std::string shown = s.screen_text();
        EXPECT_NE(shown.find("IS NOT"), std::string::npos) << shown;
        EXPECT_NE(shown.find("DEFINED"), std::string::npos) << shown;
        s.send(keys::enter);
        ASSERT_TRUE(s.wait_gone("IS NOT")) << s.screen_text();
        ASSERT_TRUE(s.idle());
        // The page scrolled a row: page row 4 shows on screen row 4.
        ASSERT_EQ(s.row_text(3).substr(9, 4), "Pick") << s.screen_text();
        // Dragged two columns right with the button held.
        s.press(4, 11);
        s.send("\x1b[<32;12;4M\x1b[<32;13;4M");
        s.release(4, 13);
        ASSERT_TRUE(s.idle());
        EXPECT_EQ(s.row_text(3).substr(11, 4), "Pick") << s.screen_text();
        // A click on the bar opens it: T then chooses Text.
        s.click(1, 19);
        ASSERT_TRUE(s.idle());
        step(s, "T", " TEXT ");
    }
}

// In TEXT mode the elastic box's outline and the block being placed pass over a prompt and
// leave it drawn as it was.
TEST_F(Design, OutlinesLeaveThePromptsAsTheyWere) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    step(s, keys::f(3), " TEXT ");
    // Page row r is screen row r + 1: "Pick" at page (4, 10) on screen row 5.
    auto pick_shown = [&s](const std::string& when) {
        std::string cells;
        for (int c = 9; c < 13; ++c) cells += s.cell(4, c).text;
        EXPECT_EQ(cells, "Pick") << when << ":\n" << s.screen_text();
    };
    // An elastic box from page (2, 5): its bottom edge sweeps rows 3 to 6 over columns 5-17.
    s.send(keys::home + keys::home + keys::down + times(4, keys::right));
    ASSERT_TRUE(s.idle());
    step(s, keys::f(3) + "E", " ELASTIC ");
    s.send(times(12, keys::right) + times(4, keys::down));
    ASSERT_TRUE(s.idle());
    pick_shown("the elastic outline passed");
    esc(s);
    ASSERT_TRUE(s.wait_text(" TEXT ")) << s.screen_text();
    // A block of three cells at page (2, 9) placed down across the prompt's row and past it.
    s.send(keys::home + keys::home + keys::down + times(8, keys::right));
    ASSERT_TRUE(s.idle());
    step(s, keys::f(5) + "M" + "T", " BLOCK ");
    s.send(times(2, keys::right) + keys::enter);
    ASSERT_TRUE(s.idle());
    s.send(times(4, keys::down));
    ASSERT_TRUE(s.idle());
    pick_shown("the block being placed passed");
    s.send(times(4, keys::up));
    ASSERT_TRUE(s.idle());
    pick_shown("the block being placed went back");
    esc(s);
    ASSERT_TRUE(s.wait_text(" TEXT ")) << s.screen_text();
    pick_shown("the block put back");
}

// The status line follows the prompt being worked on: R and C its page row and column while it
// is picked and moved (keys and mouse), and Order > Manual names the prompt whose number is
// edited.
TEST_F(Design, StatusLineNamesAndPlacesThePromptWorkedOn) {
    session s(choicesmith(two_prompt_menu()), 24, 80, {stub.path_entry()});
    open_design(s);
    ASSERT_TRUE(s.idle());
    auto row_col = [&s] { return s.row_text(23).substr(59, 9); };
    EXPECT_EQ(row_col(), "R4   C10 ") << s.screen_text();
    s.send("2" + keys::right + keys::down);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(row_col(), "R5   C12 ") << s.screen_text();
    // Dragged one column right with the button held: page (5, 12) is screen row 6.
    s.press(6, 13);
    s.send("\x1b[<32;14;6M");
    s.release(6, 14);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(row_col(), "R5   C13 ") << s.screen_text();
    // Enter picks the next prompt, Zed at page (2, 40).
    s.send(keys::enter);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(row_col(), "R2   C40 ") << s.screen_text();
    EXPECT_NE(s.row_text(23).find("zprog: Zed"), std::string::npos) << s.screen_text();

    // Order > Manual: Pick's number first, then Tab goes back round to Zed's.
    step(s, keys::f(6) + "M", " ORDER ");
    ASSERT_TRUE(s.idle());
    EXPECT_NE(s.row_text(23).find("prog: Pick"), std::string::npos) << s.screen_text();
    EXPECT_EQ(s.row_text(23).find("zprog"), std::string::npos) << s.screen_text();
    s.send(keys::tab);
    ASSERT_TRUE(s.idle());
    EXPECT_NE(s.row_text(23).find("zprog: Zed"), std::string::npos) << s.screen_text();
    EXPECT_EQ(row_col(), "R2   C40 ") << s.screen_text();
    esc(s);
}

// F1 in each painter mode tells that mode's keys as they work: in ELEMENTS mode F7 sends the
// prompt to another screen, in TEXT mode Ins inserts a blank, and the extended-character
// chooser's first row holds the codes from 0.
TEST_F(Design, HelpTellsTheKeysAsTheyWork) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    const struct {
        const char* where;
        std::string open;  // keys that reach the mode, from ELEMENTS mode or the last one
        const char* shows;
        const char* never;
        std::string back;  // keys that leave the help
    } cases[] = {
        {"ELEMENTS", "", "sends the prompt to another screen", "F7 move", keys::esc},
        {"TEXT", keys::f(3), "Ins inserts a", "overtype", keys::esc},
        {"extended characters", keys::f(8) + "E", "The characters 0 to 31", "", keys::esc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        if (!c.open.empty()) {
            s.send(c.open);
            ASSERT_TRUE(s.idle());
        }
        step(s, keys::f(1), c.shows);
        if (c.never[0]) {
            EXPECT_EQ(s.screen_text().find(c.never), std::string::npos) << s.screen_text();
        }
        s.send(c.back);
        ASSERT_TRUE(s.wait_gone(c.shows)) << s.screen_text();
        ASSERT_TRUE(s.idle());
    }
}

// "Create a new screen ?" is asked over the painter as it stands, and No leaves it so.
TEST_F(Design, NewScreenQuestionKeepsThePainterShown) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    step(s, keys::f(7), "Select Screen");
    step(s, keys::enter, "Create a new screen ?");
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(4).substr(9, 4), "Pick") << s.screen_text();
    s.send("N");
    ASSERT_TRUE(s.wait_gone("Create a new screen ?")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(4).substr(9, 4), "Pick") << s.screen_text();
    EXPECT_EQ(s.row_text(23).substr(55, 2), "S1") << s.screen_text();
}

// Every label of a painter bar on the screen's first row, in order.
void bar_shows(session& s, const std::vector<std::string>& labels, const std::string& when) {
    const std::string row = s.row_text(0);
    size_t at = 0;
    for (const std::string& l : labels) {
        size_t found = row.find(l, at);
        EXPECT_NE(found, std::string::npos) << when << ": " << l << " missing from\n" << row;
        if (found != std::string::npos) at = found + l.size();
    }
}

// The bar opened with '/' and left with Esc ten times, every label shown each time.
void bar_ten_times(session& s, const std::vector<std::string>& labels, const std::string& mode) {
    for (int i = 0; i < 10; ++i) {
        const std::string time = ", time " + std::to_string(i + 1);
        s.send("/");
        ASSERT_TRUE(s.idle());
        bar_shows(s, labels, mode + " bar open" + time);
        esc(s);
        bar_shows(s, labels, mode + " bar left" + time);
    }
}

// The painter bar opened and left ten times keeps every label, in ELEMENTS mode and in TEXT
// mode (an options table freed by one run and allocated again at the same place by the next
// once made the bar driver draw only the current item over the blanked bar).
TEST_F(Design, BarKeepsItsLabelsWhenOpenedAgainAndAgain) {
    const std::vector<std::string> elements = {" Help ", " Switch ", " Text ", " Color ",
                                               " Order ", " moVe ", " Popup "};
    const std::vector<std::string> text = {" Element ", " Help ", " Switch ", " Box ", " Color ",
                                           " blocK ", " Delete ", " Misc ", " cuRsor ", " Undo "};
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    open_design(s);
    ASSERT_TRUE(s.idle());
    bar_shows(s, elements, "ELEMENTS mode entered");
    bar_ten_times(s, elements, "ELEMENTS");
    step(s, keys::f(3), " TEXT ");
    ASSERT_TRUE(s.idle());
    bar_shows(s, text, "TEXT mode entered");
    bar_ten_times(s, text, "TEXT");
    esc(s);
    ASSERT_TRUE(s.wait_text(" ELEMENTS ")) << s.screen_text();
    bar_shows(s, elements, "back in ELEMENTS mode");
}

}  // namespace
}  // namespace korva::e2e
