// The type choice and the selection prompts, driven by BIOS keys on the memory backend and read
// back from the criteria and the screen.
#include "records/seldialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "records/fldrec.h"
#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"

namespace korva {
namespace {

using test::chr;
using test::enter;
using test::esc;
using test::key;
using test::screen_text;
using test::type;

void tab() { key(0x0F, 9); }
void del() { key(0x53, 0); }
void down() { key(0x50, 0); }
void f1() { key(0x3B, 0); }

// What the help hook saw: the help number and the screen rows 7 to 9 at that moment.
struct help_call {
    int16_t number;
    std::string rows;
};
std::vector<help_call> helps;
void record_help(int16_t n) {
    std::string rows;
    for (int r = 7; r <= 9; ++r) rows += screen_text(r, 31, 24) + "|";
    helps.push_back({n, rows});
}

class SelDialogTest : public test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        windows();
        std::memcpy(saved_, sel_ranges, sizeof saved_);
        helps.clear();
        help_fn = record_help;
    }
    void TearDown() override {
        help_fn = nullptr;
        std::memcpy(sel_ranges, saved_, sizeof saved_);
        ScreenTest::TearDown();
    }
    selrange saved_[NSELCRIT];
};

TEST_F(SelDialogTest, TypeChoiceShowsTheTypesAndRemembersTheRowChosen) {
    // The labels and the title, read while the choice waits (F1 reaches the help hook).
    help_fn = [](int16_t n) {
        helps.push_back(
            {n, screen_text(8, 49, 32) + "|" + screen_text(9, 50, 30) + "|" + screen_text(21, 50, 30)});
    };
    f1();
    enter();
    EXPECT_EQ(pick_type(), 'A');  // the first call starts on the first row
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0].number, TYPE_HELP);
    const std::string top = helps[0].rows.substr(0, 32);
    EXPECT_NE(top.find("Data Types"), std::string::npos);
    EXPECT_EQ(top.find("Data Types"), 11u);  // centred in 32 columns
    EXPECT_EQ(helps[0].rows.substr(33), "A - Any Character             |Y - Date (stored as long)     ");

    refresh_w();
    EXPECT_EQ(screen_text(8, 49, 32).find("Data Types"), std::string::npos) << "window left open";

    chr('m');  // hot letters in either case
    EXPECT_EQ(pick_type(), 'M');
    esc();
    EXPECT_EQ(pick_type(), 0);
    enter();
    EXPECT_EQ(pick_type(), 'M') << "Esc must not move the remembered row";
    down();
    enter();
    EXPECT_EQ(pick_type(), 'N');
    tab();
    EXPECT_EQ(pick_type(), 0);
    enter();
    EXPECT_EQ(pick_type(), 'N');
}

TEST_F(SelDialogTest, ValuePromptSetsLowAndHigh) {
    struct Case {
        const char* what;
        int crit, len;
        const char* keys;
        bool escape;
        const char* low;
        const char* high;
        int ending;
    };
    const Case cases[] = {
        {"a type letter is upper-cased", 2, 1, "n", false, "N", "N", K_ENTER},
        {"a name over the blank default keeps its blanks", 0, 10, "CUST", false, "CUST      ",
         "CUST      ", K_ENTER},
        {"Esc after typing keeps the low text and makes it the high one", 2, 1, "n", true, "A",
         "A", K_ESC},
        {"Esc on an untouched field makes the low text the high one", 3, 3, "", true, "  1",
         "  1", K_ESC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(sel_ranges, saved_, sizeof saved_);
        type(c.keys);
        if (c.escape) esc();
        else enter();
        EXPECT_EQ(ask_sel_value(c.crit, c.len, 177), c.ending);
        EXPECT_EQ(lastkey, c.ending);
        EXPECT_STREQ(sel_ranges[c.crit].low, c.low);
        EXPECT_STREQ(sel_ranges[c.crit].high, c.high);
    }
}

TEST_F(SelDialogTest, ValuePromptScreen) {
    // Window of 3 rows and 11 columns at row 7, left column 40 - 11 / 2 = 35.
    f1();
    enter();
    ask_sel_value(2, 1, 177);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0].number, 177);
    // Rows 7-9 from column 31: the window starts at column 35 (offset 4).
    const std::string& s = helps[0].rows;
    EXPECT_EQ(s.substr(4, 11).find("Type"), 3u) << s;
    EXPECT_EQ(s.substr(25 + 4, 11), "\xB3Value : A\xB3") << s;
    refresh_w();
    EXPECT_EQ(screen_text(8, 35, 11), std::string(11, ' ')) << "window left open";
}

