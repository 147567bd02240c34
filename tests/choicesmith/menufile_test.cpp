// The .mnu and .mxt files byte for byte: a new menu saved (screens packed and plain), prompts on
// two screens, a save after a prompt was deleted, the menu opened again, and the files that must
// give a message and open nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "menu_fixture.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "support/killpair.h"
#include "support/killpoints.h"
#include "support/sizelimit.h"

namespace korva::test {
namespace {

TEST_F(MenuTest, NewMenuSavedWritesHeaderPromptsAndExtrasAndAPackedScreen) {
    new_menu("mainmenu");
    // Until the first save the menu file holds the header and the two extra fields.
    EXPECT_EQ(menus("mainmenu.mnu"), header_bytes("mainmenu", 0, 1, -1) + extras_bytes());
    menu_hdr.type = 0;
    add_prompt({"payroll", "Run payroll", 1, 1, 1, 'N', 'Y', 1});
    add_prompt({"tenchars10", "Sub menu", 1, 2, 1, 'Y', 'Y', 2});
    ASSERT_EQ(save_menu_file("mainmenu"), 1);
    ASSERT_EQ(save_screen_file("mainmenu"), 1);
    EXPECT_EQ(menus("mainmenu.mnu"),
              header_bytes("mainmenu", 2) + prompt_bytes({"payroll", "Run payroll", 1, 1, 1, 'N', 'Y', 1}) +
                  prompt_bytes({"tenchars10", "Sub menu", 1, 2, 1, 'Y', 'Y', 2}) + extras_bytes());
    EXPECT_EQ(menus("mainmenu.mxt"), packed_blank_screens(1));
    EXPECT_EQ(menus("mainmenu.mxt").size(), 36u);
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(MenuTest, WithPackingOffTheScreenFileIsThePlainPlanes) {
    compress_screens = 0;
    new_menu("plain");
    ASSERT_EQ(save_menu_file("plain"), 1);
    ASSERT_EQ(save_screen_file("plain"), 1);
    EXPECT_EQ(menus("plain.mxt"), std::string(1840, ' ') + std::string(1840, '\1'));
    compress_screens = 1;
}

TEST_F(MenuTest, PromptsOnTwoScreens) {
    new_menu("two");
    menu_hdr.screens = 2;
    screen_count = 2;
    init_screens(0, 2);
    add_prompt({"one", "First", 1, 3, 5});
    add_prompt({"two", "Second", 2, 4, 6});
    ASSERT_EQ(save_menu_file("two"), 1);
    ASSERT_EQ(save_screen_file("two"), 1);
    EXPECT_EQ(menus("two.mnu"), header_bytes("two", 2, 2, -1) + prompt_bytes({"one", "First", 1, 3, 5}) +
                                    prompt_bytes({"two", "Second", 2, 4, 6}) + extras_bytes());
    EXPECT_EQ(menus("two.mxt"), packed_blank_screens(2));
}

TEST_F(MenuTest, ASaveAfterADeleteLeavesExactlyTheRecordsWritten) {
    new_menu("shrink");
    add_prompt({"a", "Alpha"});
    add_prompt({"b", "Beta"});
    add_prompt({"c", "Gamma"});
    ASSERT_EQ(save_menu_file("shrink"), 1);
    EXPECT_EQ(menus("shrink.mnu").size(), 6u * 92);
    lst_slots[PROMPT_SLOT].first->next->hide = 1;  // Beta marked deleted
    ASSERT_EQ(save_menu_file("shrink"), 1);
    EXPECT_EQ(menus("shrink.mnu"), header_bytes("shrink", 2, 1, -1) + prompt_bytes({"a", "Alpha"}) +
                                       prompt_bytes({"c", "Gamma"}) + extras_bytes());
    // The open menu file is the new one.
    EXPECT_EQ(sizef(menu_fd), 5 * 92);
}

// A file-size limit (a full disk) fails the save with one message and no critical-error
// question; the old files stay whole and the menu in memory is saved by the next try.
TEST_F(MenuTest, AFullDiskFailsTheSaveAndKeepsTheOldFiles) {
    new_menu("full");
    add_prompt({"a", "Alpha"});
    ASSERT_EQ(save_menu_file("full"), 1);
    ASSERT_EQ(save_screen_file("full"), 1);
    const std::string mnu = menus("full.mnu"), mxt = menus("full.mxt");
    add_prompt({"b", "Beta"});
    mem_push_key(0x1C0D);  // an Enter that a critical-error box would take
    {
        size_limit full(20);
        EXPECT_EQ(save_menu_file("full"), 0);
        EXPECT_EQ(save_screen_file("full"), 0);
    }
    EXPECT_TRUE(key_ready()) << "a full disk is no critical error";
    get_key();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "The menu full could not be saved:\nthe file is larger than the system allows",
                            "The screens of full could not be saved:\nthe file is larger than the system allows"}));
    EXPECT_EQ(menus("full.mnu"), mnu);
    EXPECT_EQ(menus("full.mxt"), mxt);
    messages.clear();
    ASSERT_EQ(save_menu_file("full"), 1);
    EXPECT_EQ(menus("full.mnu").size(), 5u * 92);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTest, OpenedAgainTheListsHoldWhatWasSaved) {
    new_menu("again");
    add_prompt({"tenchars10", "Ten", 1, 5, 12, 'Y', 'Y', 1});
    static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->next->data)->flags |= PRM_ON;  // Time on
    ASSERT_EQ(save_menu_file("again"), 1);
    ASSERT_EQ(save_screen_file("again"), 1);
    close_menu_files();
    reset_lists();
    next_row = next_col = 1;

    std::strcpy(menu_name, "again");
    ASSERT_GE(openf("menus/again.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd), 0);
    ASSERT_EQ(load_menu(), 1) << (messages.empty() ? "" : messages[0]);
    const auto* p = static_cast<prmnode*>(lst_slots[PROMPT_SLOT].first->data);
    EXPECT_STREQ(p->program, "tenchars10");  // ten characters, stored without a terminator
    EXPECT_STREQ(p->prompt, "Ten");
    EXPECT_EQ(p->plen, 3);
    EXPECT_EQ(p->submenu, 'Y');
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first->next, nullptr);
    const auto* time = static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->next->data);
    EXPECT_STREQ(time->program, "Time");
    EXPECT_EQ(time->flags, PRM_ON);
    EXPECT_EQ(time->opts[4], ORDER_TIME);
    EXPECT_EQ(screen_count, 1);
    EXPECT_STREQ(menu_hdr.designer, "KORVA");
    // The next prompt goes below and beside the loaded one.
    EXPECT_EQ(next_row, 6);
    EXPECT_EQ(next_col, 12);
    // The work file holds the screen again.
    EXPECT_EQ(sizef(pages.work_fd), 2 * 1840);
}

