// BIOS key pairs to key codes, the pending-key queue, key names and the key bar.
#include <gtest/gtest.h>

#include "screen/text.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

// One row of the key table. The fields stand in the order scan, ch, while map_bios_key takes the
// character first.
struct bios_case {
    const char* name;
    uint8_t scan, ch;
    int code;
};

class BiosKeys : public ScreenTest, public ::testing::WithParamInterface<bios_case> {};

TEST_P(BiosKeys, MapToCodes) {
    const bios_case& k = GetParam();
    EXPECT_EQ(map_bios_key(k.ch, k.scan), k.code);
}

// The character picks the meaning where keys share a scan code: 0x1E gives 'a' for character 'a',
// K_CTLA for 1 and K_ALTA for 0. Two results are not keys: 0 for an unknown scan code and -1 for
// Ctrl-C. The row names become test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BiosKeys,
    ::testing::Values(
        bios_case{"letter", 0x1E, 'a', 'a'}, bios_case{"space", 0x39, ' ', ' '},
        bios_case{"upper_half", 0x00, 0x82, 0x82}, bios_case{"enter", 0x1C, 13, K_ENTER},
        bios_case{"ctrl_enter", 0x1C, 10, K_ENTER}, bios_case{"tab", 0x0F, 9, K_TAB},
        bios_case{"shift_tab", 0x0F, 0, K_TAB}, bios_case{"escape", 0x01, 27, K_ESC},
        bios_case{"backspace", 0x0E, 8, K_BS}, bios_case{"ctrl_backspace", 0x0E, 127, K_DEL},
        bios_case{"ctrl_a", 0x1E, 1, K_CTLA}, bios_case{"ctrl_z", 0x2C, 26, K_CTLZ},
        bios_case{"left", 0x4B, 0, K_LEFT}, bios_case{"page_down", 0x51, 0, K_PGDN},
        bios_case{"delete", 0x53, 0, K_DEL}, bios_case{"f1", 0x3B, 0, K_F1},
        bios_case{"f10", 0x44, 0, K_F10}, bios_case{"f11", 0x85, 0, K_F11},
        bios_case{"f12", 0x86, 0, K_F12}, bios_case{"alt_f1", 0x68, 0, K_ALTF1},
        bios_case{"ctrl_f10", 0x67, 0, K_CTLF10}, bios_case{"alt_a", 0x1E, 0, K_ALTA},
        bios_case{"alt_z", 0x2C, 0, K_ALTZ}, bios_case{"alt_1", 0x78, 0, K_ALT1},
        bios_case{"alt_0", 0x81, 0, K_ALT0}, bios_case{"alt_minus", 0x82, 0, K_ALTMINUS},
        bios_case{"ctrl_left", 0x73, 0, K_CTLLEFT}, bios_case{"ctrl_end", 0x75, 0, K_CTLEND},
        bios_case{"ctrl_home", 0x77, 0, K_CTLHOME}, bios_case{"ctrl_pgup", 0x84, 0, K_CTLPGUP},
        bios_case{"unknown_extended", 0x99, 0, 0}, bios_case{"file_separator", 0x2B, 28, 28},
        bios_case{"ctrl_c_repaints", 0x2E, 3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The scan codes of the PC keyboard, worked out from its layout rather than copied from the
// table: Alt with a letter gives the scan code of the letter's key, the function-key blocks
// run on from their first codes.
TEST_F(ScreenTest, KeyboardLayoutGivesEveryNamedKey) {
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const uint8_t first_scan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            const char letter = rows[r][i];
            // Scan codes follow the keyboard, the Alt codes follow the alphabet. S is second in
            // its row, so scan 0x1E + 1 = 0x1F must give K_ALTA + 18.
            EXPECT_EQ(map_bios_key(0, static_cast<uint8_t>(first_scan[r] + i)), K_ALTA + letter - 'A')
                << "Alt" << letter;
        }
    struct block {
        const char* name;
        int first_code, count;
        uint8_t first_scan;
    };
    // Within a block the codes and the scan codes both rise by one per key, so a code inserted
    // inside a range would break the match. In the last block Alt0 follows Alt9, at 0x78 + 9 =
    // 0x81.
    const block blocks[] = {
        {"F1-F10", K_F1, 10, 0x3B},
        {"AltF1-AltF10", K_ALTF1, 10, 0x68},
        {"^F1-^F10", K_CTLF1, 10, 0x5E},
        {"Alt1-Alt0, Alt-, Alt=", K_ALT1, 12, 0x78},
    };
    for (const block& b : blocks)
        for (int i = 0; i < b.count; ++i)
            EXPECT_EQ(map_bios_key(0, static_cast<uint8_t>(b.first_scan + i)), b.first_code + i)
                << b.name << " +" << i;
    // Codes that no key gives have no scan code.
    for (int code : {K_BTAB, K_F13, K_F20, K_CTLA}) EXPECT_EQ(scan_codes[code - K_ENTER], 0) << code;
}

TEST_F(ScreenTest, RemappedKeysAndTheirNames) {
    key_remap[K_F2 - K_NONE] = K_F1;  // F2 gives F1
    // 0x3C is F2, one after F1 at 0x3B; the remap is applied to the code found from the scan code.
    EXPECT_EQ(map_bios_key(0, 0x3C), K_F1);
    EXPECT_STREQ(key_name(K_F1), "F1") << "F1 itself is found first";
    key_remap[K_F1 - K_NONE] = K_F5;
    EXPECT_STREQ(key_name(K_F1), "F2") << "the bar names the key that gives the code";
    EXPECT_STREQ(key_name(' '), "Space");
    // A code without a name yields an empty string, not a null pointer. M_MENU does so too,
    // although key_names holds a text for it.
    EXPECT_STREQ(key_name('a'), "");
    EXPECT_STREQ(key_name(M_MENU), "");
    EXPECT_STREQ(key_name(M_RELEASE), "M_Release");
    EXPECT_STREQ(key_name(K_CTLPGUP), "^PgUp");
    EXPECT_STREQ(key_name(K_ALTEQUAL), "Alt=");
}

// The table is indexed by code minus K_NONE, so it must keep the order of the codes. Samples from
// several groups catch a missing or extra entry, which would shift the names after it.
TEST_F(ScreenTest, KeyNameTableMatchesTheCodes) {
    EXPECT_STREQ(key_names[K_ENTER - K_NONE], "Enter");
    EXPECT_STREQ(key_names[K_F20 - K_NONE], "F20");
    EXPECT_STREQ(key_names[K_CTLF1 - K_NONE], "^F1");
    EXPECT_STREQ(key_names[K_ALT0 - K_NONE], "Alt0");
    EXPECT_STREQ(key_names[K_CTLA - K_NONE], "^A");
    EXPECT_STREQ(key_names[M_PRESS - K_NONE], "M_Press");
    EXPECT_STREQ(key_names[M_MENU - K_NONE], "M_Menu");
    EXPECT_EQ(key_names[KEY_NAMES], nullptr);
}

TEST_F(ScreenTest, PushedKeysComeFirstInOrderWithoutARefresh) {
    windows();
    chr('b');
    push_key(K_F3);
    push_key('x');
    put_w(1, 1, 1, 'q');  // would show at the next refresh
    long before = cells_written;
    EXPECT_EQ(poll_key(), K_F3);
    EXPECT_EQ(get_key(), 'x');
    // Neither call wrote the changed 'q': keys taken from the queue cause no screen output.
    EXPECT_EQ(cells_written, before);
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(key_ready(), 1);
    EXPECT_EQ(get_key(), 'b');
    EXPECT_EQ(cells_written, before + 1) << "waiting for the keyboard refreshes first";
    EXPECT_EQ(poll_key(), 0);
}

TEST_F(ScreenTest, CtrlCRepaintsAndNeverReachesTheCaller) {
    windows();
    // This pair maps to -1, which get_key answers with a full repaint before it goes on to the
    // next key.
    key(0x2E, 3);
    chr('k');
    long before = cells_written;
    EXPECT_EQ(get_key(), 'k');
    EXPECT_EQ(cells_written - before, 24 * 80);
}

class KeyBarTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        windows();
        // The mouse must be on before a bar is drawn, since add_region refuses regions without a
        // driver.
        init_mouse();
        refresh_w();
    }
    std::vector<hotzone> regions() {
        std::vector<hotzone> v;
        for (hotzone* z = hotzones; z; z = z->next) v.push_back(*z);
        return v;
    }
};

