// List slots and nodes: building, sorting, linking, the cursors and freeing.
#include "foundation/lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace korva {
namespace {

// Records are small ints allocated on the heap, so that freeing is checked by the sanitizer.
int* rec(int v) {
    // The list takes over this block, and it is freed through release when the list is freed or by
    // the test that unlinked its node.
    int* p = static_cast<int*>(malloc(sizeof(int)));
    *p = v;
    return p;
}
void release(void* r) { free(r); }

std::vector<int> pending;
// Called by lst_build again and again: each call hands over the next pending value as a new
// record, and null ends the list.
void* generator() {
    if (pending.empty()) return nullptr;
    int v = pending.front();
    pending.erase(pending.begin());
    return rec(v);
}

class Lists : public ::testing::Test {
protected:
    // Makes slot 0 the current list, emptied and marked as in use, without going through the
    // library's own way of opening a slot.
    void SetUp() override {
        lst_current = 0;
        lst_slots[0] = lsthead{};
        lst_slots[0].in_use = 1;
    }
    void TearDown() override {
        // lst_free works on the current list, so slot 0 is selected first. A test may have freed
        // it already, so a second call on an empty slot must do no harm. Afterwards no list is
        // current.
        lst_current = 0;
        lst_free(release);
        lst_current = -1;
    }
    void build(std::vector<int> v) {
        pending = std::move(v);
        lst_build(generator);
    }
    // The records from first to last, checking the links both ways.
    std::vector<int> values() {
        std::vector<int> out;
        lstnode* prev = nullptr;
        for (lstnode* n = lst_head()->first; n; n = n->next) {
            EXPECT_EQ(n->prev, prev);
            out.push_back(*static_cast<int*>(n->data));
            prev = n;
        }
        return out;
    }
    lstnode* node(int i) {
        // Counts from 0. The walk does not test for the end, so i must be less than the number of
        // nodes.
        lstnode* n = lst_head()->first;
        while (i--) n = n->next;
        return n;
    }
};

TEST_F(Lists, BuildAppendsInOrderAndCounts) {
    build({3, 1, 2});
    EXPECT_EQ(lst_count, 3);
    EXPECT_EQ(values(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(lst_head()->top, lst_head()->first);
}

TEST_F(Lists, BuildWithNothingLeavesListEmpty) {
    // A stale count, to show that a build without records sets it to 0 and does not just leave it
    // alone.
    lst_count = 9;
    build({});
    EXPECT_EQ(lst_count, 0);
    EXPECT_EQ(lst_head()->first, nullptr);
    EXPECT_EQ(lst_first(), nullptr);
}

// The order callback gives nonzero when a belongs after b. Equal records give 0, which is what
// lets a stable sort leave them as they are.
int greater(void* a, void* b) { return *static_cast<int*>(a) > *static_cast<int*>(b); }
// Orders by tens only, so that records of equal tens show whether the sort is stable.
int greater_tens(void* a, void* b) { return *static_cast<int*>(a) / 10 > *static_cast<int*>(b) / 10; }

int greater_thousands(void* a, void* b) { return *static_cast<int*>(a) / 1000 > *static_cast<int*>(b) / 1000; }

// lst_sort returns 0 when nothing had to move, which covers the empty list too, and 1 when it
// changed the order.
TEST_F(Lists, SortResults) {
    EXPECT_EQ(lst_sort(greater), 0);  // empty
    build({1, 2, 3});
    EXPECT_EQ(lst_sort(greater), 0);  // already in order
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Lists, SortTwoReversedSetsTopOnFirst) {
    build({2, 1});
    // top starts on the second node, so the check below passes only if the sort itself brings it
    // back to the first.
    lst_head()->top = node(1);
    EXPECT_EQ(lst_sort(greater), 1);
    EXPECT_EQ(values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(lst_head()->top, lst_head()->first);
}

TEST_F(Lists, SortIsStableAndCarriesHideFlag) {
    build({31, 10, 32, 11, 20});
    node(0)->hide = 1;  // 31 is hidden
    EXPECT_EQ(lst_sort(greater_tens), 1);
    EXPECT_EQ(values(), (std::vector<int>{10, 11, 20, 31, 32}));
    // 31 moves from place 0 to place 3, ahead of 32 as before, and its hide flag must have moved
    // with it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(node(i)->hide, i == 3 ? 1 : 0) << i;
}

TEST_F(Lists, SortOfManyRecordsIsStable) {
    // 2,000 records in 20 groups given in falling order, each group's members spread over the
    // whole list: far more than a sort's small runs, so the merges of runs must keep the order
    // of equal keys too. (Its speed on 60,000 records is bench/lists_bench.cpp's.)
    std::vector<int> in;
    // The thousands are the group and the rest is the order of arrival: i = 0 gives 19000, i = 19
    // gives 0 and i = 20 gives 19001. The rest goes no higher than 99, so it cannot spill into the
    // group.
    for (int i = 0; i < 2000; ++i) in.push_back((19 - i % 20) * 1000 + i / 20);
    build(in);
    EXPECT_EQ(lst_sort(greater_thousands), 1);
    std::vector<int> out = values();
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 1; i < out.size(); ++i) {
        ASSERT_LE(out[i - 1] / 1000, out[i] / 1000) << i;
        if (out[i - 1] / 1000 == out[i] / 1000) {
            // Within a group the values were given in rising order, so a smaller one after a
            // larger one means that equal keys were exchanged.
            ASSERT_LT(out[i - 1], out[i]) << "equal keys keep their order";
        }
    }
}

// The nodes stay where they are in the chain and only their contents change places. tag belongs to
// the node and stays behind, and the first argument is returned.
TEST_F(Lists, SwapExchangesDataAndHideNotTag) {
    build({1, 2});
    lstnode* a = node(0);
    lstnode* b = node(1);
    a->hide = 1;
    a->tag = 7;
    EXPECT_EQ(lst_swap(a, b), a);
    EXPECT_EQ(values(), (std::vector<int>{2, 1}));
    EXPECT_EQ(a->hide, 0);
    EXPECT_EQ(b->hide, 1);
    EXPECT_EQ(a->tag, 7);
    EXPECT_EQ(b->tag, 0);
}

lstnode* new_node(int v) {
    // Zeroed, so the links, hide and tag start out clear. Once the node is linked in, TearDown
    // frees it with the list.
    auto* n = static_cast<lstnode*>(calloc(1, sizeof(lstnode)));
    n->data = rec(v);
    return n;
}

TEST_F(Lists, InsertAfterOnEmptyAndInMiddle) {
    lstnode* n1 = new_node(1);
    // A null second argument puts the node into the empty list as its first, and the node itself
    // is returned; otherwise the node it was put after comes back.
    EXPECT_EQ(lst_insert_after(n1, nullptr), n1);
    EXPECT_EQ(lst_head()->first, n1);
    EXPECT_EQ(lst_head()->top, n1);
    lstnode* n3 = new_node(3);
    EXPECT_EQ(lst_insert_after(n3, n1), n1);
    // Goes in last but between 1 and 3, so the links on both sides have to be mended.
    lstnode* n2 = new_node(2);
    EXPECT_EQ(lst_insert_after(n2, n1), n1);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Lists, UnlinkFirstAndOnly) {
    build({1, 2});
    lstnode* first = node(0);
    lstnode* after = lst_unlink(first);
    EXPECT_EQ(after, node(0));
    EXPECT_EQ(values(), (std::vector<int>{2}));
    // lst_unlink only takes the node out of the chain. The record and the node now belong to the
    // caller, who frees both.
    release(first->data);
    free(first);

    lstnode* only = node(0);
    lst_head()->top = only;
    EXPECT_EQ(lst_unlink(only), nullptr);
    EXPECT_EQ(lst_head()->first, nullptr);
    EXPECT_EQ(lst_head()->top, only);  // the caller moves top
    // Cleared before the node is freed, or top would point to freed memory when TearDown runs.
    lst_head()->top = nullptr;
    release(only->data);
    free(only);
}

TEST_F(Lists, UnlinkMiddleReturnsFollower) {
    build({1, 2, 3});
    lstnode* mid = node(1);
    lstnode* after = lst_unlink(mid);
    EXPECT_EQ(after, node(1));
    EXPECT_EQ(values(), (std::vector<int>{1, 3}));
    release(mid->data);
    free(mid);
}

// Gives -1 for null, so the end of a walk can be compared like a value.
int val(void* r) { return r ? *static_cast<int*>(r) : -1; }

TEST_F(Lists, CursorsWalkIndependently) {
    build({1, 2, 3});
    std::vector<std::pair<int, int>> pairs;
    // The inner walk restarts the second cursor for each record of the outer one. If the two
    // shared a position, the outer walk would end early and there would not be 3 * 3 = 9 pairs.
    for (void* a = lst_first(); a; a = lst_next())
        for (void* b = lst_first2(); b; b = lst_next2()) pairs.emplace_back(val(a), val(b));
    EXPECT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs.back(), std::make_pair(3, 3));
    EXPECT_EQ(val(lst_first()), 1);
    EXPECT_EQ(val(lst_next()), 2);
    EXPECT_EQ(val(lst_prev()), 1);
    // Stepping back from the first record gives null and does not wrap to the last.
    EXPECT_EQ(val(lst_prev()), -1);
}

TEST_F(Lists, ShownWalkSkipsHidden) {
    build({1, 2, 3, 4});
    node(0)->hide = 1;
    node(2)->hide = 1;
    EXPECT_EQ(val(lst_first_shown()), 2);
    EXPECT_EQ(val(lst_next_shown()), 4);
    EXPECT_EQ(val(lst_next_shown()), -1);
    node(1)->hide = node(3)->hide = 1;
    EXPECT_EQ(lst_first_shown(), nullptr);
}

std::vector<std::pair<int, int>> each_calls;
void each_fn(void* r, int16_t i) { each_calls.emplace_back(val(r), i); }

TEST_F(Lists, EachCountsFromStartOverShownRecords) {
    build({1, 2, 3, 4});
    node(1)->hide = 1;
    each_calls.clear();
    // The hidden record takes no number, so 1, 3 and 4 get 5, 6 and 7. The result 4 is one more
    // than the three calls made, in line with the 1 returned when there is no list.
    EXPECT_EQ(lst_each(each_fn, 5), 4);
    EXPECT_EQ(each_calls, (std::vector<std::pair<int, int>>{{1, 5}, {3, 6}, {4, 7}}));
}

TEST_F(Lists, AppendNewGivesZeroedRecordAtEnd) {
    // The record's size is the caller's choice, 10 bytes here and 4 below, and all of it must be
    // zero.
    auto* r = static_cast<unsigned char*>(lst_append_new(10));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r[i], 0);
    EXPECT_EQ(lst_head()->first->data, r);
    EXPECT_EQ(lst_head()->top, lst_head()->first);
    EXPECT_EQ(lst_head()->first->prev, nullptr);
    void* r2 = lst_append_new(4);
    EXPECT_EQ(lst_head()->first->next->data, r2);
    EXPECT_EQ(lst_head()->first->next->prev, lst_head()->first);
}

int freed;
void count_free(void* r) {
    ++freed;
    free(r);
}

TEST_F(Lists, FreeReleasesEveryRecordAndClearsSlot) {
    build({1, 2, 3});
    // Both cursors are set on the list first, so the null checks below show that lst_free cleared
    // them and left none on a freed node.
    lst_first();
    lst_first2();
    freed = 0;
    lst_free(count_free);
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(lst_head()->first, nullptr);
    EXPECT_EQ(lst_head()->top, nullptr);
    EXPECT_EQ(lst_head()->in_use, 0);
    EXPECT_EQ(lst_cursor1, nullptr);
    EXPECT_EQ(lst_cursor2, nullptr);
}

// With no current list the walks and lst_free are harmless, while the calls that change a list end
// the program, as the next test shows.
TEST(ListsNoSlot, IteratorsGiveNullAndFreeDoesNothing) {
    lst_current = -1;
    EXPECT_EQ(lst_first(), nullptr);
    EXPECT_EQ(lst_first_shown(), nullptr);
    EXPECT_EQ(lst_first2(), nullptr);
    EXPECT_EQ(lst_each(each_fn, 0), 1);
    lst_free(release);
    EXPECT_EQ(lst_head(), nullptr);
}

TEST(ListsNoSlotDeathTest, ChangesEndTheProgramNamingTheFunction) {
    lst_current = -1;
    // EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test
    // program itself.
    EXPECT_EXIT(lst_append_new(4), ::testing::ExitedWithCode(1), "lst_append_new\\(\\): No current list");
    EXPECT_EXIT(lst_build(generator), ::testing::ExitedWithCode(1), "lst_build\\(\\): No current list");
    EXPECT_EXIT(lst_sort(greater), ::testing::ExitedWithCode(1), "lst_sort\\(\\): No current list");
}

}  // namespace
}  // namespace korva
