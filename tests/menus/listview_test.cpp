// The list browse over a list of numbered records on the memory screen: where the current
// record, its row and the page are after a key sequence, what the rows show, and the editing
// keys with their callbacks.
#include "menus/listview.h"

#include <string>
#include <vector>

#include "screen/text.h"
#include "screen_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

// Queues keys, lets run_lst read them, and compares the state left in lst_row, lst_ctl, lst_slots
// and the memory screen with worked-out values. The records are heap ints whose values tell them
// apart, and a setup function fills lst_ctl with the callbacks a test needs. Those callbacks
// capture nothing, so they report through globals and static locals that must be reset before a
// run. The fixture builds in slot 0 and frees the current slot's records at the end, so a test
// that opens another slot frees that one and goes back to slot 0.
int paints;  // dsp_lst calls

int value(void* rec) { return *static_cast<int*>(rec); }

void paint(int16_t row, void* rec) {
    ++paints;
    // A null record means a row with nothing to show. Its three columns are blanked so that a
    // number from a fuller page does not stay behind.
    if (rec)
        print_w(row, 4, 1, "%3d", value(rec));
    else
        hrun_w(row, 4, 1, 3, ' ');
}

int find_target;
int find_misses;
// Answers 1 for the wanted record and 0 to go on. A null record with row 0 is the call that
// reports a failed search, so it must be handled before value() dereferences the pointer.
int16_t find_value(int16_t row, void* rec) {
    if (!rec) {
        EXPECT_EQ(row, 0);
        ++find_misses;
        return 0;
    }
    return value(rec) == find_target ? 1 : 0;
}

// Does nothing when called; its presence in ord_lst is what enables the tag, swap and move keys.
void order() {}

void setup_numbers() {
    // Clearing the whole block first drops callbacks set by an earlier test, so a key is enabled
    // just when the test's own setup asks for it.
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = 6;
    lst_ctl.lstrow_n = 18;
    lst_ctl.lstcol = 3;
    lst_ctl.dsp_lst = paint;
}

class ListTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        lst_release = nullptr;
        select_mode = 0;
        paints = 0;
        find_misses = 0;
    }
    // Frees the current slot alone, then marks no slot as current so that the next test starts
    // from a known state.
    void TearDown() override {
        if (lst_head()) lst_free(free);
        lst_current = -1;
        MenuScreenTest::TearDown();
    }
    void make(int n, void (*setup)() = setup_numbers) {
        // The 1 allows slot 0 to be set up again while in use, so a test may call make twice; with
        // 0 the same call ends the program.
        setup_lst(0, 1, setup);
        for (int i = 1; i <= n; ++i) *static_cast<int*>(lst_append_new(sizeof(int))) = i;
        // Without the rewind the browse would not be sure to start on record 1, from which the key
        // sequences are counted.
        rewind_lst();
    }
    // Returns the number painted on a row, or 0 for a blank one, which is why records count from
    // 1. The refresh must come first, since the text is read from the memory screen.
    int shown(int row) {
        refresh_w();
        std::string s = screen_text(row, 4, 3);
        return s == "   " ? 0 : std::stoi(s);
    }
    int current() { return value(lst_curnode()->data); }
    // Collects the values in list order. Tests call current() after this walk and still expect the
    // record the browse stopped on.
    std::vector<int> order_now() {
        std::vector<int> v;
        for (void* r = lst_first(); r; r = lst_next()) v.push_back(value(r));
        return v;
    }
};

// One key sequence and the state expected after it. With 30 records, End gives record 30 on page
// 3, which starts at 27: row 6 + 3 = 9, and row 9 is also the last one filled.
struct browse_case {
    const char* name;
    std::vector<int> keys;
    int cur, row, page, first_shown, last_row_shown;
};

class BrowseKeys : public ListTest, public ::testing::WithParamInterface<browse_case> {};