TEST_F(KeyBarTest, EntriesColoursAndRegions) {
    keys_w(K_F1, "Help", K_ENTER, "Accept", K_ESC, "Exit", 0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 28), " F1 Help Enter Accept Esc Ex");
    // One digit per column: 2 stands for 0x30, the colour of key names, and 5 for 0x1F, used for
    // labels and blanks.
    const char* colours = "5225555552222255555555222555";
    for (int c = 0; c < 28; ++c)
        EXPECT_EQ(screen_attr(24, c + 1), colours[c] == '2' ? 0x30 : 0x1F) << "column " << c;

    auto z = regions();
    ASSERT_EQ(z.size(), 3u);
    // A region runs from the start of the key name to the end of its label: F1 at 2-3, a blank,
    // then Help at 5-8 gives 2-8. The blank at column 9 belongs to no region.
    struct { int key, col1, col2; } want[] = {{K_F1, 2, 8}, {K_ENTER, 10, 21}, {K_ESC, 23, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(z[i].key, want[i].key);
        EXPECT_EQ(z[i].row1, 24);
        EXPECT_EQ(z[i].row2, 24);
        EXPECT_EQ(z[i].col1, want[i].col1);
        EXPECT_EQ(z[i].col2, want[i].col2);
        EXPECT_EQ(z[i].value, 0);
    }
}

