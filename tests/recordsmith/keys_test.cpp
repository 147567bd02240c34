// Segmented keys driven through the memory backend: a field list in slot 1 and its elements in
// slot 0, keys as the BIOS gives them, boxes collected as texts and the screen read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/listview.h"
#include "platform/console.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/keys.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "records/fldrec.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/cc.h"
#include "support/memscreen.h"
#include "support/tempdir.h"
#include "table_fixture.h"

namespace korva {
namespace {

std::vector<std::string> key_boxes;
std::string seen_at_help;  // screen text taken when F1 calls for help
void keep_box(const char* text) { key_boxes.emplace_back(text); }

using test::bios_word;
using test::screen_text;
void press(std::initializer_list<int> codes) { test::keys(codes); }

// The 1-based screen row whose text from col begins with text, or 0.
int find_row(const std::string& text, int col) {
    for (int r = 1; r <= 25; ++r)
        if (screen_text(r, col, static_cast<int>(text.size())) == text) return r;
    return 0;
}

struct fieldrow {
    const char* name;
    char type;
    const char* len;
    int32_t id;
    uint16_t occ;
    char keytype;
};

fldrec* field(const fieldrow& f) {
    fldrec* r = fld_make(FLD_TABLE);
    fld_set(r->name, f.name);
    fld_set(r->lentext, f.len);
    fld_set(r->desc, f.name);
    r->type = f.type;
    r->ids[0] = f.id;
    r->occ = f.occ;
    r->keytype = f.keytype;
    return r;
}

fldrec* element(const fieldrow& f) {
    fldrec* r = fld_make(FLD_ELEMENT);
    fld_set(r->name, f.name);
    fld_set(r->lentext, f.len);
    r->type = f.type;
    r->ids[0] = f.id;
    return r;
}

std::vector<fldrec*> pending;
void* next_pending() {
    if (pending.empty()) return nullptr;
    fldrec* r = pending.front();
    pending.erase(pending.begin());
    return r;
}

// The field list's geometry; rows painted with the name only.
void test_painter(int16_t row, void* rec) {
    auto* r = static_cast<fldrec*>(rec);
    hrun_w(row, 4, 1, 60, ' ');
    if (r) putpad_w(row, 4, 2, 10, r->name);
}
void* no_add(int16_t, void*) { return nullptr; }
void fields_ctl() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = 7;
    lst_ctl.lstrow_n = 20;
    lst_ctl.lstcol = 3;
    lst_ctl.dsp_lst = test_painter;
    lst_ctl.add_lst = no_add;
}
void elements_ctl() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = 6;
    lst_ctl.lstrow_n = 18;
    lst_ctl.lstcol = 4;
    lst_ctl.dsp_lst = test_painter;
}

class SegKeyTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        key_boxes.clear();
        error_fn = keep_box;
    }
    void TearDown() override {
        TableTest::TearDown();
        keywin_handle = picker_handle = 0;
        help_fn = nullptr;
    }

    // The table: its fields in slot 1 (keys after them) and their elements in slot 0.
    void table(const std::vector<fieldrow>& fields, const std::vector<fldrec*>& keys = {}) {
        for (const fieldrow& f : fields) pending.push_back(element(f));
        setup_lst(ELEMENT_SLOT, 1, elements_ctl);
        lst_build(next_pending);
        for (const fieldrow& f : fields) pending.push_back(field(f));
        for (fldrec* k : keys) pending.push_back(k);
        setup_lst(FIELD_SLOT, 1, fields_ctl);
        lst_build(next_pending);
        rewind_lst();
        show_lst();
    }

    static std::vector<fldrec*> records() {
        std::vector<fldrec*> v;
        for (lstnode* n = lst_slots[FIELD_SLOT].first; n; n = n->next)
            v.push_back(static_cast<fldrec*>(n->data));
        return v;
    }
    static fldrec* last_record() { return records().back(); }
};

fldrec* segkey(char keytype, std::vector<std::array<int, 3>> segs) {
    fldrec* r = fld_make(FLD_TABLE);
    fld_set(r->name, "SegKey1");
    fld_set(r->desc, "Segmented Key");
    fld_set(r->lentext, "0");
    r->type = ' ';
    r->keytype = keytype;
    r->keyflag = 'A';
    r->segs = static_cast<char>('0' + segs.size());
    for (size_t i = 0; i < segs.size(); ++i) {
        r->ids[i] = segs[i][0];
        r->starts[i] = static_cast<uint16_t>(segs[i][1]);
        r->lengths[i] = static_cast<uint16_t>(segs[i][2]);
    }
    return r;
}

