// The key substring ruler through the memory backend: its window for short, middle and long
// fields (read back while F1 calls for help), the cursor's keys and the segment it stores.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "menus/listview.h"
#include "platform/console.h"
#include "recordsmith/substr.h"
#include "records/fldrec.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "table_fixture.h"

namespace korva {
namespace {

std::string ruler_seen[12];  // screen rows of the window, taken when F1 calls for help
ruler_geom seen_geom;

using test::screen_text;

class RulerTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        lst_row = 7;
        key_ = fld_make(FLD_TABLE);
        field_ = fld_make(FLD_TABLE);
        fld_set(field_->name, "remarks");
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        fld_free(key_);
        fld_free(field_);
        help_fn = nullptr;
        TableTest::TearDown();
    }
    // A segment of the key's slot 0 on a field of length len; the keys go in by push_key.
    void run(int len, int start, int seglen, std::initializer_list<int> keys) {
        fld_set(field_->lentext, std::to_string(len).c_str());
        key_->ids[0] = 7;
        key_->starts[0] = static_cast<uint16_t>(start);
        key_->lengths[0] = static_cast<uint16_t>(seglen);
        for (int k : keys) push_key(k);
        substring_window(key_, field_, 0);
    }
    fldrec* key_;
    fldrec* field_;
};

struct geom_case {
    int length, list_row;
    int row, col, width, lines;
};

class RulerGeometry : public RulerTest, public ::testing::WithParamInterface<geom_case> {};

TEST_P(RulerGeometry, WindowAndRuler) {
    const geom_case& c = GetParam();
    ruler_geom g = ruler_layout(c.length, c.list_row);
    EXPECT_EQ(g.row, c.row);
    EXPECT_EQ(g.col, c.col);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.lines, c.lines);
    EXPECT_EQ(g.height, c.lines + 7);

    // The window as the user sees it.
    lst_row = static_cast<int16_t>(c.list_row);
    seen_geom = g;
    help_fn = [](int16_t) {
        refresh_w();
        for (int i = 0; i < seen_geom.height && i < 12; ++i)
            ruler_seen[i] = screen_text(seen_geom.row + i, seen_geom.col, seen_geom.width);
    };
    run(c.length, 0, c.length, {K_F1, K_ESC});
    const int x = g.extra + 2;  // window column extra + 3, from the window's first column 0
    EXPECT_EQ(ruler_seen[0].front(), '\xDA');
    EXPECT_EQ(ruler_seen[0].back(), '\xBF');
    EXPECT_EQ(ruler_seen[1].substr(x, 23), "Key Substring Selection");
    EXPECT_EQ(ruler_seen[2].front(), '\xC3');
    EXPECT_EQ(ruler_seen[3].substr(x, 17 + std::to_string(c.length).size()),
              "remarks : length " + std::to_string(c.length));
    const int shown = c.length < 50 ? c.length : 50;
    EXPECT_EQ(ruler_seen[4].substr(x, shown),
              std::string("12345678901234567890123456789012345678901234567890").substr(0, shown));
    // The whole field is selected (the cursor's cell is drawn back while a key is handled).
    for (int line = 0; line < c.lines; ++line) {
        int n = c.length - line * 50 < 50 ? c.length - line * 50 : 50;
        std::string want(n, '.');
        EXPECT_EQ(ruler_seen[5 + line].substr(x, n), want) << "line " << line;
        EXPECT_EQ(ruler_seen[5 + line][x + n], ' ');
    }
    EXPECT_EQ(ruler_seen[g.height - 2].substr(x, 30), "Press <ENTER> for start of key");
    EXPECT_EQ(ruler_seen[g.height - 1].back(), '\xD9');
    if (c.length > 50) {
        EXPECT_EQ(ruler_seen[1].substr(31, 14), "(50 chars/line");
        const char* numbers[] = {"  0", " 50", "100"};
        for (int line = 0; line < c.lines; ++line)
            EXPECT_EQ(ruler_seen[5 + line].substr(2, 3), numbers[line]);
    }
    // Esc left the segment as it was.
    EXPECT_EQ(key_->starts[0], 0);
    EXPECT_EQ(key_->lengths[0], c.length);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RulerGeometry,
                         ::testing::Values(geom_case{20, 7, 4, 41, 39, 1},
                                           geom_case{40, 7, 4, 36, 44, 1},
                                           geom_case{120, 7, 4, 22, 58, 3},
                                           geom_case{120, 15, 13, 22, 58, 3},
                                           geom_case{34, 15, 15, 41, 39, 1},
                                           geom_case{50, 7, 4, 26, 54, 1},
                                           geom_case{51, 7, 4, 22, 58, 2}),
                         [](const auto& info) {
                             return "L" + std::to_string(info.param.length) + "Row" +
                                    std::to_string(info.param.list_row);
                         });

