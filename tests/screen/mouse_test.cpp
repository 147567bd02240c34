// Mouse states to key codes, and hot regions across nested loop levels.
#include <gtest/gtest.h>

#include "screen/choice.h"
#include "screen_fixture.h"

namespace korva::test {
namespace {

// A pointer state over a screen cell (1-based).
struct ptr {
    int buttons, row, col;
};

void queue_states(const std::vector<ptr>& states) {
    for (const ptr& p : states) mouse_cell(p.buttons, p.row, p.col);
}

struct mouse_case {
    const char* name;
    int left_handed;
    std::vector<ptr> states;
    std::vector<int> keys;
};

class MouseKeys : public ScreenTest, public ::testing::WithParamInterface<mouse_case> {};

TEST_P(MouseKeys, StatesBecomeKeys) {
    const mouse_case& m = GetParam();
    init_mouse();
    ASSERT_NE(mouse_on, 0);
    left_handed = static_cast<int16_t>(m.left_handed);
    queue_states(m.states);
    std::vector<int> got;
    // The number of polls follows the expected keys, not the states, since a poll can pass over
    // states that change nothing: held_still has four states but two keys.
    for (size_t i = 0; i < m.keys.size(); ++i) got.push_back(poll_mouse());
    EXPECT_EQ(got, m.keys);
    EXPECT_EQ(mouse_row, m.states.back().row);
    EXPECT_EQ(mouse_col, m.states.back().col);
}

// Buttons are bits: 1 is left, 2 is right, and left_handed swaps their roles. The primary button
// gives M_PRESS again when the held pointer enters another cell, then M_RELEASE. The secondary
// gives K_ESC and wins when both are down.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseKeys,
    ::testing::Values(
        mouse_case{"drag_across_three_cells", 0,
                   {{1, 5, 5}, {1, 5, 6}, {1, 6, 6}, {0, 6, 6}},
                   {M_PRESS, M_PRESS, M_PRESS, M_RELEASE}},
        mouse_case{"held_still", 0, {{1, 5, 5}, {1, 5, 5}, {1, 5, 5}, {0, 5, 5}},
                   {M_PRESS, M_RELEASE}},
        mouse_case{"same_cell_pressed_again", 0, {{1, 3, 3}, {0, 3, 3}, {1, 3, 3}, {0, 3, 3}},
                   {M_PRESS, M_RELEASE, M_PRESS, M_RELEASE}},
        mouse_case{"secondary_click", 0, {{2, 4, 4}, {0, 4, 4}}, {K_ESC}},
        mouse_case{"both_buttons_count_as_secondary", 0, {{1, 4, 4}, {3, 4, 4}, {0, 4, 4}},
                   {M_PRESS, K_ESC}},
        mouse_case{"left_handed_right_button", 1, {{2, 2, 9}, {0, 2, 9}}, {M_PRESS, M_RELEASE}},
        mouse_case{"left_handed_left_button", 1, {{1, 2, 9}, {0, 2, 9}}, {K_ESC}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, AKeyWaitingStopsThePoll) {
    init_mouse();
    chr('k');
    queue_states({{1, 5, 5}});
    // A press is queued as well, yet the poll returns 0, so keyboard input goes first.
    EXPECT_EQ(poll_mouse(), 0);
}

class RegionTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        windows();
        init_mouse();
    }
    void at(int row, int col) {
        mouse_row = static_cast<int16_t>(row);
        mouse_col = static_cast<int16_t>(col);
    }
    std::vector<int> pushed() {
        // Checking pending_keys() first keeps get_key from going on to wait for the keyboard.
        std::vector<int> v;
        while (pending_keys()) v.push_back(get_key());
        return v;
    }
    int count() {
        int n = 0;
        for (hotzone* z = hotzones; z; z = z->next) ++n;
        return n;
    }
};

TEST_F(RegionTest, ReleaseOverAnOuterRegionUnwindsTheInnerLoops) {
    add_region(5, 5, 5, 10, 'A', 7, nullptr);
    zone_level = 2;
    at(5, 8);
    int16_t value = 99;
    // The region belongs to level 0 and the current level is 2, so two K_ESC close the inner loops
    // before 'A' reaches the outer one. The value becomes 0, neither the region's 7 nor the 99
    // passed in.
    EXPECT_EQ(hit_region(&value, M_RELEASE), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(pushed(), (std::vector<int>{K_ESC, K_ESC, 'A'}));
    EXPECT_EQ(hit_region(&value, M_PRESS), 0) << "a held press over an outer region acts once";
}

TEST_F(RegionTest, PressAtTheCurrentLevelOnlySelects) {
    zone_level = 1;
    add_region(5, 5, 5, 10, 'A', 7, nullptr);
    add_region(5, 8, 5, 12, 'B', -1, nullptr);
    int16_t value = 3;
    at(5, 6);
    // At the current level a press stores the region's value and pushes no key; the key follows on
    // release.
    EXPECT_EQ(hit_region(&value, M_PRESS), 1);
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(pushed().empty());
    at(5, 9);  // both cover it: the later one wins, and its value -1 leaves the caller's
    EXPECT_EQ(hit_region(&value, M_RELEASE), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(pushed(), (std::vector<int>{'B'}));
    at(6, 6);
    EXPECT_EQ(hit_region(&value, M_RELEASE), 0);
}

TEST_F(RegionTest, DuplicatesAreRefused) {
    EXPECT_EQ(add_region(1, 1, 1, 5, 'A', 0, "name"), 1);
    // With equal tag, rectangle and level, a different key and value do not make a new region. A
    // null tag counts as different from a named one.
    EXPECT_EQ(add_region(1, 1, 1, 5, 'B', 1, "name"), 0);
    EXPECT_EQ(add_region(1, 1, 1, 5, 'A', 0, "other"), 1);
    EXPECT_EQ(add_region(1, 1, 1, 5, 'A', 0, nullptr), 1);
    EXPECT_EQ(add_region(1, 1, 1, 5, 'A', 0, nullptr), 0);
    zone_level = 1;
    EXPECT_EQ(add_region(1, 1, 1, 5, 'A', 0, nullptr), 1) << "another level";
}

TEST_F(RegionTest, DroppingLevels) {
    add_region(1, 1, 1, 1, 'a', 0, nullptr);
    zone_level = 1;
    add_region(2, 1, 2, 1, 'b', 0, nullptr);
    zone_level = 2;
    add_region(3, 1, 3, 1, 'c', 0, nullptr);
    hit_floor(1);
    drop_regions(5);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(zone_floor, 1) << "nothing found: the floor stays";
    // Dropping a level takes the levels above it too: 'b' at 1 and 'c' at 2 go, 'a' at 0 stays,
    // and the floor comes down from 1 to 0.
    drop_regions(1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(zone_floor, 0);
    drop_regions(0);
    EXPECT_EQ(count(), 0);
}

TEST_F(RegionTest, ScopeRestoresTheLevelOnAnEarlyReturn) {
    add_region(1, 1, 1, 1, 'a', 0, nullptr);
    auto loop = [this](bool leave_early) {
        zone_scope scope;
        EXPECT_EQ(scope.level(), 1);
        add_region(2, 1, 2, 1, 'b', 0, nullptr);
        // The count is taken before the scope's destructor runs, so it still includes the region
        // added inside: 2 here, 1 after the return.
        if (leave_early) return count();
        add_region(3, 1, 3, 1, 'c', 0, nullptr);
        return count();
    };
    EXPECT_EQ(loop(true), 2);
    EXPECT_EQ(zone_level, 0);
    EXPECT_EQ(count(), 1) << "the closed loop's regions are gone";
    EXPECT_EQ(loop(false), 3);
    EXPECT_EQ(zone_level, 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(RegionTest, ScopeKeepingTheKeyBarLeavesOnlyItsBar) {
    {
        zone_scope scope(zone_scope::keep_key_bar);
        add_region(3, 1, 3, 4, 'x', 0, nullptr);
        add_region(24, 2, 24, 8, K_F1, 0, nullptr);
        add_region(24, 10, 24, 14, K_ESC, 0, nullptr);
        add_region(4, 1, 4, 4, 'y', 0, nullptr);
    }
    EXPECT_EQ(zone_level, 0);
    ASSERT_EQ(count(), 2) << "the dialog's regions go, its key bar stays for the caller";
    EXPECT_EQ(hotzones->key, K_F1);
    EXPECT_EQ(hotzones->next->key, K_ESC);
}

TEST_F(RegionTest, FloorHidesLowerLevels) {
    add_region(5, 5, 5, 5, 'a', 0, nullptr);
    zone_level = 1;
    // With the floor at 1, a region of level 0 is passed over even though the pointer is on it.
    hit_floor(1);
    at(5, 5);
    int16_t v = 0;
    EXPECT_EQ(hit_region(&v, M_RELEASE), 0);
}

TEST_F(RegionTest, BarRegionsAreDroppedApart) {
    zone_level = 1;
    add_region(3, 1, 3, 4, 'x', 0, nullptr);
    add_region(24, 2, 24, 8, K_F1, 0, nullptr);
    add_region(24, 10, 24, 14, K_ESC, 0, nullptr);
    add_region(4, 1, 4, 4, 'y', 0, nullptr);
    // This bar region comes after 'y', outside the unbroken run of F1 and Esc, so
    // drop_level_regions removes it along with 'x' and 'y'.
    add_region(24, 20, 24, 24, K_F2, 0, nullptr);
    drop_level_regions();
    ASSERT_EQ(count(), 2) << "the first run of bar regions stays";
    EXPECT_EQ(hotzones->key, K_F1);
    drop_bar_regions();
    EXPECT_EQ(count(), 0);
}

TEST_F(RegionTest, RemoveAndMoveByTag) {
    add_region(5, 5, 6, 10, 'a', 1, "tag");
    add_region(5, 5, 6, 10, 'a', 1, nullptr);
    // A null tag matches the untagged region, not the tagged one that is otherwise equal.
    remove_region('a', 1, nullptr);
    ASSERT_EQ(count(), 1);
    EXPECT_STREQ(hotzones->tag, "tag");
    // The region is found by its old corner and tag and keeps its size: moving 5,5 to 10,20 adds 5
    // rows and 15 columns, so the far corner 6,10 becomes 11,25.
    move_region(5, 5, 10, 20, "tag");
    EXPECT_EQ(hotzones->row1, 10);
    EXPECT_EQ(hotzones->col1, 20);
    EXPECT_EQ(hotzones->row2, 11);
    EXPECT_EQ(hotzones->col2, 25);
}

TEST_F(RegionTest, RemovedRegionIsForgottenAsTheLastHit) {
    add_region(5, 5, 5, 5, 'a', 0, nullptr);
    zone_level = 1;
    at(5, 5);
    int16_t v = 0;
    ASSERT_EQ(hit_region(&v, M_PRESS), 1);
    pushed();
    zone_level = 0;
    // Dropping must also clear the memory of the last region hit. If a pointer to the freed node
    // were kept and 'b' landed at the same address, the next press would count as a repeat and
    // return 0.
    drop_regions(0);
    add_region(5, 5, 5, 5, 'b', 0, nullptr);  // may reuse the freed node
    zone_level = 1;
    EXPECT_EQ(hit_region(&v, M_PRESS), 1);
    EXPECT_EQ(pushed(), (std::vector<int>{K_ESC, 'b'}));
}

TEST_F(ScreenTest, WithoutADriverNothingHappens) {
    windows();
    EXPECT_EQ(mouse_on, 0);
    EXPECT_EQ(add_region(1, 1, 1, 1, 'a', 0, nullptr), 0);
    int16_t v = 0;
    EXPECT_EQ(hit_region(&v, M_RELEASE), 0);
    EXPECT_EQ(poll_mouse(), 0);
    EXPECT_EQ(mouse_in_w(), 0);
    push_key('q');
    push_key(K_ESC);
    // Without a driver there is no release to wait for, but the call still discards the pending
    // keys.
    wait_release();
    EXPECT_EQ(pending_keys(), 0);
}

TEST_F(RegionTest, ClickOnAChoiceSelectsIt) {
    creat_w(5, 10, 3, 30);
    // The entry with a null text ends the list.
    optinfo opts[] = {{2, 2, "Alpha"}, {2, 10, "Beta"}, {2, 18, "Gamma"}, {2, 1, nullptr}};
    // Press and release over "Gamma": screen row 4 + 2, columns 9 + 18 onwards.
    queue_states({{1, 6, 28}, {0, 6, 28}});
    EXPECT_EQ(get_choice(opts, 0, -1), 2);
    EXPECT_EQ(lastkey, K_ENTER);
    EXPECT_EQ(zone_level, 0);
}

TEST_F(RegionTest, ClickOnAnOuterKeyBarLeavesTheChoice) {
    keys_w(K_F1, "Help", K_F5, "Outer", 0);  // level 0, on the main window
    creat_w(5, 10, 3, 30);
    optinfo opts[] = {{2, 2, "Alpha"}, {2, 10, "Beta"}, {2, 1, nullptr}};
    // The choice's own bar covers columns 2-14; F5 Outer lies at 10-17 beneath it and beyond.
    queue_states({{1, 24, 17}, {0, 24, 17}});
    // F5's region is at level 0 and the choice runs one level up, so the hit pushes K_ESC and then
    // K_F5. The K_ESC ends the choice with -1; K_F5 stays queued for the caller's next get_key.
    EXPECT_EQ(get_choice(opts, 1, -1), -1);
    EXPECT_EQ(lastkey, K_ESC);
    EXPECT_EQ(get_key(), K_F5);
    EXPECT_EQ(zone_level, 0);
}

}  // namespace
}  // namespace korva::test