TEST_F(SelDialogTest, RangePromptAcceptsBothTexts) {
    // Length range: "100" over "  1", then "1K" over "254" (Del takes the last digit away).
    type("100");
    enter();
    type("1K");
    del();
    enter();
    EXPECT_EQ(ask_sel_range(3, 3, 178), K_ENTER);
    EXPECT_STREQ(sel_ranges[3].low, "100");
    EXPECT_STREQ(sel_ranges[3].high, "1K");

    // "1K" reads as its leading number: the range 1 to "1K" holds length 1 only.
    std::memcpy(sel_ranges, saved_, sizeof saved_);
    enter();
    type("1K");
    del();
    enter();
    ask_sel_range(3, 3, 178);
    EXPECT_STREQ(sel_ranges[3].low, "  1");
    EXPECT_STREQ(sel_ranges[3].high, "1K");
    EXPECT_EQ(in_sel_range("1", 3), 1);
    EXPECT_EQ(in_sel_range("1K", 3), 1);
    EXPECT_EQ(in_sel_range("2", 3), 0);
}

TEST_F(SelDialogTest, RangePromptEscapeAndTab) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // characters, or -1 Enter, -2 Esc, -3 Tab
        const char* low;
        const char* high;
        int ending;
    };
    const Case cases[] = {
        {"Esc on the low field", {'C', -2}, "          ", "zzzzzzzzzz", K_ESC},
        {"Esc on the high field keeps the accepted low", {'C', -1, 'D', -2}, "C         ",
         "zzzzzzzzzz", K_ESC},
        {"Tab on the low field stays on it", {'C', -3, 'B', -1, 'D', -1}, "B         ",
         "Dzzzzzzzzz", K_ENTER},
        {"Tab on the high field goes back to the low field with the high kept",
         {'C', -1, 'D', -3, 'E', -1, -1}, "E         ", "Dzzzzzzzzz", K_ENTER},
        {"Esc after going round keeps what was accepted before", {'C', -1, 'D', -3, -2},
         "C         ", "Dzzzzzzzzz", K_ESC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(sel_ranges, saved_, sizeof saved_);
        for (int k : c.keys) {
            if (k == -1) enter();
            else if (k == -2) esc();
            else if (k == -3) tab();
            else chr(static_cast<char>(k));
        }
        EXPECT_EQ(ask_sel_range(0, 10, 178), c.ending);
        EXPECT_STREQ(sel_ranges[0].low, c.low);
        EXPECT_STREQ(sel_ranges[0].high, c.high);
    }
}

TEST_F(SelDialogTest, RangePromptScreenAndHelpNumbers) {
    // Window of 4 rows and 13 columns at row 7, column 40 - 13 / 2 = 34.
    f1();
    enter();
    f1();
    enter();
    ask_sel_range(3, 3, 178);
    ASSERT_EQ(helps.size(), 2u);
    EXPECT_EQ(helps[0].number, 178);
    EXPECT_EQ(helps[1].number, 179);
    const std::string& s = helps[1].rows;  // rows 7-9 from column 31, window at offset 3
    EXPECT_EQ(s.substr(3, 13).find("Length"), 3u) << s;
    EXPECT_EQ(s.substr(25 + 3, 13), "\xB3Low  :    1\xB3") << s;
    EXPECT_EQ(s.substr(50 + 3, 13), "\xB3High :  254\xB3") << s;
    // While the low end is edited, the high end is already on the screen.
    EXPECT_EQ(helps[0].rows.substr(50 + 3, 13), "\xB3High :  254\xB3") << helps[0].rows;
}

TEST_F(SelDialogTest, PreEntryPutsTheCaretFirst) {
    char buf[11] = "ABC";
    inpfld f;
    f.value = buf;
    f.maxlen = 10;
    f.caret = 7;
    EXPECT_EQ(sel_pre(&f), 1);
    EXPECT_EQ(f.caret, 0);
}

}  // namespace
}  // namespace korva
