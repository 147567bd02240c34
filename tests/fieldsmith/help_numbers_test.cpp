// The element program's shipped help: every help number its menus and sources use has a message
// with text, and the shipped file holds no message for a number the program does not use.
#include <gtest/gtest.h>

#include "fieldsmith/actions.h"
#include "menus/menubar.h"
#include "support/helpnumbers.h"

namespace korva::test {
namespace {

TEST(FieldsmithHelp, EveryHelpNumberHasItsShippedMessage) {
    fill_actions();
    build_menus();
    std::set<int> used;
    menu_help_numbers(run_bar, &used);
    ASSERT_TRUE(used.count(19) && used.count(41) && used.count(78)) << "the menus were walked";
    ASSERT_TRUE(help_numbers_in_sources(sources_in({std::string(KORVA_SOURCE_DIR) + "/fieldsmith"})).count(149))
        << "the sources were read";
    // The print dialog's printer and device choosers: the name chooser of lib/menus (its
    // key-match prompt is never asked by this program).
    used.insert(2);
    expect_shipped_help("fieldsmith", used, {"fieldsmith", "fieldsmith/elements", "lib/records", "lib/print", "lib/help"});
}

}  // namespace
}  // namespace korva::test
