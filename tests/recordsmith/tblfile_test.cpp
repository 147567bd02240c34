// The table file on disk: a save writes the header and one record per field in the saved order,
// byte for byte; the key rule refuses a save without writing; a save never loses the old file;
// a table reads back as it was saved; a short file is refused without ending the program.
#include "recordsmith/tblfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fieldsmith/elements/eltstate.h"
#include "foundation/bytes.h"
#include "foundation/dates.h"
#include "foundation/lists.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "records/eltfile.h"
#include "recordsmith/tblstate.h"
#include "platform/dosfile.h"
#include "recordsmith/table_fixture.h"
#include "support/killpair.h"
#include "support/killpoints.h"
#include "support/sizelimit.h"
#include "screen/keys.h"

namespace korva {
namespace {

using bytes = std::vector<uint8_t>;

bytes header_record(const char* elt, const char* desc, char code, uint16_t n, uint16_t plain,
                    uint16_t reclen, const char* created, const char* changed) {
    bytes b(TBLREC_LEN, 0);
    std::memcpy(b.data(), elt, std::strlen(elt));
    std::memcpy(b.data() + 30, desc, std::strlen(desc));
    b[56] = static_cast<uint8_t>(code);
    put16(b.data() + 58, 20);
    put16(b.data() + 60, n);
    put16(b.data() + 62, plain);
    put16(b.data() + 64, reclen);
    std::memcpy(b.data() + 66, created, 6);
    std::memcpy(b.data() + 72, changed, 6);
    return b;
}

struct seg {
    int32_t id;
    uint16_t start, len;
};
bytes field_record(std::vector<seg> segs, uint16_t seq, uint16_t occ, const char* desc, char key,
                   char segcount) {
    bytes b(TBLREC_LEN, 0);
    for (size_t s = 0; s < segs.size(); ++s) {
        put32s(b.data() + 4 * s, segs[s].id);
        put16(b.data() + 58 + 2 * s, segs[s].start);
        put16(b.data() + 68 + 2 * s, segs[s].len);
    }
    put16(b.data() + 20, seq);
    put16(b.data() + 22, occ);
    std::memcpy(b.data() + 24, desc, std::strlen(desc));
    b[55] = static_cast<uint8_t>(key);
    b[56] = ' ';
    b[57] = static_cast<uint8_t>(segcount);
    return b;
}

bytes join(const std::vector<bytes>& parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The critical-error handler's questions, answered with fail.
int crit_asked = 0;
int count_crit(const dos_exterr&) {
    ++crit_asked;
    return CRIT_FAIL;
}

class TblFileTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        crit_asked = 0;
        criterr_fn = count_crit;
        lst_release = fld_free;
        fields_built = elements_built = 0;
        tbl_changed = 0;
        while (pending_keys()) poll_key();
        // The element file of the shop table: code, name, price, notes.
        int16_t fd = -1;
        ASSERT_EQ(open_elt(&fd, "shop.elt", 4), 0);
        for (const fieldspec& s : elements) {
            fldrec* e = fld_make(FLD_ELEMENT);
            fld_set(e->name, s.name);
            fld_set(e->lentext, s.len);
            fld_set(e->mask, s.mask);
            fld_set(e->desc, s.desc);
            e->type = s.type;
            ASSERT_EQ(put_elt(e, 1, fd), 0);
            fld_free(e);
        }
        close_elt(fd);
        std::strcpy(tbl_name, "shop");
        std::strcpy(elt_name, "shop");
        tbl_hdr = tblhdr{};
        std::strcpy(tbl_hdr.eltfile, "shop");
        std::strcpy(tbl_hdr.desc, "shop TABLE");
        tbl_hdr.code = '8';
        tbl_hdr.word58 = 20;
        std::strcpy(tbl_hdr.created, "240101");
        std::strcpy(tbl_hdr.changed, "240102");
        work_hdr = tbl_hdr;
    }
    void TearDown() override {
        close_all();
        criterr_fn = nullptr;
        lst_release = nullptr;
        TableTest::TearDown();
    }
    void fields(const std::vector<fldrec*>& recs) {
        set_fields(recs);
        fields_built = 1;
    }

