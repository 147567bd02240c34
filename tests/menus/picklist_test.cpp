// The pick list on the memory screen: marker rows, scrolling, typed letters with wrap, single
// and multiple choice, extra ending keys and resuming with the same owner window.
#include "menus/picklist.h"

#include <cstring>
#include <string>
#include <vector>

#include "screen/choice.h"
#include "screen/frames.h"
#include "screen_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

// Every list item is a fixed 16-byte buffer, so a name can hold at most 15 characters and its
// ending zero.
constexpr int ITEM = 16;

// Plain byte order, so capitals sort before small letters ("Banana" before "apple"). The result is
// cut to -1, 0 or 1 so that narrowing to int16_t cannot change its sign.
int16_t by_name(const void* a, const void* b) {
    int r = strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
    return static_cast<int16_t>(r < 0 ? -1 : r > 0);
}
const char* name_of(const void* item) { return static_cast<const char*>(item); }
// Hides the items whose name starts with '_'.
const char* shown_only(const void* item) {
    const char* s = static_cast<const char*>(item);
    return s[0] == '_' ? nullptr : s;
}

std::vector<std::string> screens;  // the picker's rows at each F1
uint16_t owner;

// Each row adds ten characters and a bar, so row n of the picker, counted from 0, starts at offset
// 11 * n of the saved string. The tests cut their substrings by that rule.
void shot(int16_t) {
    refresh_w();
    std::string s;
    for (int r = 4; r <= 11; ++r) s += screen_text(r, 11, 10) + "|";
    screens.push_back(s);
}

class PickTest : public MenuScreenTest {
protected:
    int16_t list = -1;
    void SetUp() override {
        MenuScreenTest::SetUp();
        screens.clear();
        // Has to follow the base SetUp, which clears help_fn. F1 inside the picker then saves a
        // screen.
        help_fn = shot;
        owner = 0;
        hcreat_w(3, 10, 10, 14, &owner);
        frame_w(0, 5);
    }
    void TearDown() override {
        // The picker's state goes first, while its list and the owner window still exist.
        pick_free(&owner);
        if (list >= 0) slist_free(list);
        MenuScreenTest::TearDown();
    }
    void fill(std::vector<std::string> names) {
        list = slist_new(by_name, ITEM);
        for (const std::string& n : names) {
            char item[ITEM] = {};
            // The buffer starts zeroed and its last byte is never written, so a longer name is cut
            // but still ends.
            strncpy(item, n.c_str(), ITEM - 1);
            slist_add(list, item, 0);
        }
    }
    void numbered(int n) {
        std::vector<std::string> v;
        // The leading zero keeps text order equal to number order: ITEM02 sorts before ITEM10.
        for (int i = 1; i <= n; ++i) v.push_back("ITEM" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        fill(v);
    }
    // Gives a selection list (0 or more) that chosen() must free, -1 after Esc, or -2 when there
    // is nothing to show. The keys must be queued before the call.
    int16_t pick(int multi, int rows = 8, pick_textfn text = name_of) {
        return pick_items(2, 2, rows, 10, &owner, list, text, multi, 7, 0, 0, K_F10, 0);
    }
    // The names of a selection list, in the order chosen; frees it.
    std::vector<std::string> chosen(int16_t sel) {
        std::vector<std::string> v;
        // An entry holds a pointer to the name, not the name itself, hence the extra dereference.
        // The names are copied into strings before the list is freed.
        for (void** p = static_cast<void**>(slist_get(sel, 0, 0)); p;
             p = static_cast<void**>(slist_next(sel)))
            v.push_back(static_cast<const char*>(*p));
        slist_free(sel);
        return v;
    }
};

TEST_F(PickTest, MarkerRowsWhenTheListIsLongerThanTheRows) {
    numbered(20);
    keys({K_F1, K_END, K_F1, K_HOME, K_F1, K_ESC});
    EXPECT_EQ(pick(0), -1);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0],
              " ITEM01   | ITEM02   | ITEM03   | ITEM04   | ITEM05   | ITEM06   | ITEM07   "
              "| ...      |");
    EXPECT_EQ(screens[1],
              " ...      | ITEM14   | ITEM15   | ITEM16   | ITEM17   | ITEM18   | ITEM19   "
              "| ITEM20   |");
    EXPECT_EQ(screens[2], screens[0]);
    refresh_w();
    EXPECT_EQ(screen_attr(11, 12), ATTR_5);  // the marker row
}