struct select_case {
    const char* what;
    int length, start, len;  // the field and the segment before
    std::vector<int> keys;
    int want_start, want_len;
};

class RulerSelect : public RulerTest, public ::testing::WithParamInterface<select_case> {};

TEST_P(RulerSelect, StoresTheSegment) {
    const select_case& c = GetParam();
    fld_set(field_->lentext, std::to_string(c.length).c_str());
    key_->starts[0] = static_cast<uint16_t>(c.start);
    key_->lengths[0] = static_cast<uint16_t>(c.len);
    for (int k : c.keys) push_key(k);
    substring_window(key_, field_, 0);
    EXPECT_EQ(key_->starts[0], c.want_start);
    EXPECT_EQ(key_->lengths[0], c.want_len);
    EXPECT_EQ(pending_keys(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RulerSelect,
    ::testing::Values(
        select_case{"Digits3To5", 10, 0, 10,
                    {K_RIGHT, K_RIGHT, K_ENTER, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_ENTER},
                    2, 3},
        select_case{"EnterTwiceKeepsStartToTheEnd", 10, 4, 2, {K_ENTER, K_ENTER}, 4, 6},
        select_case{"RightOnLastGoesBackToTheStart", 10, 0, 10,
                    {K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER, K_RIGHT, K_ENTER}, 3, 1},
        select_case{"LeftOnTheStartGoesToTheLast", 10, 0, 10,
                    {K_LEFT, K_ENTER, K_END, K_ENTER}, 9, 1},
        select_case{"EscAfterTheStartKeepsTheSegment", 10, 1, 4, {K_RIGHT, K_ENTER, K_ESC}, 1,
                    4},
        select_case{"SpaceHomeEnd", 30, 0, 30,
                    {' ', ' ', K_END, K_HOME, ' ', K_ENTER, K_HOME, ' ', K_ENTER}, 1, 2},
        // Three lines of 50 (the last one of 20): Down from the second line beyond the last
        // column stops on the last position; Up onto the start's line stops at the start;
        // Up on the start's own line does nothing.
        select_case{"DownStopsAtTheLast", 120, 0, 120,
                    {K_END, K_UP, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_ENTER,
                     K_ENTER},
                    119, 1},
        select_case{"UpStopsAtTheStart", 120, 0, 120,
                    {K_DOWN, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT,
                     K_RIGHT, K_ENTER, K_HOME, K_DOWN, K_LEFT, K_UP, K_ENTER},
                    58, 1},
        select_case{"UpOnTheStartsLineDoesNothing", 120, 0, 120,
                    {K_RIGHT, K_ENTER, K_UP, K_UP, K_UP, K_ENTER}, 1, 19}),
    [](const auto& info) { return std::string(info.param.what); });

// A click may land before the chosen start while the end is chosen: the segment still keeps
// at least one character.
TEST_F(RulerTest, ClickBeforeTheStartGivesOneCharacter) {
    mouse_on = 1;
    lst_row = 7;
    ruler_geom g = ruler_layout(10, lst_row);
    mouse_row = static_cast<int16_t>(g.row + 5);  // the ruler line
    fld_set(field_->lentext, "10");
    key_->starts[0] = 0;
    key_->lengths[0] = 10;

    mouse_col = static_cast<int16_t>(g.col + 2 + 6);  // position 6
    push_key(M_PRESS);
    push_key(K_ENTER);
    help_fn = [](int16_t) { mouse_col = static_cast<int16_t>(mouse_col - 5); };  // to position 1
    push_key(K_F1);
    push_key(M_RELEASE);
    push_key(K_ENTER);
    substring_window(key_, field_, 0);
    EXPECT_EQ(key_->starts[0], 6);
    EXPECT_EQ(key_->lengths[0], 1);
}

TEST_F(RulerTest, ClickChoosesThePosition) {
    mouse_on = 1;
    ruler_geom g = ruler_layout(120, lst_row);
    fld_set(field_->lentext, "120");
    key_->lengths[0] = 120;
    mouse_row = static_cast<int16_t>(g.row + 6);  // second line
    mouse_col = static_cast<int16_t>(g.col + 6 + 10);  // its position 10: 60
    push_key(M_PRESS);
    push_key(K_ENTER);
    push_key(K_ENTER);
    substring_window(key_, field_, 0);
    EXPECT_EQ(key_->starts[0], 60);
    EXPECT_EQ(key_->lengths[0], 60);
}

}  // namespace
}  // namespace korva
