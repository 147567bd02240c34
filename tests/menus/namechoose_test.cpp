// The name chooser's layout in columns of ten, its answers on Esc, and the key-match prompt with
// its remembered answer.
#include "menus/namechoose.h"

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

// Passes name lists to choose_name with the keys already queued, and checks the number it returns,
// the match answer and the window. F1 calls the help hook, which copies the screen while the
// window is still open. Answers count from 1 but the default counts from 0, so default 3 comes
// back as 4. A match of -1 leaves out the key-match prompt, so those tests queue no keys for it.
std::vector<std::string> shots;
void shot(int16_t) {
    refresh_w();
    std::string s;
    // Each row takes 81 characters with its newline, so screen row r starts at (r - 8) * 81.
    for (int r = 8; r <= 19; ++r) s += screen_text(r, 1, 80) + "\n";
    shots.push_back(s);
}

class NameTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        shots.clear();
        help_fn = shot;
    }
    std::vector<std::string> names(int n, const std::string& stem) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i) v.push_back(stem + std::to_string(i));
        return v;
    }
    int choose(const std::vector<std::string>& v, const char* title, int def, int16_t* match) {
        // The pointers borrow from v, which outlives the call.
        std::vector<const char*> p;
        for (const std::string& s : v) p.push_back(s.c_str());
        return choose_name(p.data(), static_cast<int>(p.size()), title, def, match);
    }
};

TEST_F(NameTest, TwelveNamesGiveTwoColumnsAndTwelveRows) {
    std::vector<std::string> v = names(12, "Printer");  // "Printer0" .. "Printer11"
    int16_t no_match = -1;
    keys({K_F1, K_DOWN, K_ENTER});
    EXPECT_EQ(choose(v, " Printers ", 0, &no_match), 2);
    ASSERT_EQ(shots.size(), 1u);
    // Width 2 x (9 + 1) + 1 = 21, at column 40 - 10 = 30, rows 8 to 19.
    std::string& s = shots[0];
    std::vector<std::string> rows;
    // After the last newline the position equals s.size(), which ends the loop before find can
    // fail.
    for (size_t at = 0; at < s.size(); at = s.find('\n', at) + 1) rows.push_back(s.substr(at, 80));
    EXPECT_EQ(static_cast<uint8_t>(rows[0][29]), 0xDA);
    EXPECT_EQ(static_cast<uint8_t>(rows[0][49]), 0xBF);
    EXPECT_EQ(static_cast<uint8_t>(rows[11][29]), 0xC0);
    // The title is centred in the 19 inner columns: (19 - 10) / 2 = 4 past index 30.
    EXPECT_EQ(rows[0].substr(34, 10), " Printers ");
    EXPECT_EQ(rows[1].substr(30, 8), "Printer0");
    EXPECT_EQ(rows[10].substr(30, 8), "Printer9");
    // The eleventh name starts the second column, one width of 9 + 1 further right.
    EXPECT_EQ(rows[1].substr(40, 9), "Printer10");
    EXPECT_EQ(rows[2].substr(40, 9), "Printer11");
    EXPECT_EQ(no_match, -1);
}

TEST_F(NameTest, ManyLongNamesAreShownCutButNotChanged) {
    std::vector<std::string> v = names(25, "VeryLongDeviceName");
    int16_t no_match = -1;
    keys({K_F1, K_ESC});
    EXPECT_EQ(choose(v, "Devices", 3, &no_match), 4);  // Esc: the default
    std::string& s = shots[0];
    std::string row1 = s.substr(81, 80);
    // Three columns of width 11: window 34 wide at column 23.
    EXPECT_EQ(row1.substr(23, 10), "VeryLongDe");
    EXPECT_EQ(row1.substr(34, 10), "VeryLongDe");
    EXPECT_EQ(row1.substr(45, 10), "VeryLongDe");
    EXPECT_EQ(v[0], "VeryLongDeviceName0");
}

TEST_F(NameTest, AHundredNamesStayOnTheScreen) {
    // Cut to 10 characters, at most seven columns of 11 fit: the window is 78 wide at column 1
    // and shows the first 70 names.
    std::vector<std::string> v;
    for (int i = 0; i < 100; ++i)
        v.push_back("Dev" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "LongTail");
    int16_t no_match = -1;
    keys({K_F1, K_END, K_ENTER});
    EXPECT_GE(choose(v, "All", 0, &no_match), 1);
    std::string row0 = shots[0].substr(0, 80), row10 = shots[0].substr(10 * 81, 80);
    EXPECT_EQ(static_cast<uint8_t>(row0[0]), 0xDA);
    EXPECT_EQ(static_cast<uint8_t>(row0[77]), 0xBF);
    // Name 69 is the tenth in the seventh column: index 1 + 6 * 11 = 67, ten rows below the
    // frame's top.
    EXPECT_EQ(row10.substr(67, 10), "Dev069Long");
}

TEST_F(NameTest, TitleWidensTheWindow) {
    std::vector<std::string> v = {"A", "B"};
    int16_t no_match = -1;
    keys({K_F1, K_TAB});
    EXPECT_EQ(choose(v, "A rather long title", 1, &no_match), 2);  // Tab: the default
    std::string row0 = shots[0].substr(0, 80);
    // Width 21 at column 40 - 10 = 30.
    EXPECT_EQ(static_cast<uint8_t>(row0[29]), 0xDA);
    EXPECT_EQ(static_cast<uint8_t>(row0[49]), 0xBF);
    EXPECT_EQ(row0.substr(30, 19), "A rather long title");
}

TEST_F(NameTest, KeyMatchPromptAfterAChoice) {
    std::vector<std::string> v = {"Alpha", "Beta"};
    int16_t match = 0;
    // The b chooses Beta at once; Down and Enter answer the prompt with its second item, stored as
    // 1.
    keys({'b', K_DOWN, K_ENTER});
    EXPECT_EQ(choose(v, "T", 0, &match), 2);
    EXPECT_EQ(match, 1);
    // The remembered answer is offered first; Esc forgets it.
    keys({K_ENTER, K_ENTER});
    EXPECT_EQ(choose(v, "T", 0, &match), 1);
    EXPECT_EQ(match, 1);
    keys({K_ESC});
    // Esc returns 0 and leaves match alone. What it resets is the prompt's own starting item, so
    // the next Enter takes the first one and stores 0.
    EXPECT_EQ(match_prompt(10, 30, &match), 0);
    EXPECT_EQ(match, 1);
    keys({K_ENTER});
    EXPECT_EQ(match_prompt(10, 30, &match), 1);
    EXPECT_EQ(match, 0);
}

TEST_F(NameTest, ASingleNameIsChosenAtOnce) {
    std::vector<std::string> v = {"Only"};
    int16_t match = -1;
    // No keys are queued, so the answer must come without a window waiting for input.
    EXPECT_EQ(choose(v, "T", 0, &match), 1);
    EXPECT_EQ(pending_keys(), 0);
}

}  // namespace
}  // namespace korva
