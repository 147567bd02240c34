// The built-in back end through the layer: FIND and the walks as a table of steps over small
// files, the file written through at once, and its own box and fatal check.
#include <cstring>

#include "foundation/bytes.h"
#include "records/flatfile.h"
#include "platform/dosfile.h"
#include "support/sizelimit.h"
#include "records_fixture.h"

namespace korva {
namespace {

// Test records: an id (32-bit) and a 4-byte text.
constexpr uint16_t RL = 8;
// The two fields fill the 8 bytes of RL: id at offset 0, text at offset 4. Changing a width here
// means changing RL, pack() and the key table along with it.
fldinfx t_fields[] = {
    {"id", LNGTYP, 4, 0, nullptr}, {"text", CHRTYP, 4, 4, nullptr}, {nullptr, 0, 0, 0, nullptr}};
// Key 1 is the id and key 2 the text, the numbers that db_setkey() takes from walk_case::key. Both
// are DUP, which the cases rely on: one file holds id 2 twice, another the texts "A" and "B" twice
// each.
keyinfo t_keys[] = {
    {1, DUP, {0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {1, DUP, {4, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {-1, 0, {0}, {0}, {0}},
};

struct trec {
    int32_t id;
    const char* text;  // null with id 0: a deleted record (all zero)
};

// strncpy() fills a short text up with zeros and writes no terminator after a full one, so "AB"
// becomes 41 42 00 00 and the bytes can be compared directly with the file.
std::vector<uint8_t> pack(const trec& r) {
    std::vector<uint8_t> b(RL, 0);
    if (!r.text && r.id == 0) return b;
    put32s(b.data(), r.id);
    if (r.text) std::strncpy(reinterpret_cast<char*>(b.data() + 4), r.text, 4);
    return b;
}

// The records follow each other with no header or gap, so record n starts at byte (n - 1) * RL.
std::vector<uint8_t> pack_all(const std::vector<trec>& rs) {
    std::vector<uint8_t> out;
    for (const trec& r : rs) {
        auto b = pack(r);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Marks a value that is not checked. No step may therefore expect -99 as an id or a position.
constexpr int32_t ANY = -99;

struct step {
    const char* op;  // FIND FRST LAST NEXT PREV UPD DEL ADD
    // FIND uses the half that the chosen key covers. FRST, LAST, NEXT, PREV and DEL ignore it.
    trec arg;        // the key to find, or the record to write
    int16_t code;
    // This is compared whatever the code was: NextAfterLastKeepsPosition expects id 3 along with
    // DB_NOMORE, so a walk that runs off the end must leave the caller's record as it was.
    int32_t id = ANY;        // id in the caller's record after a success
    // Record numbers count from 1. In an empty file the position stays 0.
    int32_t next_rec = ANY;  // position afterwards
};

struct walk_case {
    const char* name;
    std::vector<trec> file;
    int16_t key;
    // With 0, FIND takes the first record not below the key. With 1 it needs an equal key, and
    // NEXT stops at records with that same key.
    int16_t match;
    std::vector<step> steps;
};

// FIND goes by file order, not key order. With ids 3, 7, 5 and match 0, FIND 5 stops at record 2,
// because 7 is not below 5; with match 1 it goes on to record 3, and a miss on 4 leaves the
// position there. For text, "AB" with match 0 compares two bytes and accepts "ABC", while match 1
// passes over it to a stored "AB". Deleted records are skipped by the walks but seen by FIND as id
// 0, so FIND -3 returns one.
const walk_case walk_cases[] = {
    {"FindNotBelowIsFirstInFileOrder", {{3, "c"}, {7, "g"}, {5, "e"}}, 1, 0,
     {{"FIND", {5, nullptr}, 0, 7, 2}}},
    {"FindExactInMatchMode", {{3, "c"}, {7, "g"}, {5, "e"}}, 1, 1,
     {{"FIND", {5, nullptr}, 0, 5, 3}, {"FIND", {4, nullptr}, DB_NOTFOUND, ANY, 3}}},
    {"PartialTextKeyComparesTargetLength", {{1, "AA"}, {2, "ABC"}}, 2, 0,
     {{"FIND", {0, "AB"}, 0, 2, 2}}},
    {"TextKeyInMatchModeNeedsSameLength", {{1, "AA"}, {2, "ABC"}, {3, "AB"}}, 2, 1,
     {{"FIND", {0, "AB"}, 0, 3, 3}}},
    {"DeletedRecordsSkippedByWalks", {{1, "a"}, {0, nullptr}, {3, "c"}}, 1, 0,
     {{"FRST", {}, 0, 1, 1},
      {"NEXT", {}, 0, 3, 3},
      {"NEXT", {}, DB_NOMORE, ANY, 3},
      {"PREV", {}, 0, 1, 1}}},
    {"NextAfterLastKeepsPosition", {{1, "a"}, {2, "b"}, {3, "c"}}, 1, 0,
     {{"LAST", {}, 0, 3, 3}, {"NEXT", {}, DB_NOMORE, 3, 3}, {"PREV", {}, 0, 2, 2}}},
    {"PrevAfterFirst", {{1, "a"}, {2, "b"}}, 1, 0,
     {{"FRST", {}, 0, 1, 1}, {"PREV", {}, DB_NOPRIOR, 1, 1}, {"NEXT", {}, 0, 2, 2}}},
    {"FirstAndLastSkipDeleted", {{0, nullptr}, {2, "b"}, {0, nullptr}}, 1, 0,
     {{"FRST", {}, 0, 2, 2}, {"LAST", {}, 0, 2, 2}}},
    {"EmptyFile", {}, 1, 0,
     {{"FRST", {}, DB_NOMORE},
      {"LAST", {}, DB_NOMORE},
      {"FIND", {1, nullptr}, DB_NOTFOUND},
      {"NEXT", {}, DB_NOMORE, ANY, 0},
      {"PREV", {}, DB_NOPRIOR, ANY, 0}}},
    {"WalkInMatchModeStaysOnKey", {{1, "A"}, {2, "B"}, {3, "A"}, {4, "B"}}, 2, 1,
     {{"FIND", {0, "A"}, 0, 1, 1}, {"NEXT", {}, 0, 3, 3}, {"NEXT", {}, DB_NOMORE, 3, 3}}},
    {"DeletedRecordsTakePartInFind", {{0, nullptr}, {5, "e"}}, 1, 0,
     {{"FIND", {-3, nullptr}, 0, 0, 1}}},
    {"FindSeesUpdatesAndDeletes", {{1, "a"}, {2, "b"}, {2, "c"}}, 1, 1,
     {{"FIND", {2, nullptr}, 0, 2, 2},
      {"DEL", {}, 0},
      {"FIND", {2, nullptr}, 0, 2, 3},
      {"UPD", {9, "z"}, 0},
      {"FIND", {2, nullptr}, DB_NOTFOUND},
      {"FIND", {9, nullptr}, 0, 9, 3},
      {"FIND", {0, nullptr}, 0, 0, 2}}},
    {"UpdateKeepingTheKeyStaysFound", {{1, "a"}, {2, "b"}}, 1, 1,
     {{"FIND", {2, nullptr}, 0, 2, 2},
      {"UPD", {2, "z"}, 0},
      {"FIND", {2, nullptr}, 0, 2, 2},
      {"FIND", {1, nullptr}, 0, 1, 1},
      {"UPD", {1, "y"}, 0},
      {"FIND", {1, nullptr}, 0, 1, 1}}},
    {"AddAppendsWithoutMoving", {{1, "a"}}, 1, 1,
     {{"FRST", {}, 0, 1, 1}, {"ADD", {4, "d"}, 0, ANY, 1}, {"FIND", {4, nullptr}, 0, 4, 2}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// walk_case. Without it a failure would print the parameter as raw bytes.
void PrintTo(const walk_case& c, std::ostream* os) { *os << c.name; }

class WalkTest : public RecordsTest, public ::testing::WithParamInterface<walk_case> {};

TEST_P(WalkTest, Steps) {
    const walk_case& c = GetParam();
    write_file("t.dat", pack_all(c.file));
    db_quiet = 1;
    int16_t fd = open_file("t.dat", RL, t_keys, t_fields, 0, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, c.key, c.match, 0);
    // The filler reads as id -286331154, which no step expects, so a call that reports success
    // without filling the record is caught.
    std::vector<uint8_t> rec(RL, 0xEE);
    int n = 0;
    for (const step& s : c.steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++ << " " << s.op);
        std::string op = s.op;
        int16_t r;
        if (op == "FIND") {
            // The key is built in the buffer that receives the record, so a later id check sees
            // what was found: FIND 5 can read back 7.
            rec = pack({s.arg.id, s.arg.text ? s.arg.text : ""});
            r = db_find(fd, rec.data());
        } else if (op == "FRST") {
            r = db_first(fd, rec.data());
        } else if (op == "LAST") {
            r = db_last(fd, rec.data());
        } else if (op == "NEXT") {
            r = db_next(fd, rec.data());
        } else if (op == "PREV") {
            r = db_prev(fd, rec.data());
        } else if (op == "DEL") {
            // Here rec still holds what the previous step read, as the delete follows a FIND.
            r = db_del(fd, rec.data());
        } else {
            // The new record goes into a buffer of its own, so UPD and ADD leave rec as the last
            // read filled it.
            auto w = pack(s.arg);
            r = op == "UPD" ? db_upd(fd, w.data()) : db_add(fd, w.data());
        }
        EXPECT_EQ(r, s.code);
        if (s.id != ANY) {
            EXPECT_EQ(get32s(rec.data()), s.id);
        }
        if (s.next_rec != ANY) {
            EXPECT_EQ(flat_position(fd).next_rec, s.next_rec);
        }
    }
    // What memory answered is what the file holds.
    db_close(fd);
    // Only the length is checked here: after the close the file must hold whole records of 8
    // bytes.
    EXPECT_EQ(file_bytes("t.dat").size() % RL, 0u);
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Flat, WalkTest, ::testing::ValuesIn(walk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, ChangesAreWrittenThroughAtOnce) {
    write_file("t.dat", pack_all({{1, "a"}, {2, "b"}, {3, "c"}}));
    // The name is in upper case here and in lower case on disk. Both must reach the same file, as
    // the checks below read t.dat.
    int16_t fd = open_file("T.DAT", RL, t_keys, t_fields, 0, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, 1, 1, 0);
    auto rec = pack({2, ""});
    ASSERT_EQ(db_find(fd, rec.data()), 0);
    auto upd = pack({2, "BB"});
    ASSERT_EQ(db_upd(fd, upd.data()), 0);
    // The slot is still open, so the new bytes must have reached the file without a close or a
    // flush.
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{1, "a"}, {2, "BB"}, {3, "c"}}));
    rec = pack({1, ""});
    ASSERT_EQ(db_find(fd, rec.data()), 0);
    ASSERT_EQ(db_del(fd, rec.data()), 0);
    // A delete zeroes the 8 bytes in place. The file keeps its length and the later records keep
    // their numbers.
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{0, nullptr}, {2, "BB"}, {3, "c"}}));
    auto add = pack({4, "d"});
    ASSERT_EQ(db_add(fd, add.data()), 0);
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{0, nullptr}, {2, "BB"}, {3, "c"}, {4, "d"}}));
    EXPECT_TRUE(boxes.empty());
}

// A save's temporary (DB_GATHER) gets the same bytes, once flat_flush has written them; under a
// size limit the flush fails and says why.
TEST_F(RecordsTest, AGatheringSlotWritesItsRecordsAtTheFlush) {
    write_file("t.dat", pack_all({{1, "a"}, {2, "b"}}));
    int16_t fd = open_file("t.dat", RL, t_keys, t_fields, DB_GATHER, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, 1, 1, 0);
    auto add = pack({3, "c"});
    ASSERT_EQ(db_add(fd, add.data()), 0);
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{1, "a"}, {2, "b"}})) << "held";
    auto rec = pack({2, ""});
    ASSERT_EQ(db_find(fd, rec.data()), 0);
    auto upd = pack({2, "BB"});
    ASSERT_EQ(db_upd(fd, upd.data()), 0);  // elsewhere in the file: what was held goes out
    // The held record 3 is now in the file, but the update is held in its turn: record 2 still
    // reads "b" until the flush.
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{1, "a"}, {2, "b"}, {3, "c"}}));
    EXPECT_EQ(flat_flush(fd), 0);
    EXPECT_EQ(file_bytes("t.dat"), pack_all({{1, "a"}, {2, "BB"}, {3, "c"}}));
    auto more = pack({4, "d"});
    ASSERT_EQ(db_add(fd, more.data()), 0);
    {
        // The limit is 24 bytes, the three records already in the file; the fourth would end at
        // byte 32. The block ends the limit's life before db_close() runs.
        test::size_limit full(int64_t(3 * RL));
        EXPECT_EQ(flat_flush(fd), -1);
    }
    EXPECT_STREQ(dos_error_reason(), "the file is larger than the system allows");
    db_close(fd);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RecordsTest, OpenCreatesMissingFileAndModeTwoStartsAfresh) {
    // The fixture has just entered a fresh folder, so the file cannot exist yet.
    int16_t fd = open_file("new.dat", RL, t_keys, t_fields, 0, 1);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(std::filesystem::exists("new.dat"));
    std::vector<uint8_t> rec(RL);
    db_quiet = 1;
    EXPECT_EQ(db_first(fd, rec.data()), DB_NOMORE);
    db_close(fd);

    write_file("old.dat", pack_all({{1, "a"}}));
    fd = open_file("old.dat", RL, t_keys, t_fields, 2, 1);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(db_first(fd, rec.data()), DB_NOMORE);
    // The old record is gone from the disk while the slot is still open, not just hidden from the
    // reads.
    EXPECT_EQ(file_bytes("old.dat").size(), 0u);
}

