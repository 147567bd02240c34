/*
 * Builds lists of ints and tagged pairs through handles and checks item order, the links in both
 * directions and the cursor after adds, moves and deletes. The cursor is the shared state: adding,
 * stepping and deleting move it or act on it, so a test places it with slist_get before a call
 * that depends on it. keys walks the whole list and moves the cursor as well, so a cursor check
 * has to come before it. Lists made through make are freed in TearDown; a test that calls
 * slist_new directly frees its own.
 */
#include "foundation/slist.h"

#include <gtest/gtest.h>

#include <vector>

namespace korva {
namespace {

int16_t ascending(const void* a, const void* b) {
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    // Comparing instead of subtracting keeps the sign right: the difference 65536 - 0 would be cut
    // to 0 in an int16_t and make unequal items look equal.
    return int16_t(x < y ? -1 : x > y ? 1 : 0);
}

// Items are pairs: the key compared, and a tag that tells equal keys apart.
struct tagged {
    int key;
    int tag;
};
// The tag takes no part, so {5, 1} and {5, 3} compare equal.
int16_t by_key(const void* a, const void* b) {
    return ascending(&static_cast<const tagged*>(a)->key, &static_cast<const tagged*>(b)->key);
}

class Slist : public ::testing::Test {
protected:
    void TearDown() override {
        for (int16_t h : handles) slist_free(h);
    }
    int16_t make(slist_cmp cmp, int16_t size) {
        int16_t h = slist_new(cmp, size);
        handles.push_back(h);
        return h;
    }
    // Walks from the head by next and from the tail by prev, checking the ring both ways.
    static std::vector<int> keys(int16_t h) {
        std::vector<int> fwd;
        // slist_next and slist_prev return null at the ends instead of going round the ring, which
        // ends both loops.
        for (void* p = slist_get(h, 0, 0); p; p = slist_next(h)) fwd.push_back(*static_cast<int*>(p));
        std::vector<int> back;
        for (void* p = slist_get(h, 0, 2); p; p = slist_prev(h)) back.push_back(*static_cast<int*>(p));
        std::vector<int> rev(back.rbegin(), back.rend());
        EXPECT_EQ(fwd, rev) << "the prev links disagree with the next links";
        return fwd;
    }
    std::vector<int16_t> handles;
};

TEST_F(Slist, AddsInOrderWithCursorOnTheLastAdded) {
    int16_t h = make(ascending, sizeof(int));
    for (int v : {3, 1, 2}) ASSERT_EQ(slist_add(h, &v, 0), 0);
    EXPECT_EQ(*static_cast<int*>(slist_cur(h)), 2);
    EXPECT_EQ(keys(h), (std::vector<int>{1, 2, 3}));
    int v = 0;
    slist_add(h, &v, 1);  // appended whatever its order
    v = 9;
    // The sorted add still puts 9 last, as 9 is greater than each item, though the appended 0 has
    // broken the order.
    slist_add(h, &v, 0);
    EXPECT_EQ(keys(h), (std::vector<int>{1, 2, 3, 0, 9}));
}

TEST_F(Slist, EqualItemGoesInFrontAndFindTakesTheFirst) {
    int16_t h = make(by_key, sizeof(tagged));
    tagged items[] = {{5, 1}, {7, 2}, {5, 3}};
    for (auto& t : items) slist_add(h, &t, 0);
    std::vector<int> tags;
    for (void* p = slist_get(h, 0, 0); p; p = slist_next(h)) tags.push_back(static_cast<tagged*>(p)->tag);
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 2}));
    tagged key{5, 0};
    EXPECT_EQ(static_cast<tagged*>(slist_find(h, &key))->tag, 3);
    key.key = 6;
    // The cursor goes to the tail, whose tag is 2, so that a failed find which moved it would
    // show.
    slist_get(h, 0, 2);
    EXPECT_EQ(slist_find(h, &key), nullptr);
    EXPECT_EQ(static_cast<tagged*>(slist_cur(h))->tag, 2);  // cursor unchanged
}

TEST_F(Slist, NextPrevAndGet) {
    int16_t h = make(ascending, sizeof(int));
    for (int v : {10, 20, 30}) slist_add(h, &v, 1);
    EXPECT_EQ(slist_setcur(h, nullptr), -1);
    slist_get(h, 0, 0);
    EXPECT_EQ(slist_prev(h), nullptr);  // on the first item: the cursor stays
    EXPECT_EQ(*static_cast<int*>(slist_cur(h)), 10);
    slist_get(h, 0, 2);
    snode* tail = slist_curnode(h);
    slist_get(h, 0, 0);
    EXPECT_EQ(slist_setcur(h, tail), 0);
    EXPECT_EQ(*static_cast<int*>(slist_cur(h)), 30);

    // The cases share one list and run in order: each starts from the cursor the one before left.
    // So the step of -1 from the cursor goes from 30 to 20, and the unknown origin leaves 20.
    struct Case {
        const char* what;
        int16_t n, origin;
        int want;  // 0: NULL
        int cursor_after;
    } cases[] = {
        {"tail", 0, 2, 30, 30},
        {"one before the tail", -1, 2, 20, 20},
        {"head", 0, 0, 10, 10},
        {"two from the head", 2, 0, 30, 30},
        {"off the end restores the cursor", 5, 0, 0, 30},
        {"back off the start restores the cursor", -3, 2, 0, 30},
        {"from the cursor", -1, 1, 20, 20},
        {"unknown origin", 0, 3, 0, 20},
    };
    slist_get(h, 0, 2);
    for (const auto& c : cases) {
        void* p = slist_get(h, c.n, c.origin);
        if (c.want) {
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_EQ(*static_cast<int*>(p), c.want) << c.what;
        } else {
            EXPECT_EQ(p, nullptr) << c.what;
        }
        EXPECT_EQ(*static_cast<int*>(slist_cur(h)), c.cursor_after) << c.what;
    }
}

