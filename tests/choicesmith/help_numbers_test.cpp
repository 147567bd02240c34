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
    // Messages of the commands still hidden or without their action: the prompt list and 1.3
    // import, the document's print options, the painter's blocks, boxes and order tools.
    const std::set<int> pending = {35,  36,  49,  53,  99,  142, 151, 155, 160,
                                   162, 165, 166, 173, 174, 175, 190, 191, 197};
    expect_shipped_help("choicesmith", used, {"choicesmith", "choicesmith/painter"}, pending);
}

}  // namespace
}  // namespace korva::test
