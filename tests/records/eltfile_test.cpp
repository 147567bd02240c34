// Element files byte for byte: adds, updates and deletes through save_elts and next_element,
// fields filled completely, new ids, selections, and a save whose writes fail.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/bytes.h"
#include "foundation/lists.h"
#include "records/eltfile.h"
#include "records_fixture.h"

namespace korva {
namespace {

struct ele {
    const char* name;
    const char* desc;
    char type;
    const char* len;
    const char* mask;
    int32_t id;
    uint8_t del = 0;
};

// The 138 bytes of an element record, laid out by hand.
std::vector<uint8_t> ele_bytes(const ele& e) {
    std::vector<uint8_t> b(ELEREC_LEN, 0);
    std::memcpy(&b[0], e.name, std::min<size_t>(std::strlen(e.name), 11));
    std::memcpy(&b[11], e.desc, std::min<size_t>(std::strlen(e.desc), 31));
    b[42] = static_cast<uint8_t>(e.type);
    std::memcpy(&b[43], e.len, std::min<size_t>(std::strlen(e.len), 4));
    std::memcpy(&b[47], e.mask, std::min<size_t>(std::strlen(e.mask), 81));
    put32s(&b[132], e.id);
    b[136] = e.del;
    return b;
}

std::vector<uint8_t> file_of(const std::vector<std::vector<uint8_t>>& recs) {
    std::vector<uint8_t> out;
    for (auto& r : recs) out.insert(out.end(), r.begin(), r.end());
    return out;
}

class EltTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        std::filesystem::create_directory("records");
        lst_current = 0;
    }
    void TearDown() override {
        lst_free(fld_free);
        lst_current = -1;
        RecordsTest::TearDown();
    }
    fldrec* add(const ele& e) {
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, e.name);
        fld_set(r->desc, e.desc);
        fld_set(r->lentext, e.len);
        fld_set(r->mask, e.mask);
        r->type = e.type;
        r->changed = '1';
        r->ids[0] = e.id;
        lstnode* n = static_cast<lstnode*>(getmem(sizeof(lstnode)));
        n->data = r;
        lstnode* last = lst_head()->first;
        while (last && last->next) last = last->next;
        lst_insert_after(n, last);
        return r;
    }
    // Reads the file back with next_element, as the element list's generator does.
    std::vector<std::string> load(int16_t fd, int crit, int remove) {
        lst_free(fld_free);
        static int16_t gfd;
        static int gcrit, gremove, start, counter;
        gfd = fd, gcrit = crit, gremove = remove, start = 1;
        lst_build([]() -> void* { return next_element(gfd, gcrit, &start, &counter, gremove); });
        std::vector<std::string> out;
        for (void* p = lst_first(); p; p = lst_next()) {
            auto* r = static_cast<fldrec*>(p);
            out.push_back(std::string(r->name) + "#" + std::to_string(r->ids[0]) + "@" +
                          std::to_string(r->seq));
        }
        return out;
    }
};

const ele cust{"custno", "Customer number", 'A', "6", "XXXXXX", -1};
const ele bal{"balance", "Balance", 'N', "8", "z,zzz,zz9.99", -1};
const ele memo{"notes", "Notes", 'E', "1K", "", -1};