TEST_F(RecordsTest, OpenFailureShowsItsBoxEvenWhenQuiet) {
    db_quiet = 1;
    EXPECT_EQ(open_file("nodir/x.dat", RL, t_keys, t_fields, 0, 1), -1);
    // This has to be an ASSERT, as the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "File nodir/x.dat does not exist");
    // The slot was given back.
    for (const dbfile& f : dbfiles) EXPECT_EQ(f.open, 0);
}

TEST_F(RecordsTest, ReadAfterCloseFailsTheHandleCheck) {
    int16_t fd = open_file("t.dat", RL, t_keys, t_fields, 0, 1);
    ASSERT_GE(fd, 0);
    // The calls go through row 0 of the table straight to the back end, not through db_first() and
    // db_close(), so it is the back end's own check that must stop the read.
    dbfunc frst = db_rows[0].op[dbop::FRST];
    db_rows[0].op[dbop::CLOSE](fd, nullptr);
    std::vector<uint8_t> rec(RL);
    // The statement runs in a child process, so its exit with code 1 does not end the test run.
    // The text is matched against what the child writes to stderr.
    EXPECT_EXIT(frst(fd, rec.data()), ::testing::ExitedWithCode(1),
                "Invalid file descriptor in GET_REC");
}

}  // namespace
}  // namespace korva
