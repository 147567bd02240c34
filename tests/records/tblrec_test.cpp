// Table-file records byte for byte, and a table read back against its element file: fields
// whose element is gone are dropped, segments are cut to their element's length.
#include <cstring>
#include <filesystem>

#include "foundation/bytes.h"
#include "foundation/lists.h"
#include "foundation/recfile.h"
#include "records/eltfile.h"
#include "records/tblrec.h"
#include "records_fixture.h"

namespace korva {
namespace {

// Each test gets its own selected list and a records directory under the current directory. The
// path is relative, so the base SetUp has to run before the directory is created. The shared state
// is global: the current list, the quiet flag and the open files.
class TblTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        std::filesystem::create_directory("records");
        lst_current = 1;
        db_quiet = 1;
    }
    // Order matters: lst_free works on the current list, so it comes before lst_current is set to
    // -1. closef_all then closes handles that a test left open, before the base class tears down.
    void TearDown() override {
        lst_free(fld_free);
        lst_current = -1;
        closef_all();
        RecordsTest::TearDown();
    }
};

// Lays out one element record in a zeroed buffer: name at byte 0, type letter at 42, length text
// at 43, mask at 47 and the id at 132. The length text may have at most 3 characters, because its
// terminator must fit before the mask at 47. The mask is "XX" for each element.
std::vector<uint8_t> ele_rec(const char* name, char type, const char* len, int32_t id) {
    std::vector<uint8_t> b(ELEREC_LEN, 0);
    std::strcpy(reinterpret_cast<char*>(&b[0]), name);
    b[42] = static_cast<uint8_t>(type);
    std::strcpy(reinterpret_cast<char*>(&b[43]), len);
    std::strcpy(reinterpret_cast<char*>(&b[47]), "XX");
    put32s(&b[132], id);
    return b;
}

TEST_F(TblTest, HeaderByteForByte) {
    int16_t h;
    ASSERT_GE(openf("records/t.tbl", 2, TBLREC_LEN, &h), 0);
    tblhdr hd{};
    std::strcpy(hd.eltfile, "ELEMENTS");  // 8 characters: no terminator
    std::strcpy(hd.desc, "Customer table");
    hd.code = '3';
    hd.word58 = 20;
    hd.nfields = 4;
    hd.nplain = 3;
    // Two different bytes show the byte order: the low byte 0x34 is expected at 64 and the high
    // byte 0x12 at 65.
    hd.reclen = 0x1234;
    std::strcpy(hd.created, "240131");
    std::strcpy(hd.changed, "240201");
    uint8_t buf[TBLREC_LEN];
    put_tblhdr(h, buf, &hd);
    closef(h);
    // Starting from zeros also checks the bytes not set below: padding after short texts and gaps
    // between fields must be zero in the file.
    std::vector<uint8_t> want(TBLREC_LEN, 0);
    std::memcpy(&want[0], "ELEMENTS", 8);
    std::memcpy(&want[30], "Customer table", 14);
    want[56] = '3';
    want[58] = 20;
    want[60] = 4;
    want[62] = 3;
    want[64] = 0x34, want[65] = 0x12;
    // Both dates take 6 bytes, 66 to 71 and 72 to 77, with no terminator between them.
    std::memcpy(&want[66], "240131240201", 12);
    auto got = file_bytes("records/t.tbl");
    EXPECT_EQ(got, want);
    tblhdr back{};
    // Reading back must add the terminators the file lacks. Without one, created would run on into
    // changed and give "240131240201".
    get_tblhdr(got.data(), &back);
    EXPECT_STREQ(back.eltfile, "ELEMENTS");
    EXPECT_STREQ(back.desc, "Customer table");
    EXPECT_STREQ(back.created, "240131");
    EXPECT_STREQ(back.changed, "240201");
    EXPECT_EQ(back.reclen, 0x1234);
}

