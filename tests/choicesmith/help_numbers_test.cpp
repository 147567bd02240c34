// The menu program's shipped help: every help number its menus, dialogs and painter use has a
// message with text, and the shipped file holds no message for a number the program does not use.
#include <gtest/gtest.h>

#include "choicesmith/actions.h"
#include "choicesmith/painter/paintbar.h"
#include "menus/menubar.h"
#include "support/helpnumbers.h"

#include <map>
#include <string>

namespace korva::test {
namespace {

TEST(ChoicesmithHelp, EveryHelpNumberHasItsShippedMessage) {
    set_actions();
    build_menus();
    std::set<int> used;
    menu_help_numbers(run_bar, &used);
    ASSERT_FALSE(used.empty()) << "the menus were walked";
    menu_help_numbers(text_bar, &used);
    menu_help_numbers(elements_bar, &used);
    menu_help_numbers(lastblock_menu, &used);  // opened by the blocK pull-down's Last block
    // Messages of the commands still without their action: the prompt list.
    // The document's printer and device choosers: the name chooser of lib/menus.
    used.insert(2);
    const std::set<int> pending = {35};
    expect_shipped_help("choicesmith", used, {"choicesmith", "choicesmith/painter", "lib/print", "lib/help"}, pending);
}

// The painter's help names the keys its key tables hold: '/' opens the bar in both modes, F10
// is the sub-menu preview when placing prompts and the Undo pull-down in TEXT mode, F7 sends a
// prompt to another screen, Ins inserts one blank, the extended characters start at 0, and
// Esc in the prompt number ends the manual order.
TEST(ChoicesmithHelp, PainterHelpNamesThePaintersKeys) {
    const std::map<int, std::string> shipped = shipped_messages(std::string(KORVA_BIN_DIR) + "/choicesmith");
    struct named_key {
        int message;
        const char* holds;
    };
    const named_key cases[] = {
        {30, "^/^ opens the painter's menu bar"},
        {30, "^F10^ the sub-menu preview"},
        {50, "^/^ opens the\n TEXT bar"},
        {50, "^F10^ Undo"},
        {30, "^F7^ sends the prompt to another screen"},
        {50, "^Ins^ inserts a\n blank at the cursor"},
        {184, "The characters 0 to 31"},
        {53, "ends the ordering"},
    };
    for (const named_key& c : cases) {
        auto it = shipped.find(c.message);
        ASSERT_NE(it, shipped.end()) << c.message;
        std::string text = it->second;
        const std::string want = c.holds;
        std::erase(text, '\r');
        EXPECT_NE(text.find(want), std::string::npos) << "message " << c.message << ":\n" << text;
        for (const char* wrong : {"^F10^ opens", "overtype", "^F7^ move"})
            EXPECT_EQ(text.find(wrong), std::string::npos) << "message " << c.message << ":\n" << text;
    }
}

}  // namespace
}  // namespace korva::test