TEST_P(BrowseKeys, CurrentRowAndPage) {
    const browse_case& c = GetParam();
    find_target = 20;
    make(30, [] {
        setup_numbers();
        lst_ctl.find_lst = find_value;
    });
    for (int k : c.keys) keys({k});
    keys({K_ESC});
    EXPECT_EQ(run_lst(), nullptr);
    EXPECT_EQ(current(), c.cur);
    EXPECT_EQ(lst_row, c.row);
    EXPECT_EQ(lst_ctl.lstpage, c.page);
    EXPECT_EQ(shown(6), c.first_shown);
    // Records are consecutive, so row r shows first_shown + r - 6: for Find, row 18 shows 14 + 12
    // = 26.
    EXPECT_EQ(shown(c.last_row_shown), c.first_shown + c.last_row_shown - 6);
    // On a short page the row under the last record must be blank, or numbers from the previous
    // page would still be standing there.
    if (c.last_row_shown < 18) {
        EXPECT_EQ(shown(c.last_row_shown + 1), 0);
    }
}

// Rows 6 to 18 (13 rows) and 30 records: pages start at records 1, 14 and 27.
INSTANTIATE_TEST_SUITE_P(
    ThirtyRecords, BrowseKeys,
    ::testing::Values(
        browse_case{"Nothing", {}, 1, 6, 1, 1, 18},
        browse_case{"DownOnce", {K_DOWN}, 2, 7, 1, 1, 18},
        browse_case{"DownPastThePage", std::vector<int>(13, K_DOWN), 14, 6, 2, 14, 18},
        browse_case{"UpAtTheFirstShowsTheLastPage", {K_UP}, 30, 9, 3, 27, 9},
        browse_case{"End", {K_END}, 30, 9, 3, 27, 9},
        browse_case{"DownOnTheLastWrapsToPageOne", {K_END, K_DOWN}, 1, 6, 1, 1, 18},
        browse_case{"Home", {K_END, K_HOME}, 1, 6, 1, 1, 18},
        browse_case{"PgDnStopsOnTheLastRow", {K_DOWN, K_DOWN, K_DOWN, K_PGDN}, 13, 18, 1, 1, 18},
        browse_case{"SecondPgDnStartsTheNextPage", {K_PGDN, K_PGDN}, 14, 6, 2, 14, 18},
        browse_case{"PgUpOnTheFirstRowShowsThePageAbove", {K_PGDN, K_PGDN, K_PGUP}, 13, 18, 1, 1, 18},
        browse_case{"PgUpMidPageGoesToTheFirstRow", {K_DOWN, K_DOWN, K_DOWN, K_PGUP}, 1, 6, 1, 1, 18},
        browse_case{"TabIsUp", {K_DOWN, K_DOWN, K_TAB}, 2, 7, 1, 1, 18},
        browse_case{"PgDnOnTheLastRecordWraps", {K_END, K_PGDN}, 1, 6, 1, 1, 18},
        browse_case{"FindShowsThePageOfTheRecord", {'f'}, 20, 12, 2, 14, 18},
        browse_case{"UpFromAPageStartShowsThePreviousRecords",
                    {K_END, K_UP, K_UP, K_UP, K_UP}, 26, 18, 2, 14, 18}),
    [](const ::testing::TestParamInfo<browse_case>& i) { return std::string(i.param.name); });

TEST_F(ListTest, FindNotFoundTellsTheCallback) {
    find_target = 99;
    make(30, [] {
        setup_numbers();
        lst_ctl.find_lst = find_value;
    });
    // The search starts with record 2 current and must leave it so, with a single not-found call.
    keys({K_DOWN, 'F', K_ESC});
    run_lst();
    EXPECT_EQ(find_misses, 1);
    EXPECT_EQ(current(), 2);
}

