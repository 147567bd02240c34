// The menu program's shipped help: every help number its menus, dialogs and painter use has a
// message with text, and the shipped file holds no message for a number the program does not use.
#include <gtest/gtest.h>

#include "choicesmith/actions.h"
#include "choicesmith/painter/paintbar.h"
#include "menus/menubar.h"
#include "support/helpnumbers.h"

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
    expect_shipped_help("choicesmith", used, {"choicesmith", "choicesmith/painter", "lib/print"}, pending);
}

}  // namespace
}  // namespace korva::test
