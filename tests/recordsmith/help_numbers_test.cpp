// The table program's shipped help: every help number its menus and sources use has a message
// with text, and the shipped file holds no message for a number the program does not use.
#include <gtest/gtest.h>

#include <string>

#include "recordsmith/actions.h"
#include "menus/menubar.h"
#include "support/helpnumbers.h"

namespace korva::test {
namespace {

TEST(RecordsmithHelp, EveryHelpNumberHasItsShippedMessage) {
    set_actions();
    build_menus();
    std::set<int> used;
    menu_help_numbers(run_bar, &used);
    const std::string src = KORVA_SOURCE_DIR;
    for (int n : help_numbers_in_sources(
             sources_in({src + "/recordsmith", src + "/fieldsmith/elements", src + "/lib/records"})))
        used.insert(n);
    ASSERT_TRUE(used.count(41) && used.count(153) && used.count(175)) << "the scan found the menus, fields and list";

    std::map<int, std::string> shipped = shipped_messages(std::string(KORVA_BIN_DIR) + "/recordsmith");
    ASSERT_FALSE(shipped.empty()) << "recordsmith.hlp and recordsmith.ndx are built beside the program";
    for (int n : used) {
        auto it = shipped.find(n);
        ASSERT_NE(it, shipped.end()) << "help number " << n << " has no message";
        EXPECT_NE(it->second.find_first_not_of("\r\n "), std::string::npos) << "message " << n << " is empty";
    }
    for (const auto& [n, text] : shipped) {
        if (text.find_first_not_of("\r\n ") != std::string::npos) {
            EXPECT_TRUE(used.count(n)) << "message " << n << " is for a number recordsmith does not use";
        }
    }
}

}  // namespace
}  // namespace korva::test