TEST_F(TblTest, FieldRecordByteForByte) {
    int16_t h;
    ASSERT_GE(openf("records/f.tbl", 2, TBLREC_LEN, &h), 0);
    fldrec* r = fld_make(FLD_TABLE);
    fld_set(r->desc, std::string(30, 'd').c_str());  // fills its field
    // The second id has four different bytes, so its order shows: 4, 3, 2, 1 at bytes 4 to 7.
    r->ids[0] = 7, r->ids[1] = 0x01020304;
    r->starts[1] = 3, r->lengths[0] = 6, r->lengths[1] = 4;
    r->occ = 2, r->keytype = 'U', r->keyflag = 'A', r->segs = '2';
    uint8_t buf[TBLREC_LEN];
    // The sequence number comes from this counter: 4 goes in, and 5 is both stored at byte 20 and
    // left in the counter for the next record.
    int counter = 4;
    put_tblfld(r, 1, h, buf, &counter);
    closef(h);
    fld_free(r);
    EXPECT_EQ(counter, 5);
    std::vector<uint8_t> want(TBLREC_LEN, 0);
    want[0] = 7;
    want[4] = 4, want[5] = 3, want[6] = 2, want[7] = 1;
    want[20] = 5;
    want[22] = 2;
    // The 30 characters fill bytes 24 to 53 without a terminator; byte 54 stays zero and the key
    // type follows at 55.
    std::memset(&want[24], 'd', 30);
    want[55] = 'U', want[56] = 'A', want[57] = '2';
    // Starts are two bytes each from byte 58, so starts[1] is at 60; lengths follow in the same
    // way from 68.
    want[60] = 3;
    want[68] = 6, want[70] = 4;
    auto got = file_bytes("records/f.tbl");
    ASSERT_EQ(got.size(), 2u * TBLREC_LEN);  // record 0 left as zeros
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + TBLREC_LEN, got.end()), want);
}

// A table record: element ids, seq, occ, description, key type and the segments.
std::vector<uint8_t> tbl_rec(std::vector<int32_t> ids, int seq, const char* desc, char keytype,
                             char segs, std::vector<uint16_t> starts = {},
                             std::vector<uint16_t> lens = {}) {
    std::vector<uint8_t> b(TBLREC_LEN, 0);
    // Ids take 4 bytes each from byte 0, so five fit before the sequence number at 20. The starts
    // at 58 and the lengths at 68 likewise have room for five two-byte values.
    for (size_t i = 0; i < ids.size(); ++i) put32s(&b[4 * i], ids[i]);
    put16(&b[20], static_cast<uint16_t>(seq));
    put16(&b[22], 1);
    std::strcpy(reinterpret_cast<char*>(&b[24]), desc);
    b[55] = static_cast<uint8_t>(keytype), b[56] = ' ', b[57] = static_cast<uint8_t>(segs);
    for (size_t i = 0; i < starts.size(); ++i) put16(&b[58 + 2 * i], starts[i]);
    for (size_t i = 0; i < lens.size(); ++i) put16(&b[68 + 2 * i], lens[i]);
    return b;
}