TEST_F(PickTest, ShortListNeedsNoMarkerRow) {
    numbered(5);
    keys({K_F1, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
    int16_t sel = pick(0);
    ASSERT_GE(sel, 0);
    EXPECT_EQ(chosen(sel), (std::vector<std::string>{"ITEM05"}));  // Down stops on the last
    EXPECT_EQ(screens[0].substr(0, 55),
              " ITEM01   | ITEM02   | ITEM03   | ITEM04   | ITEM05   |");
    EXPECT_EQ(screens[0].substr(55), "          |          |          |");
}

TEST_F(PickTest, ScrollingDownBringsTheTopMarkerRow) {
    numbered(20);
    // Down to the last item shown, then once more: the top marker row appears.
    keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_F1, K_PGDN, K_F1, K_ESC});
    // Seven Downs from ITEM01 reach ITEM08. With both markers showing, six of the eight rows are
    // left for items, 3 to 8.
    pick(0);
    EXPECT_EQ(screens[0].substr(0, 22), " ...      | ITEM03   |");
    EXPECT_EQ(screens[0].substr(66, 22), " ITEM08   | ...      |");
    // PgDn on the last item shown pages on by five: the rows show 8 to 13.
    EXPECT_EQ(screens[1].substr(0, 22), " ...      | ITEM08   |");
    EXPECT_EQ(screens[1].substr(66, 22), " ITEM13   | ...      |");
}

TEST_F(PickTest, TypedLettersFindTheNextItemAndWrap) {
    fill({"apple", "Banana", "cherry", "berry", "date"});
    // Sorted: Banana, apple, berry, cherry, date.
    keys({'b', 'b', 'B', K_ENTER});
    // The search starts after the current item and ignores case: from Banana to berry, round to
    // Banana, then to berry again.
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"berry"}));
    // Without this the next call would resume on berry instead of the first item.
    pick_free(&owner);
    keys({'d', 'c', '9', K_ENTER});
    // 'd' finds date, 'c' wraps round to cherry, and '9' matches nothing and leaves the choice
    // there.
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"cherry"}));
}

TEST_F(PickTest, MultipleChoice) {
    numbered(6);
    // Space twice leaves an item unmarked; Enter with nothing marked goes on.
    keys({' ', ' ', K_ENTER, K_DOWN, ' ', K_DOWN, K_DOWN, ' ', K_F1, K_ENTER});
    int16_t sel = pick(1);
    ASSERT_GE(sel, 0);
    // Offset 11 is the first column of the second row, where a marked item shows character 16.
    EXPECT_EQ(static_cast<uint8_t>(screens[0][11]), 16);  // ITEM02 marked
    EXPECT_EQ(screens[0][0], ' ');
    EXPECT_EQ(chosen(sel), (std::vector<std::string>{"ITEM02", "ITEM04"}));
}

TEST_F(PickTest, EscForgetsTheMarks) {
    numbered(6);
    keys({' ', K_DOWN, ' ', K_ESC});
    EXPECT_EQ(pick(1), -1);
    // The position outlives Esc though the marks do not: the picker resumes on ITEM02, and one
    // Down reaches ITEM03.
    keys({K_DOWN, ' ', K_ENTER});
    EXPECT_EQ(chosen(pick(1)), (std::vector<std::string>{"ITEM03"}));
}

TEST_F(PickTest, ASecondCallResumesOnTheSameItem) {
    numbered(20);
    keys({K_END, K_UP, K_ENTER});
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"ITEM19"}));
    keys({K_F1, K_ENTER});
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"ITEM19"}));
    EXPECT_EQ(screens[0].substr(0, 11), " ...      |");
}

TEST_F(PickTest, AnExtraKeyEndsLikeEnter) {
    numbered(3);
    keys({K_DOWN, K_F10});
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"ITEM02"}));
    EXPECT_EQ(lastkey, K_F10);
}

TEST_F(PickTest, ItemsWithoutTextAreLeftOut) {
    fill({"_hidden", "alpha", "beta"});
    keys({K_F1, K_DOWN, K_DOWN, K_ENTER});
    EXPECT_EQ(chosen(pick(0, 8, shown_only)), (std::vector<std::string>{"beta"}));
    EXPECT_EQ(screens[0].substr(0, 33), " alpha    | beta     |          |");
    pick_free(&owner);
    fill({"_a", "_b"});
    // No keys are queued here: with no item to show, the call returns without waiting for one.
    EXPECT_EQ(pick(0, 8, shown_only), -2);
}

TEST_F(PickTest, AStateMadeForAFreedListStartsAfresh) {
    numbered(20);
    keys({K_END, K_ENTER});
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"ITEM20"}));
    // Kept because fill() overwrites the handle and TearDown frees just the current list. While
    // the old list lives, the new one cannot get the same handle.
    int16_t old = list;
    numbered(4);
    keys({K_ENTER});
    EXPECT_EQ(chosen(pick(0)), (std::vector<std::string>{"ITEM01"}));
    slist_free(old);
}

TEST_F(PickTest, NoStateWithoutTheOwnerWindow) {
    numbered(3);
    uint16_t gone = 0;
    EXPECT_EQ(pick_items(2, 2, 8, 10, &gone, list, name_of, 0, 7, 0, 0, 0), -1);
    EXPECT_EQ(pick_free(&gone), -1);
}

}  // namespace
}  // namespace korva
