// The menu program's actions through the memory backend: deleting menus by name, the save
// question and what No does to a new menu, the actions that need an open menu, and the free
// memory measure with the low-memory paths it leads to.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "choicesmith/design.h"
#include "choicesmith/freemem.h"
#include "choicesmith/menu13.h"
#include "menu_fixture.h"
#include "platform/memavail.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

TEST_F(MenuTest, DeleteTakesEveryFileOfTheMenuAndNoOther) {
    for (const char* f : {"menu1.mnu", "menu1.mxt", "menu1.bak", "menu10.mnu", "menu10.mxt"})
        write_bytes(std::string("menus/") + f, "x");
    keys({' ', K_ENTER});  // MENU1, the first of the listing, marked alone
    act_delete();
    EXPECT_FALSE(fs::exists("menus/menu1.mnu"));
    EXPECT_FALSE(fs::exists("menus/menu1.mxt"));
    EXPECT_FALSE(fs::exists("menus/menu1.bak"));
    EXPECT_TRUE(fs::exists("menus/menu10.mnu"));
    EXPECT_TRUE(fs::exists("menus/menu10.mxt"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTest, OneFailedDeleteDoesNotStopTheOthers) {
    for (const char* f : {"a.mnu", "a.mxt", "b.mnu", "c.mnu", "c.mxt"})
        write_bytes(std::string("menus/") + f, "x");
    // While the picker is up B loses its files (F1 takes them away), so its delete fails.
    help_fn = [](int16_t) { fs::remove("menus/b.mnu"); };
    keys({K_F1, ' ', K_DOWN, ' ', K_DOWN, ' ', K_ENTER, K_ENTER});  // the last closes the box
    act_delete();
    help_fn = nullptr;
    EXPECT_TRUE(fs::is_empty("menus"));
    // The dialog's own box, not a report: shown on the screen and closed by a key.
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTest, DeleteInAnEmptyDirectorySaysSo) {
    keys({K_ENTER});
    act_delete();
    EXPECT_EQ(pending_keys(), 0);  // the box took the key
    // The box as the key found it (nothing has been drawn over it since).
    EXPECT_TRUE(on_screen_now("No Entries Found!"));
}

TEST_F(MenuTest, ActionsOnTheOpenMenuNeedOne) {
    for (void (*act)() : {act_header, act_maintenance, act_extras, act_generate}) {
        messages.clear();
        act();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "No Current Program Definition");
    }
    EXPECT_EQ(menu_state, 0);
}

TEST_F(MenuTest, NoToSaveChangesDropsANewMenuWithItsFiles) {
    new_menu("dropped");
    keys({'n'});
    EXPECT_EQ(save_query(), 1);
    EXPECT_TRUE(fs::is_empty("menus"));
    EXPECT_FALSE(state_has(ST_OPEN | ST_NEW | ST_MODIFIED));
    EXPECT_EQ(menu_fd, -1);
    EXPECT_EQ(lst_slots[EXTRA_SLOT].first, nullptr);
}

TEST_F(MenuTest, ASavedMenuKeepsItsFilesWhenALaterQuestionIsAnsweredNo) {
    new_menu("kept");
    act_save();
    EXPECT_FALSE(state_has(ST_NEW | ST_MODIFIED));
    state_set(ST_MODIFIED);
    keys({'n'});
    EXPECT_EQ(save_query(), 1);
    EXPECT_TRUE(fs::exists("menus/kept.mnu"));
    EXPECT_TRUE(fs::exists("menus/kept.mxt"));
    EXPECT_TRUE(state_has(ST_OPEN));
}

// Esc or Tab at "Save Changes ?" backs out of the action that asked: the new menu stays open,
// modified and new, with its files; nothing of the action is done.
struct backout_case {
    const char* name;
    void (*act)();
    int key;
};

class SaveQuestionBackOut : public MenuTest, public ::testing::WithParamInterface<backout_case> {};

TEST_P(SaveQuestionBackOut, KeepsTheMenuAsItWas) {
    new_menu("kept");
    add_prompt({"p", "Prompt"});
    keys({GetParam().key});
    GetParam().act();
    EXPECT_EQ(pending_keys(), 0) << "the question took the key";
    EXPECT_TRUE(state_has(ST_OPEN | ST_NEW | ST_MODIFIED));
    EXPECT_STREQ(menu_name, "kept");
    EXPECT_TRUE(fs::exists("menus/kept.mnu"));
    EXPECT_NE(lst_slots[PROMPT_SLOT].first, nullptr) << "the prompts are kept";
    EXPECT_GE(menu_fd, 0);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SaveQuestionBackOut,
    ::testing::Values(backout_case{"OpenEsc", act_open, K_ESC}, backout_case{"OpenTab", act_open, K_TAB},
                      backout_case{"NewEsc", act_new, K_ESC}, backout_case{"CopyEsc", act_copy, K_ESC},
                      backout_case{"RenameEsc", act_rename, K_ESC}, backout_case{"DeleteTab", act_delete, K_TAB},
                      backout_case{"ImportEsc", import_13, K_ESC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, CancelAtExitKeepsTheProgramAndTheChanges) {
    new_menu("stay");
    state_set(ST_EXITING);
    keys({K_ESC});
    EXPECT_EQ(save_query(), 0);
    EXPECT_FALSE(state_has(ST_EXITING));
    EXPECT_TRUE(state_has(ST_MODIFIED | ST_NEW));
    EXPECT_TRUE(fs::exists("menus/stay.mnu"));
}

TEST_F(MenuTest, SaveAsWritesTheMenuUnderTheNewNameAndKeepsItsScreens) {
    new_menu("first");
    add_prompt({"p", "Prompt"});
    // A character painted on screen 0 of the work file must reach the new screen file.
    ASSERT_NE(pages.cur_page, nullptr);
    read_screen(0);
    put_page_cell(1, 1, 'Z', NORMAL);
    write_screen(0);
    type("second");
    keys({K_ENTER, 'Y'});
    act_save_as();
    EXPECT_STREQ(menu_name, "second");
    // Only the text file name follows the new name; the help file name stays as it was.
    const std::string header =
        mnu_bytes{.b = header_bytes("second", 1, 1, -1)}.text(8, std::string("first\0", 6)).b;
    EXPECT_EQ(menus("second.mnu"), header + prompt_bytes({"p", "Prompt"}) + extras_bytes());
    EXPECT_TRUE(fs::exists("menus/first.mnu"));
    std::string screens = menus("second.mxt");
    ASSERT_GE(screens.size(), 6u);
    EXPECT_EQ(screens.substr(4, 2), std::string("Z\1", 2));
    EXPECT_TRUE(state_has(ST_OPEN | ST_MODIFIED));
    EXPECT_FALSE(state_has(ST_NEW));
}

TEST_F(MenuTest, DesignAfterSaveOrCopyReadsTheScreensAgain) {
    new_menu("again");
    add_prompt({"p", "Prompt", 1, 2, 3});
    read_screen(0);
    put_page_cell(1, 1, 'Q', NORMAL);
    write_screen(0);
    act_save();  // leaves the work file closed
    ASSERT_EQ(pages.work_fd, -1);
    keys({K_ENTER, K_ESC});  // the prompt taken and put down, the painter left
    act_design();
    EXPECT_GE(pages.work_fd, 0);
    EXPECT_EQ(get_page_cell(1, 1).ch, 'Q');
    // Copy deletes the work file; Design makes it again from the screen file.
    keys({'n', K_ESC});  // the changes of Design not saved; no menu to copy chosen
    act_copy();
    EXPECT_FALSE(fs::exists("menus/120000.tmp"));
    keys({K_ENTER, K_ESC});
    act_design();
    EXPECT_GE(pages.work_fd, 0);
    EXPECT_EQ(get_page_cell(1, 1).ch, 'Q');
}

TEST_F(MenuTest, FreeMemoryIsTheMachinesAndCanBeFixed) {
    memory_.set("123456");
    EXPECT_EQ(avail_mem(), 123456u);
    memory_.set("1099511627776");  // 1 TiB: beyond what the measure holds
    EXPECT_EQ(avail_mem(), 0xFFFFFFFFu);
    memory_.unset();
    const uint64_t real = mem_available();
    EXPECT_GT(real, 0u);
    EXPECT_GT(avail_mem(), 0u);
}

TEST_F(MenuTest, LittleMemoryOpensWithoutUndoAndTheSaveScreenSaysSo) {
    // Room for the current and the preview page, not for two more.
    memory_.set("6000");
    new_menu("small");
    EXPECT_FALSE(pages.undo_ok);
    EXPECT_FALSE(pages.save_ok);
    keys({K_ENTER});
    save_buffer();
    // The box as it was on the screen when the key closed it.
    EXPECT_TRUE(on_screen_now("Save Screen NOT Active"));
}

TEST_F(MenuTest, TooLittleMemoryOpensNoMenu) {
    memory_.set("1000");
    std::strcpy(menu_name, "tiny");
    keys({'Y'});
    EXPECT_EQ(create_menu_file(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not Enough Memory to open the menu");
    // Nothing of the half-made menu is left open or on disk.
    EXPECT_EQ(menu_fd, -1);
    EXPECT_TRUE(fs::is_empty("menus"));
    EXPECT_FALSE(state_has(ST_NEW));
}

}  // namespace
}  // namespace korva::test
