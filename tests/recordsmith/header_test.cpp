// The table header dialog through the memory backend: which keys end the description step and
// what it stores, and the element-file step's answer to a mouse click on a region.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "platform/console.h"
#include "recordsmith/header.h"
#include "recordsmith/tblstate.h"
#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "table_fixture.h"

namespace korva {
namespace {

class HeaderDialogTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        tbl_hdr = tblhdr{};
        std::strcpy(tbl_hdr.desc, "shop TABLE");
        std::strcpy(tbl_hdr.eltfile, "shop");
        header_window(6, 50);
    }
};

struct desc_case {
    const char* what;
    std::vector<int> keys;
    int ends;          // the key the step returns
    const char* desc;  // the header's description afterwards
};

class DescriptionStepTest : public HeaderDialogTest,
                            public ::testing::WithParamInterface<desc_case> {};

TEST_P(DescriptionStepTest, EndsOnlyOnItsOwnKeys) {
    const desc_case& c = GetParam();
    for (int k : c.keys) push_key(k);
    EXPECT_EQ(step_description(), c.ends);
    EXPECT_EQ(lastkey, c.ends);
    EXPECT_STREQ(tbl_hdr.desc, c.desc);
    EXPECT_EQ(pending_keys(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionStepTest,
    ::testing::Values(
        desc_case{"EnterAcceptsTheText", {'S', 'H', 'O', 'P', K_ENTER}, K_ENTER, "SHOP TABLE"},
        desc_case{"DownEndsTheStep", {K_DOWN}, K_DOWN, "shop TABLE"},
        // Up and Tab are no exits of the description field: editing goes on until Enter.
        desc_case{"UpStaysInTheField", {K_UP, K_ENTER}, K_ENTER, "shop TABLE"},
        desc_case{"TabStaysInTheField", {K_TAB, 'X', K_ENTER}, K_ENTER, "Xhop TABLE"},
        desc_case{"EscPutsTheOldTextBack", {'Z', 'Z', K_ESC}, K_ESC, "shop TABLE"}),
    [](const auto& info) { return std::string(info.param.what); });

// A release over a region ends the wait with the region's key and leaves nothing else queued.
TEST_F(HeaderDialogTest, ElementStepClickOnARegionQueuesOnlyTheRegionsKey) {
    mouse_on = 1;
    add_region(20, 1, 20, 10, K_ESC, -1, "BAR");
    mouse_row = 20;
    mouse_col = 3;
    push_key(M_RELEASE);
    EXPECT_EQ(step_element_file(), K_ESC);
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_STREQ(tbl_hdr.eltfile, "shop");
}

}  // namespace
}  // namespace korva