    const std::vector<fieldspec> elements = {
        {"code", 'A', "10", "XXXXXXXXXX", "Item code", 0},
        {"name", 'A', "20", "X", "Item name", 0},
        {"price", 'N', "8", "z,zz9.99", "Price", 0},
        {"notes", 'E', "1K", "", "Notes", 0},
    };
};

TEST_F(TblFileTest, SaveWritesFieldsThenSegmentedKeysBySegmentCount) {
    fields({make_segkey("SegKey1", "Three parts", 'D', {{1, 0, 4}, {2, 0, 5}, {3, 0, 8}}),
            make_field({"code", 'A', "10", "XXXXXXXXXX", "Item code", 1, 3, 'N'}),
            make_segkey("SegKey2", "Two parts", 'U', {{1, 2, 3}, {2, 0, 6}}),
            make_field({"gone", 'A', "20", "X", "Deleted", 2}),
            make_field({"price", 'N', "8", "z,zz9.99", "Price", 3, 1, 'U'})});
    lst_current = 1;
    lst_first();
    lst_next();
    lst_next();
    static_cast<fldrec*>(lst_next())->mark = 1;
    ASSERT_EQ(save_table(1), 1);
    // Both keys use the deleted field: the table file keeps them, the header leaves them out
    // and says so.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Segmented Key SegKey2 lost segment 2: its field is no longer in the Table",
                         "Segmented Key SegKey1 lost segment 2: its field is no longer in the Table"}));
    EXPECT_NE(file_text("src/shop.th").find("#define KEYS_SHOP 1\r\n"), std::string::npos);
    EXPECT_EQ(file_bytes("records/shop.tbl"),
              join({header_record("shop", "shop TABLE", '8', 4, 2, 38, "240101", "240102"),
                    field_record({{1, 0, 0}}, 1, 3, "Item code", 'N', '0'),
                    field_record({{3, 0, 0}}, 2, 1, "Price", 'U', '0'),
                    field_record({{1, 2, 3}, {2, 0, 6}}, 3, 1, "Two parts", 'U', '2'),
                    field_record({{1, 0, 4}, {2, 0, 5}, {3, 0, 8}}, 4, 1, "Three parts", 'D', '3')}));
    EXPECT_FALSE(fields_built);
    EXPECT_EQ(tbl_changed, 0);
    EXPECT_TRUE(std::filesystem::exists("src/shop.th"));
    EXPECT_FALSE(std::filesystem::exists("records/shop.tb$"));
    EXPECT_FALSE(std::filesystem::exists("records/shop.tb~"));
}