TEST_F(KeyBarTest, JoinedEntriesHighlightAndCharacters) {
    // A comma as label joins two keys without blanks. Each ^ switches the highlight on or off and
    // takes no column, so Moved fills 10-14 with v and e at 12 and 13. The character 'x' has no
    // key name, so just its label shows.
    keys_w(K_UP, ",", K_DOWN, "Mo^ve^d", 'x', "Char", 0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 20), " Up,Down Moved  Char");
    EXPECT_EQ(screen_attr(24, 4), 0x1F) << "the comma is label text";
    EXPECT_EQ(screen_attr(24, 11), 0x1F);
    EXPECT_EQ(screen_attr(24, 12), 0x30) << "highlighted label text in colour 2";
    EXPECT_EQ(screen_attr(24, 13), 0x30);
    EXPECT_EQ(screen_attr(24, 14), 0x1F);
    auto z = regions();
    ASSERT_EQ(z.size(), 1u) << "one region for the joined pair, none for a character";
    EXPECT_EQ(z[0].key, K_DOWN);
    EXPECT_EQ(z[0].col1, 5);
    EXPECT_EQ(z[0].col2, 14);
}

TEST_F(KeyBarTest, AKeyWithoutALabelTakesOneBlank) {
    keys_w(K_UP, ",", K_DOWN, "", K_ENTER, "Select", 0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 22), " Up,Down Enter Select ");
    auto z = regions();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].key, K_DOWN);
    EXPECT_EQ(z[0].col1, 5);
    EXPECT_EQ(z[0].col2, 8);
    EXPECT_EQ(z[1].key, K_ENTER);
    EXPECT_EQ(z[1].col1, 10);
}

TEST_F(KeyBarTest, EntriesStopAtTheLastColumn) {
    // F1 and its blanks use columns 1-4, so the 70 letters fill 5-74. F2 follows at 76-77, which
    // leaves column 79 for the S of Second; Third finds no room and gets no region.
    std::string label(70, 'L');
    keys_w(K_F1, label.c_str(), K_F2, "Second", K_F3, "Third", 0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 73, 8), "LL F2 S ");
    EXPECT_EQ(screen_ch(24, 80), ' ') << "the last column stays blank";
    auto z = regions();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[1].key, K_F2);
    EXPECT_EQ(z[1].col2, 79);
}

TEST_F(KeyBarTest, RepaintReplacesEntriesAndRegions) {
    keys_w(K_F1, "Help", K_ENTER, "Accept", 0);
    // A call replaces the whole bar, so a shorter bar must also blank the old text beyond its own
    // end.
    keys_w(K_ESC, "Exit", 0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 12), " Esc Exit   ");
    ASSERT_EQ(regions().size(), 1u);
    keys_w(0);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 10), std::string(10, ' '));
    EXPECT_TRUE(regions().empty());
}

TEST_F(KeyBarTest, BarGoesWithItsWindowAndLiesUnderWindowsAbove) {
    auto before = snapshot();
    uint16_t h = 0;
    hcreat_w(5, 5, 3, 10, &h);
    keys_w(K_ENTER, "Go", 0);
    creat_w(22, 1, 3, 5);  // covers the start of the bar row
    clear_w(1, '#');
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 10), "#####r Go ");
    // This removes the covering window. The window of h must then be selected, because delete_w
    // acts on the current one, and its bar has to vanish with it for the snapshots to match.
    delete_w();
    select_w(&h);
    delete_w();
    refresh_w();
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace korva::test
