// Field-record rules over the current list: default masks, names, the memo rule, selection
// ranges, comparators with lst_sort, and the element-file-changed check.
#include <cstring>
#include <filesystem>

#include "foundation/lists.h"
#include "records/fldrec.h"
#include "records_fixture.h"

namespace korva {
namespace {

// Runs each test on list 0. The list functions take no list argument but work on lst_current, so
// the tests build records with add() and then call the code with nothing more than a name, an id
// or a comparator.
class FldTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        lst_current = 0;
    }
    void TearDown() override {
        // The list must be freed while it is still the current one. Passing fld_free releases the
        // records too, so a test frees by hand only those it did not put in with add().
        lst_free(fld_free);
        lst_current = -1;
        RecordsTest::TearDown();
    }
    // Appends a table record, so list order is the order of the calls, which the sort test depends
    // on. The list owns the record; the returned pointer is for setting further members.
    fldrec* add(const char* name, char type = 'A', int32_t id = 0, const char* len = "1") {
        fldrec* r = fld_make(FLD_TABLE);
        fld_set(r->name, name);
        fld_set(r->lentext, len);
        r->type = type;
        r->ids[0] = id;
        lstnode* n = static_cast<lstnode*>(getmem(sizeof(lstnode)));
        n->data = r;
        // The tail is found through the links, not with lst_first() and lst_next(). In an empty
        // list last stays null and the node becomes the first.
        lstnode* last = lst_head()->first;
        while (last && last->next) last = last->next;
        lst_insert_after(n, last);
        return r;
    }
    // This restarts the list's own walk, so it must not be called in the middle of another one.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (void* p = lst_first(); p; p = lst_next()) out.emplace_back(static_cast<fldrec*>(p)->name);
        return out;
    }
};

struct mask_case {
    int width, decimals;
    const char* mask;
};
// The width counts the digits and the point but not the commas: 10 with 2 decimals leaves 10 - 2 -
// 1 = 7 whole digits, giving z,zzz,zz9.99. Only the last whole digit is a 9.
const mask_case mask_cases[] = {
    {10, 2, "z,zzz,zz9.99"},
    {4, 0, "z,zz9"},
    {3, 0, "zz9"},
    {1, 0, "9"},
    {5, 2, "z9.99"},
    {20, 4, "zzz,zzz,zzz,zzz,zz9"},  // capped at 15, decimals cut away
    {16, 6, "zzz,zzz,zz9.999999"},
    {18, 9, "zz,zzz,zz9.99999999"},  // capped at 17, one decimal cut
    {2, 2, ".9"},                    // decimals not below the width: never before the mask
    {0, 0, ""},
};

TEST_F(FldTest, DefaultMasks) {
    fldrec* r = fld_new();
    // One record serves all the cases, so each call must replace the mask before it. The last case
    // has to turn ".9" into an empty text.
    for (const mask_case& c : mask_cases) {
        fld_default_mask(r, c.width, c.decimals);
        EXPECT_STREQ(r->mask, c.mask) << c.width << "," << c.decimals;
    }
    fld_free(r);
}

TEST_F(FldTest, ConstructorsAndCopy) {
    fldrec* e = fld_make(FLD_ELEMENT);
    EXPECT_STREQ(e->lentext, "1");
    EXPECT_EQ(e->type, 'A');
    EXPECT_EQ(e->seq, -1);
    EXPECT_EQ(e->ids[0], -1);
    EXPECT_EQ(e->keytype, 0);
    fldrec* t = fld_make(FLD_TABLE);
    EXPECT_EQ(t->occ, 1);
    EXPECT_EQ(t->keytype, 'N');
    EXPECT_EQ(t->keyflag, ' ');
    EXPECT_EQ(t->segs, '0');
    EXPECT_EQ(t->seq, 0);
    fld_set(t->name, "custno");
    t->ids[2] = 9;
    t->seq = 4;
    // The two seq values differ so that the copy shows which one survives: e keeps its own 7 and
    // its changed flag, while name, ids and keytype come from t.
    e->seq = 7;
    e->changed = '1';
    fld_copy(e, t);
    EXPECT_STREQ(e->name, "custno");
    EXPECT_EQ(e->ids[2], 9);
    EXPECT_EQ(e->seq, 7);
    EXPECT_EQ(e->changed, '1');
    EXPECT_EQ(e->keytype, 'N');
    // A reset clears the name but leaves the ids alone.
    fld_reset(e);
    EXPECT_STREQ(e->name, "");
    EXPECT_EQ(e->ids[2], 9);
    fld_free(e);
    fld_free(t);
}

TEST_F(FldTest, NamesAndIds) {
    add("ABC", 'A', 1);
    add("ABCD", 'N', 2);
    add("ABCDEFGHIJ", 'T', 3);
    struct {
        // A result of 1 means the name is free; 0 means it is taken and a box was shown. Whole
        // names are compared and case counts, so "ABCDE" and "abc" are free beside "ABCD" and
        // "ABC".
        const char* name;
        int unique;
    } cases[] = {{"ABC", 0}, {"ABCD", 0}, {"AB", 1}, {"ABCDE", 1}, {"abc", 1}};
    for (auto& c : cases) EXPECT_EQ(fld_unique(c.name), c.unique) << c.name;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Duplicate Element Name - cannot add ABC",
                                               "Duplicate Element Name - cannot add ABCD"}));
    // Eleven characters are looked up, but only the first ten count, so the ten-character name is
    // found.
    ASSERT_NE(fld_find("ABCDEFGHIJK"), nullptr);
    EXPECT_EQ(fld_find("ABCDEFGHIJK")->ids[0], 3);
    EXPECT_EQ(fld_find("ABX"), nullptr);
    char buf[11];
    fld_name_of(2, buf);
    EXPECT_STREQ(buf, "ABCD");
    // The buffer still holds "ABCD" from the call before, so an unknown id must empty it.
    fld_name_of(8, buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(fld_type_of(3), 'T');
    EXPECT_EQ(fld_type_of(8), ' ');
    fldrec* d = fld_new();
    EXPECT_EQ(fld_get("ABCD", d), 0);
    EXPECT_EQ(d->type, 'N');
    // A miss also clears the record: d held id 2 from the successful call and must now show 0.
    EXPECT_EQ(fld_get("nope", d), -1);
    EXPECT_EQ(d->ids[0], 0);
    fld_free(d);
    // The look-ups leave a caller's walk alone.
    lst_first();
    fld_find("ABCDEFGHIJ");
    EXPECT_STREQ(static_cast<fldrec*>(lst_next())->name, "ABCD");
}