TEST_F(ListTest, DeleteTogglesAndUndeleteRestores) {
    static int deletes, undeletes;
    deletes = undeletes = 0;
    make(5, [] {
        setup_numbers();
        lst_ctl.del_lst = [](int16_t, void*) { ++deletes; };
        lst_ctl.und_lst = [](int16_t, void*) { ++undeletes; };
    });
    // Hides records 1 and 2, the second by F6, which makes two del_lst calls.
    keys({'d', K_DOWN, K_F6, K_ESC});
    run_lst();
    refresh_w();
    EXPECT_EQ(screen_ch(6, 2), 'D');
    EXPECT_EQ(screen_ch(7, 2), 'D');
    EXPECT_EQ(lst_slots[0].first->hide, 1);
    // The second run resumes on record 2. D on the hidden record 1 shows it again but still goes
    // through del_lst, the third call; u on record 2 goes through und_lst.
    keys({K_UP, 'D', K_DOWN, 'u', K_ESC});
    run_lst();
    refresh_w();
    EXPECT_EQ(screen_ch(6, 2), ' ');
    EXPECT_EQ(screen_ch(7, 2), ' ');
    EXPECT_EQ(deletes, 3);
    EXPECT_EQ(undeletes, 1);
}

int changes;
void* change(int16_t, void* rec) {
    ++changes;
    return rec;
}

TEST_F(ListTest, ChangeSkipsHiddenRecordsAndSpaceReturnsOnlyWithoutChange) {
    changes = 0;
    make(5, [] {
        setup_numbers();
        lst_ctl.chg_lst = change;
        lst_ctl.del_lst = [](int16_t, void*) {};
    });
    // Enter and c both change record 1, giving 2. Enter on the hidden record 2 adds nothing, and
    // Space does not end the browse while chg_lst is set, so Esc does.
    keys({K_ENTER, 'c', K_DOWN, 'd', K_ENTER, ' ', K_ESC});
    EXPECT_EQ(run_lst(), nullptr);
    EXPECT_EQ(changes, 2);

    setup_lst(1, 1, setup_numbers);
    for (int i = 1; i <= 3; ++i) *static_cast<int*>(lst_append_new(sizeof(int))) = i * 10;
    rewind_lst();
    keys({K_DOWN, ' '});
    void* got = run_lst();
    ASSERT_NE(got, nullptr);
    // The returned pointer is the record itself, still owned by the list, so it is read before
    // lst_free.
    EXPECT_EQ(value(got), 20);
    lst_free(free);
    use_lst(0);
}

TEST_F(ListTest, TagSwapAndMove) {
    make(6, [] {
        setup_numbers();
        lst_ctl.ord_lst = order;
    });
    // Tags record 2 and swaps it with record 4, two rows down; the swap also clears the tag.
    keys({K_DOWN, 't', K_DOWN, K_DOWN, 's', K_ESC});
    run_lst();
    EXPECT_EQ(order_now(), (std::vector<int>{1, 4, 3, 2, 5, 6}));
    EXPECT_EQ(lst_slots[0].first->next->tag, 0);

    // Tags the second record, now 4, and moves it behind the fourth, now 2: 1 4 3 2 becomes 1 3 2
    // 4.
    keys({K_HOME, K_DOWN, K_F8, K_DOWN, K_DOWN, 'm', K_ESC});
    run_lst();
    EXPECT_EQ(order_now(), (std::vector<int>{1, 3, 2, 4, 5, 6}));
    EXPECT_EQ(current(), 1);  // the top node becomes current
    EXPECT_EQ(shown(8), 2);

    // A second Tag only takes the mark away.
    keys({K_DOWN, 'T', 'T', K_DOWN, 'S', K_ESC});
    run_lst();
    EXPECT_EQ(order_now(), (std::vector<int>{1, 3, 2, 4, 5, 6}));
    refresh_w();
    EXPECT_EQ(screen_ch(7, 2), ' ');
}