TEST_F(EltTest, AddsUpdatesAndDeletesByteForByte) {
    int16_t fd;
    db_quiet = 1;  // as both programs run the layer
    ASSERT_EQ(open_elt(&fd, "Test.elt", 4), 0);
    fldrec* c = add(cust);
    fldrec* b = add(bal);
    add(memo);
    EXPECT_EQ(save_elts(fd, 0), 0);
    EXPECT_EQ(c->ids[0], 1);
    EXPECT_EQ(b->ids[0], 2);
    const std::string path = "records/test.elt";
    ele c1 = cust, b1 = bal, m1 = memo;
    c1.id = 1, b1.id = 2, m1.id = 3;
    EXPECT_EQ(file_bytes(path), file_of({ele_bytes(c1), ele_bytes(b1), ele_bytes(m1)}));

    // Only the changed record is written, in place, and its flag is cleared.
    for (void* p = lst_first(); p; p = lst_next()) static_cast<fldrec*>(p)->changed = 0;
    fld_set(b->desc, "Balance due");
    b->changed = '1';
    EXPECT_EQ(save_elts(fd, 0), 0);
    EXPECT_EQ(b->changed, 0);
    b1.desc = "Balance due";
    EXPECT_EQ(file_bytes(path), file_of({ele_bytes(c1), ele_bytes(b1), ele_bytes(m1)}));

    // Marked for deletion, then removed on the next load: 138 zero bytes, same length.
    c->mark = 1;
    c->changed = '1';
    EXPECT_EQ(save_elts(fd, 0), 0);
    c1.del = 1;
    EXPECT_EQ(file_bytes(path), file_of({ele_bytes(c1), ele_bytes(b1), ele_bytes(m1)}));
    EXPECT_EQ(load(fd, -2, 1), (std::vector<std::string>{"balance#2@1", "notes#3@2"}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Removing deleted Element custno"});
    EXPECT_EQ(file_bytes(path),
              file_of({std::vector<uint8_t>(ELEREC_LEN, 0), ele_bytes(b1), ele_bytes(m1)}));
    // A new element follows the last live one.
    EXPECT_EQ(next_elt_id(fd), 4);
    close_elt(fd);
}

TEST_F(EltTest, FieldsFilledCompletely) {
    int16_t fd;
    ASSERT_EQ(open_elt(&fd, "full.elt", 4), 0);
    const std::string d30(30, 'd'), m80(80, 'm');
    ele full{"ABCDEFGHIJ", d30.c_str(), 'A', "254", m80.c_str(), -1};
    add(full);
    EXPECT_EQ(save_elts(fd, 1), 0);
    full.id = 1;
    auto bytes = file_bytes("records/full.elt");
    EXPECT_EQ(bytes, ele_bytes(full));
    EXPECT_EQ(bytes[10], 0);  // a terminator stays inside every field
    EXPECT_EQ(bytes[41], 0);
    EXPECT_EQ(bytes[127], 0);
    close_elt(fd);

    // A record from another writer whose texts fill their fields: readers stop at the width.
    auto other = ele_bytes({"ABCDEFGHIJK", "", 'A', "1234", "", 7});
    std::memset(&other[11], 'x', 31);
    write_file("records/other.elt", other);
    ASSERT_EQ(open_elt(&fd, "other.elt", 1), 0);
    int start = 1, counter = 0;
    fldrec* r = next_element(fd, -2, &start, &counter, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "ABCDEFGHIJK");
    EXPECT_EQ(std::string(r->desc), std::string(31, 'x'));
    EXPECT_STREQ(r->lentext, "1234");
    EXPECT_EQ(r->ids[0], 7);
    fld_free(r);
    EXPECT_EQ(next_element(fd, -2, &start, &counter, 0), nullptr);
    EXPECT_EQ(start, 1);
    close_elt(fd);
}

TEST_F(EltTest, NewIdsAndSelections) {
    auto e41 = ele_bytes({"late", "", 'N', "4", "", 41});
    auto e5 = ele_bytes({"early", "", 'T', "6", "", 5});
    auto gone = ele_bytes({"gone", "", 'N', "2", "", 50, 1});
    write_file("records/ids.elt", file_of({e5, e41, gone}));
    int16_t fd;
    db_quiet = 1;
    ASSERT_EQ(open_elt(&fd, "IDS.ELT", 4), 0);
    EXPECT_EQ(next_elt_id(fd), 51);  // the delete mark is not a deleted record
    EXPECT_EQ(load(fd, -1, 0), std::vector<std::string>{});
    sel_ranges[2] = {"Type", "N", "N"};
    EXPECT_EQ(load(fd, 2, 0), std::vector<std::string>{"late#41@1"});
    sel_ranges[2] = {"Type", "A", "Y"};
    EXPECT_EQ(load(fd, -2, 0), (std::vector<std::string>{"early#5@0", "late#41@1"}));
    close_elt(fd);

    ASSERT_EQ(open_elt(&fd, "empty.elt", 4), 0);
    EXPECT_EQ(next_elt_id(fd), 1);
    close_elt(fd);
}

int16_t failing_add(int16_t, void*) { return -1; }

TEST_F(EltTest, FailedWriteKeepsTheRecordChangedAndNamesIt) {
    int16_t fd;
    ASSERT_EQ(open_elt(&fd, "fail.elt", 4), 0);
    db_quiet = 1;
    fldrec* c = add(cust);
    fldrec* b = add(bal);
    b->changed = 0;
    db_rows[0].op[dbop::ADD] = failing_add;
    EXPECT_EQ(save_elts(fd, 0), 1);
    EXPECT_EQ(c->changed, '1');
    EXPECT_EQ(boxes, std::vector<std::string>{"Error -1 Writing Record custno to File"});
    load_flatdb(1);
    boxes.clear();
    EXPECT_EQ(save_elts(fd, 0), 0);
    EXPECT_EQ(c->changed, 0);
    EXPECT_EQ(file_bytes("records/fail.elt").size(), ELEREC_LEN);
    // An update of an element that is not in the file overwrites nothing.
    c->ids[0] = 99;
    EXPECT_EQ(put_elt(c, 0, fd), DB_NOTFOUND);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error -5 Writing Record custno to File"});
    ele c1 = cust;
    c1.id = 1;
    EXPECT_EQ(file_bytes("records/fail.elt"), ele_bytes(c1));
    close_elt(fd);
}

// A file cut short in its last record (a broken copy, a full disk): the open says so, the tail
// is never read as an element, and an element added lands on the record boundary over it.
TEST_F(EltTest, APartialLastRecordIsReportedIgnoredAndOverwrittenOnTheBoundary) {
    ele c1 = cust, b1 = bal;
    c1.id = 1;
    b1.id = 2;
    std::vector<uint8_t> bytes = file_of({ele_bytes(c1), ele_bytes(b1)});
    const std::vector<uint8_t> whole = bytes;
    bytes.insert(bytes.end(), 50, 'M');
    {
        std::ofstream out("records/cut.elt", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    int16_t fd;
    db_quiet = 1;
    ASSERT_EQ(open_elt(&fd, "cut.elt", 4), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("cut.elt ends 50 byte(s) past its last whole record"), std::string::npos)
        << boxes[0];
    EXPECT_EQ(load(fd, -2, 0), (std::vector<std::string>{"custno#1@0", "balance#2@1"}));
    EXPECT_EQ(next_elt_id(fd), 3);
    lst_free(fld_free);
    ele m1 = memo;
    fldrec* m = add(m1);
    EXPECT_EQ(save_elts(fd, 0), 0);
    EXPECT_EQ(m->ids[0], 3);
    m1.id = 3;
    EXPECT_EQ(file_bytes("records/cut.elt"), file_of({whole, ele_bytes(m1)}));
    EXPECT_EQ(load(fd, -2, 0), (std::vector<std::string>{"custno#1@0", "balance#2@1", "notes#3@2"}));
    close_elt(fd);
}

// Found by fuzzing: a damaged file whose last id is the largest one gave no next id but an
// overflow. There is no id after it: adding says so and writes nothing.
TEST_F(EltTest, NoIdFollowsTheLargestOne) {
    ele c1 = cust;
    c1.id = INT32_MAX;
    write_file("records/top.elt", ele_bytes(c1));
    int16_t fd;
    db_quiet = 1;
    ASSERT_EQ(open_elt(&fd, "top.elt", 4), 0);
    EXPECT_EQ(next_elt_id(fd), 0);
    fldrec* b = add(bal);
    EXPECT_EQ(put_elt(b, 1, fd), -1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Element ID Numbering Error in balance"});
    EXPECT_EQ(file_bytes("records/top.elt"), ele_bytes(c1));
    close_elt(fd);
}

}  // namespace
}  // namespace korva