TEST_F(TblFileTest, NoKeyRefusesTheSaveWritesNothingAndOpensMaintenance) {
    fields({make_field({"code", 'A', "10", "X", "", 1})});
    EXPECT_EQ(save_table(1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "At least one field in the table MUST be a Key");
    EXPECT_FALSE(std::filesystem::exists("records/shop.tbl"));
    EXPECT_TRUE(fields_built);
    EXPECT_EQ(get_key(), K_ESC);
    EXPECT_EQ(get_key(), 'M');
}

TEST_F(TblFileTest, AnEmptyTableIsSavedAsAHeaderAlone) {
    fields({});
    ASSERT_EQ(save_table(1), 1);
    EXPECT_EQ(file_bytes("records/shop.tbl"),
              header_record("shop", "shop TABLE", '8', 0, 0, 0, "240101", "240102"));
}

TEST_F(TblFileTest, RecordLengthAbove2048WarnsAndStillSaves) {
    struct lencase {
        uint16_t occ;
        bool warns;
    };
    for (const lencase c : {lencase{204, false}, lencase{205, true}}) {
        boxes.clear();
        // 10 bytes × occ, plus a one-byte key field: 2041 or 2051 bytes; with the memo 1024 more.
        fields({make_field({"code", 'A', "10", "X", "", 1, c.occ}),
                make_field({"name", 'A', "8", "X", "", 2, 1, 'U'})});
        ASSERT_EQ(save_table(1), 1);
        EXPECT_EQ(!boxes.empty(), c.warns) << c.occ;
        if (c.warns) {
            EXPECT_EQ(boxes[0], "Default Maximum record length reached (2048 bytes)\nFile Manager "
                                "Interface may need to be Re-Configured");
        }
    }
}

TEST_F(TblFileTest, ASavedTableLoadsBackWithItsElementsAndFields) {
    fields({make_field({"code", 'A', "", "", "Item code", 1, 1, 'U'}),
            make_field({"notes", 'E', "", "", "Notes", 4, 1, 'N'}),
            make_segkey("SegKey1", "Code and name", 'D', {{1, 0, 4}, {2, 0, 6}})});
    ASSERT_EQ(save_table(1), 1);
    ASSERT_EQ(load_table(1, 1), 1);
    EXPECT_TRUE(fields_built);
    // The key over an element that is not a field of the table is dropped.
    lst_current = 1;
    auto* code = static_cast<fldrec*>(lst_first());
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code->name, "code");
    EXPECT_STREQ(code->lentext, "10");
    EXPECT_STREQ(code->mask, "XXXXXXXXXX");
    EXPECT_EQ(code->keytype, 'U');
    auto* notes = static_cast<fldrec*>(lst_next());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->type, 'E');
    EXPECT_EQ(lst_next(), nullptr);
    EXPECT_STREQ(tbl_hdr.changed, today_ymd());
    // The element file was written after the table file: the table counts as changed.
    EXPECT_EQ(tbl_changed, 1);
    // The picker shows the used elements.
    lst_current = 0;
    int used = 0;
    for (void* p = lst_first(); p; p = lst_next()) used += static_cast<fldrec*>(p)->occ;
    EXPECT_EQ(used, 2);
}