TEST_F(FldTest, CheckAddAndTheOneMemoRule) {
    add("memo1", 'E', 5);
    add("plain", 'A', 6);
    fldrec* again = fld_make(FLD_TABLE);
    again->ids[0] = 6;
    // The result 1 means "do not add". An id already in the list is refused without a box, and so
    // is a null record.
    EXPECT_EQ(fld_check_add(again), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(fld_check_add(nullptr), 1);
    fldrec* memo = fld_make(FLD_TABLE);
    memo->type = 'E';
    memo->ids[0] = 7;
    // The id 7 is new, so it is the type 'E' of memo1 that causes the refusal. The refused
    // record's occ also drops from 1 to 0.
    EXPECT_EQ(fld_check_add(memo), 1);
    EXPECT_EQ(memo->occ, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Only 1 Memo allowed per Table"});
    again->ids[0] = 8;
    EXPECT_EQ(fld_check_add(again), 0);
    // Neither record was put into the list, so TearDown() would not free them.
    fld_free(again);
    fld_free(memo);
}

TEST_F(FldTest, CountSegKeys) {
    add("a")->segs = '0';
    add("SegKey1")->segs = '2';
    // Its segs value would count, so only the mark keeps it out. With '0' not counting either,
    // SegKey1 and SegKey3 make the 2.
    fldrec* marked = add("SegKey2");
    marked->segs = '3';
    marked->mark = 1;
    add("SegKey3")->segs = '5';
    EXPECT_EQ(fld_count_segkeys(), 2);
}

// Criterion 3 compares numbers: "254" is in, "255" and "  0" are out, and "1K" is in because it
// reads as 1. Criterion 0 compares text, where "{" sorts just after "z" and falls outside. A null
// text gives 0.
TEST_F(FldTest, SelectionRanges) {
    struct {
        int crit;
        const char* text;
        int in;
    } cases[] = {
        {3, "10", 1},    {3, "254", 1},   {3, "255", 0},  {3, "  0", 0},      {3, "1K", 1},
        {0, "ABC", 1},   {0, "{", 0},     {2, "E", 1},    {2, "Z", 0},        {5, "", 0},
        {5, "N", 1},     {1, "Customer", 1}, {4, "99", 0}, {4, "z,zz9", 1}, {0, nullptr, 0},   {6, "A", 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(in_sel_range(c.text, c.crit), c.in) << c.crit << " " << (c.text ? c.text : "null");
    EXPECT_STREQ(sel_ranges[1].low, "0                             ");
    EXPECT_EQ(std::strlen(sel_ranges[4].high), 18u);
}

TEST_F(FldTest, ComparatorsSortStably) {
    add("delta", 'N', 1, "10");
    add("alpha", 'E', 2, "1K");
    add("charlie", 'A', 3, "2");
    add("bravo", 'N', 4, "2");
    // Here "1K" sorts above "10", unlike in the ranges, where it reads as 1. lst_sort() returns 1
    // if it changed the order and 0 if the list was already sorted.
    EXPECT_EQ(lst_sort(cmp_len_up), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"charlie", "bravo", "delta", "alpha"}));
    EXPECT_EQ(lst_sort(cmp_len_up), 0);
    EXPECT_EQ(lst_sort(cmp_name_up), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(lst_sort(cmp_type_down), 1);
    // Each sort starts from the order the last one left, which shows that ties keep their places:
    // bravo and delta, both 'N', stay in name order.
    EXPECT_EQ(names(), (std::vector<std::string>{"bravo", "delta", "alpha", "charlie"}));
    EXPECT_EQ(lst_sort(cmp_len_down), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha", "delta", "bravo", "charlie"}));
    EXPECT_EQ(lst_sort(cmp_name_down), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"delta", "charlie", "bravo", "alpha"}));
}

TEST_F(FldTest, ElementFileChangedSinceTableWasSaved) {
    std::filesystem::create_directory("records");
    write_file("records/e.elt", {});
    write_file("records/t.tbl", {});
    auto now = std::filesystem::last_write_time("records/e.elt");
    // The times are made equal by hand, since two files written in turn may differ. An equal time
    // already counts as changed.
    std::filesystem::last_write_time("records/t.tbl", now);
    EXPECT_EQ(elt_changed("E.ELT", "T.TBL", 1), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Element file E.ELT has changed since\nTable file T.TBL was last saved\n"
              "Check table file before proceeding");
    // With 0 as the last argument the answer is the same but no box appears; the count at the end
    // is still 1.
    EXPECT_EQ(elt_changed("E.ELT", "T.TBL", 0), 1);
    std::filesystem::last_write_time("records/t.tbl", now + std::chrono::seconds(2));
    EXPECT_EQ(elt_changed("E.ELT", "T.TBL", 1), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace korva