TEST_F(Slist, FreshListNextWalksFromTheHead) {
    int16_t h = make(ascending, sizeof(int));
    EXPECT_EQ(slist_next(h), nullptr);  // empty
    EXPECT_EQ(slist_cur(h), nullptr);
    EXPECT_EQ(slist_del(h), -1);        // no cursor
    for (int v : {1, 2, 3}) slist_add(h, &v, 0);
    slist_get(h, 0, 0);
    slist_del(h);  // head removed: cursor none
    EXPECT_EQ(slist_curnode(h), nullptr);
    // With no cursor, slist_next starts at the head, now 2; at the tail it returns null and stays
    // on 3, so the two states differ.
    EXPECT_EQ(*static_cast<int*>(slist_next(h)), 2);
    EXPECT_EQ(*static_cast<int*>(slist_next(h)), 3);
    EXPECT_EQ(slist_next(h), nullptr);
    EXPECT_EQ(*static_cast<int*>(slist_cur(h)), 3);
}

TEST_F(Slist, DeleteKeepsTheRingWhole) {
    struct Case {
        const char* what;
        int16_t n, origin;  // the node deleted
        std::vector<int> left;
        // A delete moves the cursor to the item before the deleted one: removing 2 leaves it on 1,
        // removing 4 on 3. The head has none before it.
        int cursor;  // 0: none
    } cases[] = {
        {"head", 0, 0, {2, 3, 4}, 0},
        {"middle", 1, 0, {1, 3, 4}, 1},
        {"tail", 0, 2, {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        int16_t h = make(ascending, sizeof(int));
        for (int v : {1, 2, 3, 4}) slist_add(h, &v, 1);
        slist_get(h, c.n, c.origin);
        ASSERT_EQ(slist_del(h), 0) << c.what;
        if (c.cursor) EXPECT_EQ(*static_cast<int*>(slist_cur(h)), c.cursor) << c.what;
        else EXPECT_EQ(slist_curnode(h), nullptr) << c.what;
        EXPECT_EQ(keys(h), c.left) << c.what;
        int v = 99;
        slist_add(h, &v, 0);  // appending after a delete finds the right tail
        std::vector<int> with = c.left;
        with.push_back(99);
        EXPECT_EQ(keys(h), with) << c.what;
    }
    int16_t one = make(ascending, sizeof(int));
    int v = 1;
    slist_add(one, &v, 0);
    EXPECT_EQ(slist_del(one), 0);
    EXPECT_EQ(slist_next(one), nullptr);
    slist_add(one, &v, 0);
    EXPECT_EQ(keys(one), (std::vector<int>{1}));
}

TEST_F(Slist, HandlesRunOutAndAreReused) {
    std::vector<int16_t> all;
    // Other live lists may hold handles, so the loop takes what it gets up to SLIST_MAX; with all
    // taken, the one freed handle is the only one slist_new can return.
    for (int i = 0; i < SLIST_MAX; ++i) {
        int16_t h = slist_new(ascending, sizeof(int));
        if (h < 0) break;
        all.push_back(h);
    }
    EXPECT_EQ(slist_new(ascending, sizeof(int)), -1);
    ASSERT_GT(all.size(), 3u);
    int16_t third = all[3];
    EXPECT_EQ(slist_free(third), 0);
    EXPECT_EQ(slist_new(ascending, sizeof(int)), third);
    EXPECT_EQ(slist_free(third), 0);
    EXPECT_EQ(slist_free(third), -1);  // no list any more
    EXPECT_EQ(slist_add(third, &third, 0), -1);
    EXPECT_EQ(slist_next(-1), nullptr);
    EXPECT_EQ(slist_get(SLIST_MAX, 0, 0), nullptr);
    for (int16_t h : all)
        if (h != third) slist_free(h);
}

TEST_F(Slist, ItemsAreCopies) {
    int16_t h = make(ascending, sizeof(int));
    int v = 5;
    slist_add(h, &v, 0);
    // Changing v after the add must not reach the list.
    v = 6;
    int* kept = static_cast<int*>(slist_cur(h));
    EXPECT_EQ(*kept, 5);
    EXPECT_NE(kept, &v);
}

}  // namespace
}  // namespace korva
