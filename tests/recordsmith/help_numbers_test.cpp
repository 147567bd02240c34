// The table program's shipped help: every help number its menus and sources use has a message
// with text, and the shipped file holds no message for a number the program does not use.
#include <gtest/gtest.h>

#include "menus/menubar.h"
#include "recordsmith/actions.h"
#include "support/helpnumbers.h"

namespace korva::test {
namespace {

TEST(RecordsmithHelp, EveryHelpNumberHasItsShippedMessage) {
    set_actions();
    build_menus();
    std::set<int> used;
    menu_help_numbers(run_bar, &used);
    ASSERT_TRUE(used.count(19) && used.count(48) && used.count(63)) << "the menus were walked";
    ASSERT_TRUE(help_numbers_in_sources(sources_in({std::string(KORVA_SOURCE_DIR) + "/recordsmith"})).count(162))
        << "the sources were read, named constants too";
    // The print dialog's printer and device choosers: the name chooser of lib/menus (its
    // key-match prompt is never asked by this program).
    used.insert(2);
    expect_shipped_help("recordsmith", used, {"recordsmith", "fieldsmith/elements", "lib/records", "lib/print", "lib/help"});
}

}  // namespace
}  // namespace korva::test