const std::vector<fieldrow> three_fields = {
    {"custno", 'A', "6", 1, 1, 'N'},
    {"name", 'A', "10", 2, 1, 'N'},
    {"balance", 'N', "8", 3, 1, 'N'},
};

// --- making a new key: what survives, what the user is told ---

struct newkey_case {
    const char* what;
    std::vector<fieldrow> fields;
    std::vector<int> keys;
    size_t records;          // records of the field list afterwards
    const char* box;         // the one box expected, or null
};

class NewKeyTest : public SegKeyTest, public ::testing::WithParamInterface<newkey_case> {};

TEST_P(NewKeyTest, KeysActionOutcome) {
    const newkey_case& c = GetParam();
    table(c.fields);
    for (int k : c.keys) mem_push_key(bios_word(k));
    new_segkey();
    EXPECT_EQ(records().size(), c.records);
    if (c.box) {
        ASSERT_EQ(key_boxes.size(), 1u);
        EXPECT_EQ(key_boxes[0], c.box);
    } else {
        EXPECT_TRUE(key_boxes.empty()) << key_boxes[0];
    }
    EXPECT_EQ(pending_keys(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewKeyTest,
    ::testing::Values(
        newkey_case{"EscInPickerOnSlot1DropsTheKey", three_fields, {K_ESC}, 3, nullptr},
        // Enter picks balance (first by name), a numeric field: no ruler; Esc leaves slot 1.
        newkey_case{"WholeNonKeyFieldIsRefused", three_fields, {K_ENTER, K_ESC}, 3,
                    "Use field balance as the Key instead"},
        newkey_case{"WholeFieldThatIsAKeyStays",
                    {{"custno", 'A', "6", 1, 1, 'U'}, {"balance", 'N', "8", 3, 1, 'N'}},
                    {K_DOWN, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ENTER}, 3, nullptr},
        newkey_case{"SubstringOfANonKeyFieldStays", three_fields,
                    {K_DOWN, K_ENTER, K_RIGHT, K_ENTER, K_ENTER, K_ESC, K_ENTER}, 4, nullptr},
        newkey_case{"NoSuitableField",
                    {{"notes", 'E', "1K", 1, 1, 'N'}, {"amount", 'N', "8", 2, 3, 'N'}},
                    {}, 2, "No Suitable Elements to form a Segmented Key"}),
    [](const auto& info) { return std::string(info.param.what); });

// Two segments, the first a substring chosen on the ruler under the digits 3 to 5.
TEST_F(SegKeyTest, NewKeyWithSubstringAndSecondSegment) {
    table(three_fields);
    press({K_DOWN, K_DOWN, K_ENTER,        // picker: name
           K_RIGHT, K_RIGHT, K_ENTER,      // start under the digit 3
           K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_ENTER,  // end under the digit 5
           K_DOWN,                         // slot 2: picker opens
           K_ENTER,                        // balance
           K_ESC,                          // leave slot 2: the loop ends
           'U'});                          // Unique
    new_segkey();
    ASSERT_EQ(records().size(), 4u);
    fldrec* k = last_record();
    EXPECT_STREQ(k->name, "SegKey1");
    EXPECT_STREQ(k->desc, "Segmented Key");
    EXPECT_EQ(k->segs, '2');
    EXPECT_EQ(k->keytype, 'U');
    EXPECT_EQ(k->keyflag, 'A');
    EXPECT_EQ(k->ids[0], 2);
    EXPECT_EQ(k->starts[0], 2);
    EXPECT_EQ(k->lengths[0], 3);
    EXPECT_EQ(k->ids[1], 3);
    EXPECT_EQ(k->starts[1], 0);
    EXPECT_EQ(k->lengths[1], 8);
    EXPECT_STREQ(k->lentext, " 11");
    EXPECT_EQ(tbl_changed, 1);
    EXPECT_TRUE(key_boxes.empty());

    // The key window still shows the key as the user left it.
    refresh_w();
    int r = find_row("Seg1: name", 4);
    ASSERT_GT(r, 0);
    EXPECT_EQ(screen_text(r, 4, 36), "Seg1: name       Start:   3 Len:   3");
    EXPECT_EQ(screen_text(r + 1, 4, 36), "Seg2: balance     Type:   N Len:   8");
    EXPECT_EQ(screen_text(r - 1, 4, 36), "Type: Unique             Length:  11");
}

TEST_F(SegKeyTest, SecondKeyIsSegKey2) {
    table(three_fields, {segkey('D', {{1, 0, 3}})});
    press({K_ENTER, K_ESC, K_ENTER});  // balance whole: refused as it is no key
    new_segkey();
    press({K_DOWN, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ENTER});  // custno, ruler, Duplicate
    new_segkey();
    std::vector<fldrec*> recs = records();
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_STREQ(recs[4]->name, "SegKey2");
    EXPECT_EQ(recs[4]->keytype, 'D');
}

// --- editing an existing key ---

TEST_F(SegKeyTest, DeletingSegment2Of3MovesSegment3Up) {
    table(three_fields, {segkey('D', {{1, 0, 6}, {2, 4, 2}, {3, 0, 8}})});
    fldrec* k = last_record();
    lst_row = 10;
    // Down to slot 2, F6 and Yes; slot 2 now holds balance: Esc; Esc in the type choice.
    press({K_DOWN, K_F6, K_ENTER, K_ESC, K_ESC});
    key_of_field(10, k);
    EXPECT_EQ(k->segs, '2');
    EXPECT_EQ(k->ids[0], 1);
    EXPECT_EQ(k->ids[1], 3);
    EXPECT_EQ(k->starts[1], 0);
    EXPECT_EQ(k->lengths[1], 8);
    EXPECT_EQ(k->ids[2], 0);
    EXPECT_EQ(k->lengths[2], 0);
    EXPECT_STREQ(k->lentext, "14");
    EXPECT_EQ(k->keytype, 'D');
    EXPECT_EQ(k->mark, 0);
    refresh_w();
    int r = find_row("Seg2: balance", 4);
    ASSERT_GT(r, 0);
    EXPECT_EQ(screen_text(r + 1, 4, 35), "Seg3:                              ");
}

TEST_F(SegKeyTest, DeletingEverySegmentMarksTheKeyDeleted) {
    table(three_fields, {segkey('U', {{1, 0, 6}})});
    fldrec* k = last_record();
    // F6, Yes; the empty slot opens the picker: Esc ends the key's editing.
    press({K_F6, 'Y', K_ESC});
    key_of_field(10, k);
    EXPECT_EQ(k->ids[0], 0);
    EXPECT_EQ(k->segs, '0');
    EXPECT_EQ(k->mark, 1);
    EXPECT_EQ(lst_slots[FIELD_SLOT].first->next->next->next->hide, 1);
}

TEST_F(SegKeyTest, AKeyWithNoSegmentLeftStaysDeletedAndHasNothingToEdit) {
    table(three_fields, {segkey('U', {{1, 0, 6}})});
    fldrec* k = last_record();
    press({K_F6, 'Y', K_ESC});
    key_of_field(10, k);
    ASSERT_EQ(k->mark, 1);
    // Delete again in the browse: the key stays out of the counts and the file.
    toggle_deleted(10, k);
    EXPECT_EQ(k->mark, 1);
    // F4 and the change step find no segments and no key type to choose: no window opens
    // and no key is read.
    tbl_changed = 0;
    press({K_ENTER});
    key_of_field(10, k);
    EXPECT_EQ(get_key(), K_ENTER);
    EXPECT_EQ(k->keytype, 'U');
    EXPECT_EQ(tbl_changed, 0);
    // A plain field toggles as before.
    fldrec* f = records()[0];
    toggle_deleted(7, f);
    EXPECT_EQ(f->mark, 1);
    toggle_deleted(7, f);
    EXPECT_EQ(f->mark, 0);
}

TEST_F(SegKeyTest, TheFieldListCallsTheKeysForTheCurrentItemAndF4) {
    fields_setup();
    EXPECT_EQ(lst_ctl.cur_lst, &show_segkey);
    EXPECT_EQ(lst_ctl.key_lst, &key_of_field);
}

TEST_F(SegKeyTest, RefusedEditPutsTheKeyBack) {
    table(three_fields, {segkey('U', {{2, 0, 10}, {1, 0, 6}})});
    fldrec* k = last_record();
    // Delete slot 2: one whole-field segment over name, which is no key: refused, kept as was.
    press({K_DOWN, K_F6, K_ENTER, K_ESC, K_ESC, K_ESC});
    key_of_field(10, k);
    ASSERT_EQ(key_boxes.size(), 1u);
    EXPECT_EQ(key_boxes[0], "Use field name as the Key instead");
    EXPECT_EQ(k->segs, '2');
    EXPECT_EQ(k->ids[1], 1);
    EXPECT_EQ(k->lengths[1], 6);
}

TEST_F(SegKeyTest, TypeChoiceOpensOnTheKeysType) {
    table(three_fields, {segkey('U', {{1, 0, 6}, {2, 0, 10}})});
    fldrec* k = last_record();
    press({K_ESC, K_ENTER});  // leave the segments; Enter takes the option shown first
    key_of_field(10, k);
    EXPECT_EQ(k->keytype, 'U');
    press({K_ESC, K_DOWN, K_ENTER});
    key_of_field(10, k);
    EXPECT_EQ(k->keytype, 'D');
}

// --- fields that cannot be segments ---

TEST_F(SegKeyTest, PickerOffersLivePlainSingleFieldsUpToTheFirstKey) {
    table({{"zeta", 'A', "4", 1, 1, 'N'},
           {"alpha", 'N', "8", 2, 1, 'N'},
           {"notes", 'E', "1K", 3, 1, 'N'},
           {"amount", 'N', "8", 4, 2, 'N'},
           {"gone", 'A', "3", 5, 1, 'N'}},
          {segkey('U', {{1, 0, 4}})});
    records()[4]->mark = 1;
    lst_slots[FIELD_SLOT].first->next->next->next->next->hide = 1;
    pending.push_back(field({"late", 'A', "5", 6, 1, 'N'}));
    lst_current = FIELD_SLOT;
    lst_build(next_pending);

    help_fn = [](int16_t) {
        refresh_w();
        seen_at_help = screen_text(6, 43, 10) + "|" + screen_text(7, 43, 10) + "|" +
                       screen_text(8, 43, 10);
    };
    char name[11] = {};
    press({K_F1, K_ESC});
    EXPECT_EQ(pick_segment_field(5, 41, '*', name), 0);
    EXPECT_EQ(seen_at_help, "alpha     |zeta      |          ");

    press({K_DOWN, K_ENTER});
    EXPECT_EQ(pick_segment_field(5, 41, '*', name), 1);
    EXPECT_STREQ(name, "zeta");
    press({K_ESC});
    EXPECT_EQ(pick_segment_field(5, 41, 'C', name), 0);
}

TEST_F(SegKeyTest, SegmentsWhoseFieldsCannotBeSegments) {
    // F3 sets a slot's field again: a field with occurrences and a field deleted since the key
    // was made are refused, the picker opens (Esc) and the key keeps its segments.
    table({{"code", 'A', "4", 1, 1, 'N'}, {"amount", 'N', "8", 2, 3, 'N'},
           {"old", 'A', "5", 3, 1, 'N'}},
          {segkey('D', {{1, 0, 2}, {2, 0, 8}, {3, 0, 5}})});
    records()[2]->mark = 1;
    lst_slots[FIELD_SLOT].first->next->next->hide = 1;
    fldrec* k = last_record();
    press({K_DOWN, K_F3, K_ESC,           // slot 2: refused; picker Esc goes back to slot 1
           K_DOWN, K_DOWN, K_F3, K_ESC,   // slot 3: refused; back to slot 2
           K_ESC, K_ESC});                // leave; keep the type
    key_of_field(10, k);
    ASSERT_EQ(key_boxes.size(), 2u);
    EXPECT_EQ(key_boxes[0], "Field with multiple occurrences cannot be a key");
    EXPECT_EQ(key_boxes[1], "Field old not found in the Table File");
    EXPECT_EQ(k->segs, '3');
    EXPECT_EQ(k->ids[1], 2);
    EXPECT_EQ(k->ids[2], 3);
}

TEST_F(SegKeyTest, F4OnPlainFields) {
    table({{"code", 'A', "4", 1, 1, 'N'}, {"amount", 'N', "8", 2, 3, 'N'},
           {"notes", 'E', "1K", 3, 1, 'N'}});
    std::vector<fldrec*> recs = records();
    key_of_field(8, recs[1]);
    key_of_field(9, recs[2]);
    EXPECT_EQ(tbl_changed, 0);
    EXPECT_EQ(recs[1]->keytype, 'N');
    EXPECT_EQ(recs[2]->keytype, 'N');
    press({K_UP, K_ENTER});  // from Duplicate up to Unique
    key_of_field(7, recs[0]);
    EXPECT_EQ(recs[0]->keytype, 'U');
    EXPECT_EQ(tbl_changed, 1);
    refresh_w();
    EXPECT_EQ(screen_text(7, 77, 1), "U");
}

TEST_F(SegKeyTest, WindowFollowsTheCursor) {
    table(three_fields, {segkey('U', {{2, 1, 4}, {3, 0, 8}})});
    std::vector<fldrec*> recs = records();
    show_segkey(10, recs[3]);
    refresh_w();
    // Two slot rows: six rows at screen row 17, column 2.
    EXPECT_EQ(screen_text(17, 2, 1), "\xDA");
    EXPECT_EQ(screen_text(18, 4, 19), "Key:  Segmented Key");
    EXPECT_EQ(screen_text(19, 4, 36), "Type: Unique             Length:  12");
    EXPECT_EQ(screen_text(20, 4, 36), "Seg1: name       Start:   2 Len:   4");
    EXPECT_EQ(screen_text(21, 4, 36), "Seg2: balance    Type :   N Len:   8");
    EXPECT_EQ(screen_text(22, 2, 1), "\xC0");
    show_segkey(7, recs[0]);
    refresh_w();
    EXPECT_EQ(find_row("Key:  Segmented Key", 4), 0);
    EXPECT_EQ(find_w(&keywin_handle), nullptr);
}

TEST_F(SegKeyTest, LostSegmentsAreFound) {
    table(three_fields, {segkey('U', {{1, 0, 6}, {2, 0, 10}}), segkey('D', {{3, 0, 8}})});
    std::vector<fldrec*> recs = records();
    EXPECT_EQ(segkey_lost_segment(recs[3]), -1);
    recs[1]->mark = 1;  // name deleted
    lst_slots[FIELD_SLOT].first->next->hide = 1;
    EXPECT_EQ(segkey_lost_segment(recs[3]), 1);
    EXPECT_EQ(segkey_lost_segment(recs[4]), -1);
    EXPECT_EQ(report_lost_segments(), 1);
    ASSERT_EQ(key_boxes.size(), 1u);
    EXPECT_NE(key_boxes[0].find("SegKey1"), std::string::npos);
}

// --- the road to the disk: Keys, then Save writes the table file and the header ---

class SegKeySaveTest : public SegKeyTest {
protected:
    void SetUp() override {
        SegKeyTest::SetUp();
        std::strcpy(tbl_name, "shop");
        tbl_hdr = tblhdr{};
        std::strcpy(tbl_hdr.eltfile, "shop");
        std::strcpy(tbl_hdr.desc, "shop TABLE");
        tbl_hdr.code = '8';
        tbl_hdr.word58 = 20;
        std::strcpy(tbl_hdr.created, "240101");
        std::strcpy(tbl_hdr.changed, "240102");
        work_hdr = tbl_hdr;
        lst_release = fld_free;
    }
    void TearDown() override {
        lst_release = nullptr;
        fields_built = 0;
        tbl_name[0] = 0;
        SegKeyTest::TearDown();
    }
    static std::string file_text(const char* path) { return test::read_bytes(path); }
};

struct tblseg {
    int32_t id;
    uint16_t start, len;
};
std::string tbl_record(std::vector<tblseg> segs, uint16_t seq, const char* desc, char key,
                       char flag, char segcount) {
    std::string b(78, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    for (size_t s = 0; s < segs.size(); ++s) {
        put32s(p + 4 * s, segs[s].id);
        put16(p + 58 + 2 * s, segs[s].start);
        put16(p + 68 + 2 * s, segs[s].len);
    }
    put16(p + 20, seq);
    put16(p + 22, 1);
    std::memcpy(p + 24, desc, std::strlen(desc));
    p[55] = static_cast<uint8_t>(key);
    p[56] = static_cast<uint8_t>(flag);
    p[57] = static_cast<uint8_t>(segcount);
    return b;
}

TEST_F(SegKeySaveTest, KeysThenSaveWritesTheKeyAfterTheFieldsAndIntoTheHeader) {
    table(three_fields);
    fields_built = 1;
    // The key: name from its third to its fifth character, then balance; Unique.
    press({K_DOWN, K_DOWN, K_ENTER, K_RIGHT, K_RIGHT, K_ENTER, K_LEFT, K_LEFT, K_LEFT, K_LEFT,
           K_LEFT, K_ENTER, K_DOWN, K_ENTER, K_ESC, 'U'});
    new_segkey();
    ASSERT_EQ(records().size(), 4u);
    // The key is moved to the top of the browse: the save still writes it after the fields.
    lst_current = FIELD_SLOT;
    lstnode* key_node = lst_slots[FIELD_SLOT].first->next->next->next;
    lst_swap(lst_slots[FIELD_SLOT].first, key_node);
    ASSERT_EQ(save_table(1), 1);
    EXPECT_TRUE(key_boxes.empty()) << key_boxes[0];

    std::string want(78, '\0');
    auto* h = reinterpret_cast<uint8_t*>(want.data());
    std::memcpy(h, "shop", 4);
    std::memcpy(h + 30, "shop TABLE", 10);
    h[56] = '8';
    put16(h + 58, 20);
    put16(h + 60, 4);
    put16(h + 62, 3);
    put16(h + 64, 24);
    std::memcpy(h + 66, "240101", 6);
    std::memcpy(h + 72, "240102", 6);
    std::string got = file_text("records/shop.tbl");
    ASSERT_EQ(got.size(), 5u * 78);
    EXPECT_EQ(got.substr(0, 78), want);
    // The swap put the key first and custno last: the plain fields keep that order.
    EXPECT_EQ(got.substr(78, 78), tbl_record({{2, 0, 0}}, 1, "name", 'N', ' ', '0'));
    EXPECT_EQ(got.substr(156, 78), tbl_record({{3, 0, 0}}, 2, "balance", 'N', ' ', '0'));
    EXPECT_EQ(got.substr(234, 78), tbl_record({{1, 0, 0}}, 3, "custno", 'N', ' ', '0'));
    EXPECT_EQ(got.substr(312, 78),
              tbl_record({{2, 2, 3}, {3, 0, 8}}, 4, "Segmented Key", 'U', 'A', '2'));

    // The header's key table and key offsets carry the key; gcc compiles it and a program
    // checks the segment starts against offsetof.
    std::string th = file_text("src/shop.th");
    EXPECT_NE(th.find("{ 2, UNQ,  0, 0, 0, 0, 0,    3,   8,   0,   0,   0,    0,   1,   0,   0,   0 },"),
              std::string::npos)
        << th;
    EXPECT_NE(th.find("shop_key[0].segstart[0] = (int) (tmprec->name - (char *)tmprec) + 2;"),
              std::string::npos);
    if (!test::have_gcc()) GTEST_SKIP() << "no gcc";
    const test::c_result r = test::compile_and_run_c("src", R"(#include <stdio.h>
#include <stddef.h>
#include "records/dbinfo.h"
#include "shop.th"
int main(void)
{
    struct shop_def rec;
    shop_fldoffset(&rec);
    shop_keyoffset(&rec);
    if (KEYS_SHOP != 1 || KEY_UNQ_SHOP != 1) return 1;
    if (shop_key[0].segcnt != 2 || shop_key[0].keytype != UNQ) return 2;
    if (shop_key[0].segstart[0] != (int) offsetof(struct shop_def, name) + 2) return 3;
    if (shop_key[0].seglen[0] != 3 || shop_key[0].segfld[0] != 0) return 4;
    if (shop_key[0].segstart[1] != (int) offsetof(struct shop_def, balance)) return 5;
    if (shop_key[0].seglen[1] != 8 || shop_key[0].segfld[1] != 1) return 6;
    if (shop_key[1].segcnt != -1) return 7;
    printf("ok\n");
    return 0;
}
)");
    ASSERT_EQ(r.compile, 0) << r.log;
    EXPECT_EQ(r.run, 0) << r.log;
    EXPECT_EQ(r.log, "ok\n");
}

}  // namespace
}  // namespace korva