// A menu file made of these bytes, opened as File > Open opens it.
int open_bytes(const std::string& bytes) {
    write_bytes("menus/test.mnu", bytes);
    std::strcpy(menu_name, "test");
    if (openf("menus/test.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd) < 0) return -1;
    return load_menu();
}

struct bad_menu {
    const char* what;
    std::string bytes;
    const char* message;  // the start of the one message
};

class DamagedMenuTest : public MenuTest, public ::testing::WithParamInterface<bad_menu> {};

TEST_P(DamagedMenuTest, GivesAMessageAndOpensNothing) {
    const bad_menu& c = GetParam();
    EXPECT_EQ(open_bytes(c.bytes), 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind(c.message, 0), 0u) << messages.back();
    EXPECT_EQ(menu_fd, -1);
    EXPECT_STREQ(menu_name, "");
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first, nullptr);
    EXPECT_FALSE(std::filesystem::exists("menus/120000.tmp"));
}

std::string with(std::string header, int at, uint16_t v) {
    header[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
    header[static_cast<size_t>(at) + 1] = static_cast<char>(v >> 8);
    return header;
}

const std::string good_header = header_bytes("test", 0);

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedMenuTest,
    ::testing::Values(
        bad_menu{"empty", "", "The menu file is damaged"},
        bad_menu{"shorter than a header", good_header.substr(0, 50), "The menu file is damaged"},
        bad_menu{"not whole records", good_header + extras_bytes() + "xyz", "The menu file is damaged"},
        bad_menu{"another version", with(good_header, 0, 13) + extras_bytes(),
                 "File is Not in v 2.0 Format, please convert"},
        bad_menu{"extras counted past the end", with(good_header, 4, 7) + extras_bytes(),
                 "The menu file is damaged:\nit holds fewer"},
        bad_menu{"more screens than a prompt can name", with(good_header, 6, 300) + extras_bytes(),
                 "The menu file is damaged"},
        bad_menu{"a screen file name with a path",
                 mnu_bytes{.b = good_header}.text(45, "..\\x\\y").b + extras_bytes(),
                 "The menu file is damaged:\nits screen file name"},
        bad_menu{"made on a 43-row screen", with(good_header, 68, 43) + extras_bytes(),
                 "Program was created 43 by 80.  Current settings 24 by 80"}),
    case_name);

TEST_F(MenuTest, AnySizeMenusOpenAndAreRewrittenWithTheCurrentSize) {
    std::string h = header_bytes("test", 0);
    h[68] = 67;
    h[70] = 76;
    ASSERT_EQ(open_bytes(h + extras_bytes()), 1) << messages[0];
    EXPECT_EQ(menus("test.mnu").substr(0, 92), header_bytes("test", 0));
    // No screen file: one blank screen per counted screen.
    EXPECT_EQ(sizef(pages.work_fd), 2 * 1840);
}

TEST_F(MenuTest, ValuesThatIndexTablesAreHeldInRange) {
    std::string h = with(header_bytes("test", 1), 32, 9);  // menu type 9
    std::string prompt = prompt_bytes({"x", "Odd", 9, 0, 200});
    prompt[64] = 0x33;  // attribute 51
    prompt[66] = 'Q';
    ASSERT_EQ(open_bytes(h + prompt + extras_bytes()), 1) << messages[0];
    EXPECT_EQ(menu_hdr.type, 0);
    const auto* p = static_cast<prmnode*>(lst_slots[PROMPT_SLOT].first->data);
    EXPECT_EQ(p->attr, 1);
    EXPECT_EQ(p->screen, 1);
    EXPECT_EQ(p->row, 1);
    EXPECT_EQ(p->col, 80);
    EXPECT_EQ(p->submenu, 'N');
}

TEST_F(MenuTest, ARenamedMenuNamesItsScreenFileByItsFile) {
    // Saved as "old", then both files renamed to "fresh" as File > Rename does.
    new_menu("old");
    ASSERT_EQ(save_menu_file("old"), 1);
    ASSERT_EQ(save_screen_file("old"), 1);
    close_menu_files();
    reset_lists();
    std::filesystem::rename("menus/old.mnu", "menus/fresh.mnu");
    std::filesystem::rename("menus/old.mxt", "menus/fresh.mxt");
    std::strcpy(menu_name, "fresh");
    ASSERT_GE(openf("menus/fresh.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd), 0);
    ASSERT_EQ(load_menu(), 1);
    EXPECT_STREQ(menu_hdr.text, "fresh");
    EXPECT_FALSE(std::filesystem::exists("menus/old.mxt"));
}

// Screen files that cannot be read in the form the settings say: one message naming the file
// and the reason, the menu not opened (a save could otherwise put blank screens in its place),
// the screen file untouched, and the program goes on.
struct unreadable_case {
    const char* name;
    int packed;         // compress_screens
    std::string bytes;
    const char* why;    // part of the message
};

class UnreadableScreens : public MenuTest, public ::testing::WithParamInterface<unreadable_case> {};

TEST_P(UnreadableScreens, OneMessageNamingTheFileAndTheMenuNotOpened) {
    const unreadable_case& c = GetParam();
    new_menu("scr");
    ASSERT_EQ(save_menu_file("scr"), 1);
    close_menu_files();
    reset_lists();
    compress_screens = static_cast<int16_t>(c.packed);
    messages.clear();
    write_bytes("menus/scr.mxt", c.bytes);
    std::strcpy(menu_name, "scr");
    ASSERT_GE(openf("menus/scr.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd), 0);
    EXPECT_EQ(load_menu(), 0);
    compress_screens = 1;
    ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages.back());
    EXPECT_NE(messages[0].find("scr.mxt"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
    EXPECT_EQ(menu_fd, -1);
    EXPECT_EQ(pages.work_fd, -1);
    EXPECT_STREQ(menu_name, "");
    EXPECT_FALSE(std::filesystem::exists("menus/120000.tmp"));
    EXPECT_EQ(read_bytes("menus/scr.mxt"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableScreens,
    ::testing::Values(
        unreadable_case{"OddLength", 1, std::string("RLE\0\x20\xff\x20", 7), "ends inside a pair"},
        unreadable_case{"CutInsideTheMark", 1, "RL", "too short"},
        unreadable_case{"PlainWhereThePackedFormIsKept", 1, std::string(3680, ' '), "not in the packed form"},
        unreadable_case{"Random", 1, std::string("\x91\x07\xee\x42\x13\x00\xfa\x5c\x88", 9), "not in the packed form"},
        unreadable_case{"PackedWherePlainScreensAreKept", 0, std::string("RLE\0\x20\xff\x20\xff", 8), "packed form"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, FewerScreensThanTheMenuCountsOpenWithTheRestBlank) {
    // The menu file of a save counts three screens; the screen file beside it holds one
    // (painted) and part of another.
    new_menu("few");
    menu_hdr.screens = 3;
    screen_count = 3;
    add_prompt({"one", "First", 1, 3, 5});
    add_prompt({"three", "Third", 3, 4, 6});
    ASSERT_EQ(save_menu_file("few"), 1);
    close_menu_files();
    reset_lists();
    std::string packed = packed_blank_screens(1);
    packed[4] = 'A';  // the first run of screen 1: 'A' instead of blanks
    packed += std::string("\x20\x10", 2);
    write_bytes("menus/few.mxt", packed);
    messages.clear();
    std::strcpy(menu_name, "few");
    ASSERT_GE(openf("menus/few.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd), 0);
    ASSERT_EQ(load_menu(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("few.mxt holds 1 of the 3 screens"), std::string::npos) << messages[0];
    EXPECT_EQ(screen_count, 3);
    EXPECT_EQ(kept_prompts().size(), 2u) << "the prompts are kept";
    EXPECT_EQ(sizef(pages.work_fd), 3 * 2 * 1840);
    uint8_t first[1840];
    get_rec(pages.work_fd, 0, first);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 4), std::string(4, 'A')) << "screen 1 as the file holds it";
    for (int rec = 2; rec < 6; ++rec) {
        uint8_t plane[1840];
        get_rec(pages.work_fd, rec, plane);
        EXPECT_EQ(plane[0], rec % 2 ? 1 : ' ') << "the missing screens are blank: record " << rec;
    }
}

TEST_F(MenuTest, AWorkFileThatCannotBeFilledIsNeverLeftOpen) {
    // Design asks for the work file again after a save; a screen file damaged since then gives
    // the message, and nothing is left for the painter to read past its end.
    new_menu("later");
    ASSERT_EQ(save_menu_file("later"), 1);
    ASSERT_EQ(save_screen_file("later"), 1);
    ASSERT_EQ(pages.work_fd, -1);
    write_bytes("menus/later.mxt", std::string("RLE\0\x20\xff\x20", 7));
    EXPECT_EQ(ready_work_file(), 0);
    EXPECT_EQ(pages.work_fd, -1);
    EXPECT_FALSE(messages.empty());
    write_bytes("menus/later.mxt", packed_blank_screens(1));
    EXPECT_EQ(ready_work_file(), 1);
    EXPECT_GE(pages.work_fd, 0);
}

TEST_F(MenuTest, TheReaderWorksOnAPathForOutsideCallers) {
    write_bytes("menus/path.mnu", header_bytes("path", 1) + prompt_bytes({"p", "Prompt"}) + extras_bytes());
    menu_image img;
    std::string msg;
    ASSERT_EQ(read_menu_file("menus/path.mnu", img, msg), 0) << msg;
    ASSERT_EQ(img.prompts.size(), 1u);
    EXPECT_STREQ(img.prompts[0]->prompt, "Prompt");
    EXPECT_STREQ(img.extras[1]->program, "Time");
    menu_image missing;
    EXPECT_EQ(read_menu_file("menus/none.mnu", missing, msg), 1);
}

// A menu saved as a pair (screen file and menu file), killed at each call of the save that
// changes a file (strace fault injection): afterwards the two files are a pair that opens, each
// old or new, and never a new menu file beside the old screen file.
using MenuPairKilled = MenuTest;

TEST_F(MenuPairKilled, Driver) {
    if (!kill_driver()) GTEST_SKIP() << "run by MenuPairKilled.EveryKillLeavesAPairThatOpens";
    new_menu("pair");
    add_prompt({"one", "First", 1, 3, 5});
    ASSERT_EQ(save_menu("pair", nullptr), 1);
    // The change: a second screen with a prompt on it.
    ASSERT_EQ(ready_work_file(), 1);
    menu_hdr.screens = 2;
    screen_count = 2;
    init_screens(1, 2);
    add_prompt({"two", "Second", 2, 4, 6});
    std::filesystem::copy_file("menus/pair.mnu", "old.mnu");
    std::filesystem::copy_file("menus/pair.mxt", "old.mxt");
    kill_driver_begin();
    save_menu("pair", nullptr);
    kill_driver_end();
}

TEST_F(MenuPairKilled, EveryKillLeavesAPairThatOpens) {
    if (!have_strace()) GTEST_SKIP() << "strace is not installed";
    kill_pair pair{"menus/pair.mxt", "menus/pair.mnu", "old.mxt", "old.mnu", "a menu file newer than its screens"};
    const size_t points = for_each_kill("MenuPairKilled.Driver", [&](const std::string& dir, const kill_point* p) {
        SCOPED_TRACE(p ? "killed at " + p->line : std::string("the whole run"));
        ASSERT_FALSE(dir.empty()) << "the run ended as it was meant to";
        const std::filesystem::path at(dir);
        bool mnu_new = false;
        if (!pair.check(at, p, &mnu_new)) return;
        cwd_guard back;
        back.enter(at);
        close_menu_files();
        reset_lists();
        messages.clear();
        std::strcpy(menu_name, "pair");
        ASSERT_GE(openf("menus/pair.mnu", OPEN_EXISTING, MNUREC_LEN, &menu_fd), 0);
        EXPECT_EQ(load_menu(), 1) << (messages.empty() ? "" : messages[0]);
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_EQ(screen_count, mnu_new ? 2 : 1);
        close_menu_files();
        reset_lists();
    });
    RecordProperty("kill_points", static_cast<int>(points));
    EXPECT_GT(points, 5u);
    EXPECT_LE(pair.mixed, 1) << "only the kill between the two renames leaves the new screens beside the old menu";
}

}  // namespace
}  // namespace korva::test
