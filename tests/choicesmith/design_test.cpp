// The Design command: the painter's copies go back onto the prompts they were made from.
#include "choicesmith/design.h"
#include "choicesmith/painter/overlay.h"
#include "menu_fixture.h"

namespace korva::test {
namespace {

TEST_F(MenuTest, DesignCopiesBackByIdentityNotByProgram) {
    new_menu("same");
    // Two prompts with the same (empty) program: the first one marked deleted.
    prmnode* gone = add_prompt({"", "Gone", 1, 3, 5, 'N', 'N', 1});
    prmnode* kept = add_prompt({"", "Kept", 1, 6, 5, 'N', 'N', 2});
    lst_slots[PROMPT_SLOT].first->hide = 1;
    keys({K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_ESC});
    act_design();
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(kept->col, 8);
    EXPECT_EQ(kept->row, 7);
    EXPECT_EQ(gone->col, 5);
    EXPECT_EQ(gone->row, 3);
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first->data, gone);
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first->hide, 1);
    EXPECT_TRUE(design_list.recs.empty());
    EXPECT_TRUE(state_has(ST_MODIFIED));

    ASSERT_EQ(save_menu_file("same"), 1);
    const std::string mnu = menus("same.mnu");
    ASSERT_EQ(mnu.size(), 4u * 92);  // header, the kept prompt, Date, Time
    EXPECT_EQ(mnu.substr(92 + 10, 4), "Kept");
    EXPECT_EQ(static_cast<uint8_t>(mnu[92 + 61]), 7);
    EXPECT_EQ(static_cast<uint8_t>(mnu[92 + 62]), 8);
}

TEST_F(MenuTest, DesignWithOnlyDeletedPromptsShowsNothing) {
    new_menu("empty");
    add_prompt({"p", "Gone", 1, 3, 5, 'N', 'N', 1});
    lst_slots[PROMPT_SLOT].first->hide = 1;
    act_design();
    EXPECT_EQ(messages, std::vector<std::string>{"There Are NO Elements to Be Displayed"});
}

TEST_F(MenuTest, DesignNeedsAnOpenMenu) {
    act_design();
    EXPECT_EQ(messages, std::vector<std::string>{"No Current Program Definition"});
}

TEST_F(MenuTest, DesignColoursAndNewScreensReachTheMenu) {
    new_menu("colours");
    prmnode* p = add_prompt({"prog", "Pick", 1, 4, 10, 'N', 'N', 1});
    keys({K_F4});
    chr('D');  // bolD
    keys({K_F7, K_ENTER});
    chr('Y');  // Create a new screen ? Yes
    keys({K_ESC});
    act_design();
    EXPECT_EQ(p->attr & 0x0F, 5);
    EXPECT_EQ(p->screen, 2);
    EXPECT_EQ(screen_count, 2);
    ASSERT_EQ(save_menu_file("colours"), 1);
    ASSERT_EQ(save_screen_file("colours"), 1);
    EXPECT_EQ(static_cast<uint8_t>(menus("colours.mnu")[6]), 2);  // the header counts two screens
}

}  // namespace
}  // namespace korva::test