TEST_F(TblFileTest, AShortTableFileIsRefusedWithAMessage) {
    bytes file = header_record("shop", "shop TABLE", '8', 3, 3, 30, "240101", "240102");
    const bytes one = field_record({{1, 0, 0}}, 1, 1, "", 'U', '0');
    file.insert(file.end(), one.begin(), one.end());
    {
        std::ofstream out("records/shop.tbl", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    EXPECT_EQ(load_table(1, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("shop.tbl is damaged"), std::string::npos);
    EXPECT_FALSE(fields_built);
    EXPECT_STREQ(tbl_name, "");
}

TEST_F(TblFileTest, AMissingTableOrElementFileIsReported) {
    std::strcpy(tbl_name, "none");
    EXPECT_EQ(load_table(1, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Table file none.tbl cannot be opened");
    boxes.clear();
    std::strcpy(elt_name, "lost");
    EXPECT_EQ(open_elements(0, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Element file lost.elt does not exist");
}

TEST_F(TblFileTest, ASaveThatCannotWriteKeepsTheOldFileAndTheTable) {
    fields({make_field({"code", 'A', "10", "X", "", 1, 1, 'U'})});
    ASSERT_EQ(save_table(1), 1);
    const bytes before = file_bytes("records/shop.tbl");
    ASSERT_EQ(load_table(1, 1), 1);
    // No file may grow past half a record: the new table cannot be written.
    tbl_changed = 1;
    {
        test::size_limit full(TBLREC_LEN / 2);
        EXPECT_EQ(save_table(1), 0);
    }
    EXPECT_EQ(file_bytes("records/shop.tbl"), before);
    EXPECT_TRUE(fields_built);
    EXPECT_EQ(tbl_changed, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("was not saved"), std::string::npos);
}

// What an interrupted save of the old kind left beside the table (the new file under its own
// name, the old one moved aside, half a header) goes at the next save of that table.
TEST_F(TblFileTest, FilesLeftByAnInterruptedSaveGoAtTheNextSave) {
    for (const char* f : {"records/shop.tb$", "records/shop.tb~", "src/shop.th$"}) std::ofstream(f) << "torn";
    std::ofstream("records/other.tb$") << "another table's";
    fields({make_field({"code", 'A', "10", "X", "", 1, 1, 'U'})});
    ASSERT_EQ(save_table(1), 1);
    for (const char* f : {"records/shop.tb$", "records/shop.tb~", "src/shop.th$"})
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists("records/other.tb$"));
    EXPECT_TRUE(std::filesystem::exists("src/shop.th"));
}

// Table saves under faults: the table (and the header the save writes after it) are each the
// old file whole or the new file whole after a kill at any point, and a size limit fails the
// save that meets it with one question and one message, the old file and the table kept.
struct table_fault {
    const char* name;
    int64_t limit;  // bytes any file may reach
};

class TableFaults : public TblFileTest, public ::testing::WithParamInterface<table_fault> {
protected:
    void SetUp() override {
        TblFileTest::SetUp();
        fields({make_field({"code", 'A', "10", "X", "", 1, 1, 'U'})});
        ASSERT_EQ(save_table(1), 1);
        old_tbl_ = file_bytes("records/shop.tbl");
        old_th_ = file_bytes("src/shop.th");
        ASSERT_FALSE(old_th_.empty());
        change();
    }
    // The table as the user has changed it since: two more fields.
    void change() {
        fields({make_field({"code", 'A', "10", "X", "", 1, 1, 'U'}),
                make_field({"name", 'A', "20", "X", "", 2, 1, 'N'}),
                make_field({"price", 'N', "8", "z,zz9.99", "", 3, 1, 'N'})});
        tbl_changed = 1;
    }
    void put_back_old() {
        for (auto [path, b] : {std::pair{"records/shop.tbl", &old_tbl_}, std::pair{"src/shop.th", &old_th_}})
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b->data()), std::streamsize(b->size()));
    }
    static std::vector<std::string> entries(const char* dir) {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    bytes old_tbl_, old_th_;
};

TEST_P(TableFaults, AKilledSaveLeavesEachFileOldOrNewWhole) {
    ASSERT_EQ(test::killed_after(1 << 24, [] { save_table(1); }), 0);
    const bytes new_tbl = file_bytes("records/shop.tbl");
    const bytes new_th = file_bytes("src/shop.th");
    ASSERT_NE(new_tbl, old_tbl_);
    ASSERT_NE(new_th, old_th_);
    put_back_old();

    test::killed_after(GetParam().limit, [] { save_table(1); });
    const bytes tbl = file_bytes("records/shop.tbl");
    const bytes th = file_bytes("src/shop.th");
    EXPECT_TRUE(tbl == old_tbl_ || tbl == new_tbl) << tbl.size() << " bytes";
    EXPECT_TRUE(th == old_th_ || th == new_th) << th.size() << " bytes";
    // A header newer than its table is never left.
    EXPECT_FALSE(tbl == old_tbl_ && th == new_th);
    // The next save completes both and leaves nothing else beside them.
    ASSERT_EQ(save_table(1), 1);
    EXPECT_EQ(file_bytes("records/shop.tbl"), new_tbl);
    EXPECT_EQ(file_bytes("src/shop.th"), new_th);
    EXPECT_EQ(entries("records"), (std::vector<std::string>{"shop.elt", "shop.tbl"}));
    EXPECT_EQ(entries("src"), std::vector<std::string>{"shop.th"});
}

TEST_P(TableFaults, AFullDiskFailsTheSaveItMeetsOnceAndKeepsTheOldFile) {
    const int64_t limit = GetParam().limit;
    const bool table_fits = limit >= int64_t(4 * TBLREC_LEN);
    const bool header_fits = limit >= 1 << 20;
    int saved;
    {
        test::size_limit full(limit);
        saved = save_table(1);
    }
    EXPECT_EQ(crit_asked, 0) << "a full disk is no critical error";
    EXPECT_EQ(saved, table_fits ? 1 : 0);
    if (table_fits) {
        EXPECT_EQ(file_bytes("records/shop.tbl").size(), 4u * TBLREC_LEN);
        EXPECT_EQ(tbl_changed, 0);
    } else {
        EXPECT_EQ(file_bytes("records/shop.tbl"), old_tbl_);
        EXPECT_TRUE(fields_built);
        EXPECT_EQ(tbl_changed, 1);
    }
    if (header_fits) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    EXPECT_EQ(file_bytes("src/shop.th"), old_th_);
    ASSERT_EQ(boxes.size(), 1u);
    const char* said = table_fits ? "Header file shop.th was not written:\nthe file is larger than the system allows"
                                  : "Table file shop.tbl was not saved:\nthe file is larger than the system allows";
    EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
    EXPECT_EQ(entries("records"), (std::vector<std::string>{"shop.elt", "shop.tbl"}));
    EXPECT_EQ(entries("src"), std::vector<std::string>{"shop.th"});
    if (!table_fits) {
        // The changes are still there: the next save writes them.
        boxes.clear();
        ASSERT_EQ(save_table(1), 1);
        EXPECT_EQ(file_bytes("records/shop.tbl").size(), 4u * TBLREC_LEN);
    }
}

const table_fault table_faults[] = {
    {"BeforeAnyByte", 0},
    {"InTheTableHeader", 40},
    {"OnARecordBoundary", 2 * TBLREC_LEN},
    {"InTheLastField", 4 * TBLREC_LEN - 1},
    {"InTheCHeader", 4 * TBLREC_LEN + 100},
    {"NotAtAll", 1 << 20},
};
INSTANTIATE_TEST_SUITE_P(Saves, TableFaults, ::testing::ValuesIn(table_faults),
                         [](const auto& info) { return std::string(info.param.name); });

// The table and its header saved as a pair, killed at each call of the save that changes a
// file (strace fault injection): afterwards the two are a pair that opens, each old or new,
// and never a header newer than its table.
class TablePairKilled : public TableFaults {};

TEST_F(TablePairKilled, Driver) {
    if (!test::kill_driver()) GTEST_SKIP() << "run by TablePairKilled.EveryKillLeavesAPairThatOpens";
    std::filesystem::copy_file("records/shop.tbl", "old.tbl");
    std::filesystem::copy_file("src/shop.th", "old.th");
    test::kill_driver_begin();
    save_table(1);
    test::kill_driver_end();
}

TEST_F(TablePairKilled, EveryKillLeavesAPairThatOpens) {
    if (!test::have_strace()) GTEST_SKIP() << "strace is not installed";
    test::kill_pair pair{"records/shop.tbl", "src/shop.th", "old.tbl", "old.th", "a header newer than its table"};
    const size_t points = test::for_each_kill("TablePairKilled.Driver", [&](const std::string& dir, const test::kill_point* p) {
        SCOPED_TRACE(p ? "killed at " + p->line : std::string("the whole run"));
        ASSERT_FALSE(dir.empty()) << "the run ended as it was meant to";
        const auto at = std::filesystem::path(dir);
        if (!pair.check(at, p)) return;
        // The pair opens: the table loads with its fields.
        test::cwd_guard back;
        back.enter(at);
        close_all();
        fields_built = 0;
        EXPECT_EQ(load_table(1, 0), 1) << (boxes.empty() ? "" : boxes.back());
        close_all();
    });
    RecordProperty("kill_points", static_cast<int>(points));
    EXPECT_GT(points, 5u);
    EXPECT_LE(pair.mixed, 1) << "only the kill between the two renames leaves the new table beside the old header";
}

}  // namespace
}  // namespace korva