TEST_F(TblTest, LoadDropsLostElementsAndCutsSegments) {
    std::vector<uint8_t> elts;
    for (auto& e : {ele_rec("code", 'A', "10", 1), ele_rec("short", 'A', "6", 2),
                    ele_rec("notes", 'E', "1K", 3)})
        elts.insert(elts.end(), e.begin(), e.end());
    write_file("records/e.elt", elts);
    // Record 0 is the header's place and stays zero here: the walk takes its field count from the
    // tblhdr in memory, and fields begin at record 1.
    std::vector<uint8_t> tbl(TBLREC_LEN, 0);
    const std::vector<std::vector<uint8_t>> recs = {
        tbl_rec({1}, 1, "The code", 'U', '0'),
        tbl_rec({9}, 2, "Lost element", 'N', '0'),
        tbl_rec({2}, 3, "Short one", 'N', '0'),
        tbl_rec({3}, 4, "Memo", 'D', '0'),
        tbl_rec({1, 2}, 5, "First key", 'D', '2', {8, 8}, {4, 4}),
        tbl_rec({1, 9}, 6, "Lost segment", 'D', '2', {0, 0}, {2, 2}),
        tbl_rec({2}, 7, "Second key", 'U', '1', {2}, {3}),
    };
    for (auto& r : recs) tbl.insert(tbl.end(), r.begin(), r.end());
    write_file("records/t.tbl", tbl);

    int16_t fd;
    ASSERT_EQ(open_elt(&fd, "e.elt", 1), 0);
    int16_t h;
    ASSERT_GE(openf("records/t.tbl", 1, TBLREC_LEN, &h), 0);
    tblhdr hd{};
    hd.nfields = 7;
    // The callback takes no arguments and the lambda captures nothing, so the handles, header and
    // buffer reach it through statics.
    static int16_t gfd, gh;
    static tblhdr* ghd;
    static uint8_t buf[TBLREC_LEN];
    gfd = fd, gh = h, ghd = &hd;
    // Building through the list matters: a segmented key is resolved against the fields already in
    // it, so its fields must come earlier in the file than the key.
    lst_build([]() -> void* { return next_tblfld(gh, gfd, ghd, buf); });
    std::vector<std::string> got;
    for (void* p = lst_first(); p; p = lst_next()) {
        auto* r = static_cast<fldrec*>(p);
        std::string s = std::string(r->name) + "|" + r->desc + "|" + r->lentext + "|" + r->type +
                        "|" + r->keytype + "|" + std::to_string(r->seq);
        for (int i = 0; i < 2; ++i)
            s += "|" + std::to_string(r->starts[i]) + "," + std::to_string(r->lengths[i]);
        got.push_back(s);
    }
    // First key: element 1 is 10 long, so start 8 with length 4 is cut to 2; element 2 is 6 long,
    // so start 8 lies past its end and the segment becomes 0,6. The total is 8. Second key's 2,3
    // fits within 6 and stays. Records 2 and 6 name element 9, which the element file lacks, so
    // both are dropped.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "code|The code|10|A|U|1|0,0|0,0",
                       "short|Short one|6|A|N|3|0,0|0,0",
                       "notes|Memo|1K|E|N|4|0,0|0,0",
                       "SegKey1|First key|  8| |D|5|8,2|0,6",
                       "SegKey2|Second key|  3| |U|7|2,3|0,0",
                   }));
    // The walk starts again from the first record afterwards.
    lst_free(fld_free);
    fldrec* again = next_tblfld(h, fd, &hd, buf);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->name, "code");  // the counter was reset: record 1 again
    fld_free(again);
    // A count of 0 ends the walk at once and also sets it back to the first record. Otherwise the
    // loop below would begin at record 2 and count 2 fields, not 3.
    hd.nfields = 0;
    EXPECT_EQ(next_tblfld(h, fd, &hd, buf), nullptr);
    // A header that counts more records than the file holds ends the walk, not the program.
    hd.nfields = 30;
    int n = 0;
    while (fldrec* r = next_tblfld(h, fd, &hd, buf)) {
        fld_free(r);
        ++n;
    }
    EXPECT_EQ(n, 3);  // no earlier fields in the list: both segmented keys are dropped too
    close_elt(fd);
}

TEST_F(TblTest, ReloadTakesTheElementsTexts) {
    write_file("records/e.elt", ele_rec("renamed", 'N', "4", 5));
    int16_t fd;
    ASSERT_EQ(open_elt(&fd, "e.elt", 1), 0);
    fldrec* r = fld_make(FLD_TABLE);
    r->ids[0] = 5;
    reload_fld(r, fd);
    EXPECT_STREQ(r->name, "renamed");
    EXPECT_STREQ(r->mask, "XX");
    EXPECT_EQ(r->type, 'N');
    // The element file has no id 6, so reload_fld must leave the record as it is. The name is
    // changed first so that a kept name differs from the one loaded above.
    r->ids[0] = 6;
    fld_set(r->name, "kept");
    reload_fld(r, fd);
    EXPECT_STREQ(r->name, "kept");
    fld_free(r);
    close_elt(fd);
}

}  // namespace
}  // namespace korva