TEST_F(ListTest, TagSwapAndMoveNeedOrdLst) {
    make(4);
    // Without ord_lst even the tag key is ignored, so the later swap and move have nothing to act
    // on.
    keys({'t', K_DOWN, 's', 'm', K_ESC});
    run_lst();
    EXPECT_EQ(order_now(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lst_slots[0].first->tag, 0);
}

int next_add;
// Hands out next_add and counts up to 100, then returns null, which ends the adding. Starting at
// 99 therefore gives two records.
void* add_number(int16_t row, void*) {
    if (next_add == 0) return nullptr;
    int* r = static_cast<int*>(getmem(sizeof(int)));
    *r = next_add;
    next_add = next_add >= 100 ? 0 : next_add + 1;
    print_w(row, 4, 1, "%3d", *r);
    return r;
}

TEST_F(ListTest, AddingOnTheLastRowContinuesOnTheFirst) {
    make(13, [] {
        setup_numbers();
        lst_ctl.add_lst = add_number;
    });
    next_add = 99;  // adds 99 and 100, then stops
    // Thirteen records fill rows 6 to 18, so 99 has no row left and starts a new page on row 6,
    // with 100 on row 7.
    keys({K_END, 'a', K_ESC});
    run_lst();
    EXPECT_EQ(order_now().size(), 15u);
    EXPECT_EQ(order_now()[13], 99);
    EXPECT_EQ(current(), 100);
    EXPECT_EQ(lst_row, 7);
    EXPECT_EQ(shown(6), 99);
    EXPECT_EQ(shown(7), 100);
}

TEST_F(ListTest, EmptyListIsFilledByAddWithoutBrowsing) {
    make(0, [] {
        setup_numbers();
        lst_ctl.add_lst = add_number;
    });
    next_add = 98;
    // No key is queued: run_lst has to return by itself once add_number gives null.
    EXPECT_EQ(run_lst(), nullptr);
    EXPECT_EQ(order_now(), (std::vector<int>{98, 99, 100}));
    EXPECT_EQ(lst_row, 6);
    EXPECT_EQ(lst_ctl.lstpage, 1);
}

TEST_F(ListTest, WithoutARowPainterRunLstWarnsAndReturns) {
    make(3, [] {
        setup_numbers();
        lst_ctl.dsp_lst = nullptr;
    });
    keys({K_ENTER});  // closes the warning box
    EXPECT_EQ(run_lst(), nullptr);
    EXPECT_EQ(pending_keys(), 0);
}

TEST_F(ListTest, SlotsKeepTheirOwnRowsAndControlBlocks) {
    make(30);
    keys({K_DOWN, K_DOWN, K_ESC});
    run_lst();
    setup_lst(1, 1, [] {
        setup_numbers();
        lst_ctl.lstrow_1 = 3;
        lst_ctl.lstrow_n = 10;
    });
    EXPECT_EQ(lst_row, 3);
    EXPECT_EQ(use_lst(0), 0);
    // Slot 0 comes back with the row its browse ended on, 6 + 2 = 8, although slot 1 started on
    // row 3.
    EXPECT_EQ(lst_row, 8);
    EXPECT_EQ(lst_ctl.lstrow_1, 6);
    EXPECT_EQ(use_lst(1), 1);
    EXPECT_EQ(lst_ctl.lstrow_1, 3);
    // Neither slot was set up, so both calls fail and slot 1 stays current.
    EXPECT_EQ(use_lst(7), -1);
    EXPECT_EQ(use_lst(20), -1);
    EXPECT_EQ(lst_current, 1);
    lst_free(free);
    use_lst(0);
}

TEST_F(ListTest, SetupFreesRecordsThroughTheHostRelease) {
    static int released;
    released = 0;
    make(4);
    lst_release = [](void* r) {
        ++released;
        free(r);
    };
    setup_lst(0, 1, setup_numbers);
    EXPECT_EQ(released, 4);
    EXPECT_EQ(lst_first(), nullptr);
    // A slot that is not in use frees nothing, not even the current slot's records.
    *static_cast<int*>(lst_append_new(sizeof(int))) = 1;
    setup_lst(5, 1, setup_numbers);
    EXPECT_EQ(released, 4);
    // Slot 5 is current here; going back to slot 0 lets TearDown free the record left there.
    lst_free(free);
    use_lst(0);
}

TEST_F(ListTest, SetupOfASlotInUseIsFatal) {
    make(1);
    // The exit happens in a child process, so the test program itself goes on.
    EXPECT_EXIT(setup_lst(0, 0, setup_numbers), ::testing::ExitedWithCode(1),
                "List Setup Failure");
}

TEST_F(ListTest, DropLastAndAddNew) {
    make(0);
    // The message for an empty list waits for a key.
    keys({K_ENTER});
    droplast_lst();  // "There Are NO Entries to Change"
    make(3, [] {
        setup_numbers();
        lst_ctl.add_lst = add_number;
    });
    next_add = 100;
    void* r = addnew_lst();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(value(r), 100);
    EXPECT_EQ(order_now(), (std::vector<int>{1, 2, 3, 100}));
    droplast_lst();
    // droplast_lst unlinks the record without freeing it, so the caller does.
    free(r);
    EXPECT_EQ(order_now(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lst_row, 6);
}

// The browse repaints only when the page changes: the cost of a key does not grow with the
// list, apart from End and Find, which walk it.
TEST_F(ListTest, BrowsingThousandsOfRecordsPaintsOnlyPages) {
    make(5000);
    std::vector<int> ks(5000, K_DOWN);
    for (int k : ks) keys({k});
    keys({K_ESC});
    paints = 0;
    run_lst();
    EXPECT_EQ(current(), 1);  // 5000 Downs wrap back to the first record
    // 5000 records make 385 pages, and the wrap paints page one again: 386 paintings. The limit
    // leaves one page spare, far below the 65000 row calls of a repaint on each key.
    int pages = 5000 / 13 + 2;
    EXPECT_LE(paints, 13 * (pages + 1));
}

TEST_F(ListTest, AClickOnARowMovesThere) {
    init_mouse();
    make(30, [] {
        setup_numbers();
        lst_ctl.cur_lst = [](int16_t, void* rec) {
            // Esc is pushed once record 4 is current, so the browse ends after the click has
            // worked. Row 9 holds record 9 - 6 + 1 = 4.
            if (value(rec) == 4) mem_push_key(bios_word(K_ESC));
        };
    });
    click(9, 10);  // row 9, column 10
    run_lst();
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(lst_row, 9);
    reset_mouse_state();
}

TEST_F(ListTest, AClickOnARowStillMovesThereAfterF2) {
    // An F2 callback that registers no region of its own: the hit floor it ran under must not
    // outlive it, or the rows would no longer take clicks.
    init_mouse();
    static int16_t floor;
    static int calls;
    // Saved before the browse, to be compared both during it and after it.
    floor = zone_floor;
    calls = 0;
    make(30, [] {
        setup_numbers();
        lst_ctl.inv_lst = [](int16_t, void*) {};
        // The second call follows F2: with the floor left raised the click could never reach
        // a row, so the browse is ended there instead.
        lst_ctl.cur_lst = [](int16_t, void* rec) {
            ++calls;
            if (value(rec) == 4 || (calls == 2 && zone_floor != floor))
                mem_push_key(bios_word(K_ESC));
        };
    });
    keys({K_F2});
    click(9, 10);  // row 9, column 10
    run_lst();
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(lst_row, 9);
    EXPECT_EQ(zone_floor, floor);
    reset_mouse_state();
}

// Runs without the fixture, so it resets lst_current itself at both ends.
TEST(LstMove, TopFollowsTheMovedNode) {
    lst_current = -1;
    setup_lst(3, 1, setup_numbers);
    std::vector<lstnode*> n;
    for (int i = 1; i <= 5; ++i) {
        *static_cast<int*>(lst_append_new(sizeof(int))) = i;
    }
    // Appending returns records, not nodes, so the nodes are collected from the chain. The indexes
    // keep meaning the original positions after a move.
    for (lstnode* p = lst_slots[3].first; p; p = p->next) n.push_back(p);
    lsthead* h = lst_head();
    h->top = n[3];
    lst_move(n[3], n[0], 2, 2);  // top was the moved node: its old successor
    EXPECT_EQ(h->top, n[4]);
    h->top = n[0];
    lst_move(n[4], n[0], 2, 1);  // top is the node moved behind, moving up a page
    EXPECT_EQ(h->top, n[4]);
    lst_free(free);
    lst_current = -1;
}

}  // namespace
}  // namespace korva
