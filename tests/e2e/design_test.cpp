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
std::string demo_menu() {
    std::string hdr = record92{}
                          .word(0, 20)
                          .word(4, 2)
                          .word(6, 1)
                          .text(8, "demo")
                          .text(45, "demo")
                          .text(56, "KORVA")
                          .word(68, 24)
                          .word(70, 80)
                          .b;
    return hdr + prompt("prog", "Pick", 4, 10, 1, 0x200) +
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

    std::vector<std::string> choicesmith() const {
        std::ofstream(stub.dir() + "/demo.mnu", std::ios::binary) << demo_menu();
        std::string cmd = "mkdir -p records src exe menus reports screens batches && cp " + stub.dir() +
                          "/demo.mnu menus/ && exec choicesmith";
        return {"/bin/sh", "-c", cmd};
    }
    static void step(session& s, const std::string& keys, const std::string& shows) {
        s.send(keys);
        ASSERT_TRUE(s.wait_text(shows)) << "after " << keys << ":\n" << s.screen_text();
    }
    static void esc(session& s) {
        s.send(keys::esc);
        s.settle(150);
    }
};

TEST_F(Design, MoveDragPaintAndSave) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, keys::enter, "DEMO");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Menu Name: demo")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    esc(s);
    step(s, "D", " ELEMENTS ");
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
    s.send("Hi\xe2\x94\x80\xe2\x94\x80");  // "Hi" and two of U+2500
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.row_text(1).substr(0, 2), "Hi") << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_text(" ELEMENTS ")) << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_text("Menu Name: demo")) << s.screen_text();

    // File, Save.
    step(s, "F", "Save");
    s.send("S");
    ASSERT_TRUE(s.idle());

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

}  // namespace
}  // namespace korva::e2e
