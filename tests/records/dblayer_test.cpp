// The record access layer: its codes and texts, quiet and not; slots; key values; the match
// check and lock retry against a scripted back end; duplicate keys; and the layer's exits.
#include <cstring>

#include "foundation/bytes.h"
#include "records_fixture.h"

namespace korva {
namespace {

// Checks the access layer from both sides: some tests run on the back end the fixture loads,
// others on a scripted one that script() puts into row 0 of the operation table. The scripted
// operations share the counters in sc, from which a test reads how often the layer called them and
// where the position ended. Most tests open a file over the same record, field and key tables,
// select a key with db_setkey and then make the call under test. The fatal exits run as death
// tests in a child process, so the parent's open files and settings survive them.
constexpr uint16_t RL = 12;
// Fields a, b and c fill the 12 bytes as 4 + 6 + 2. The date d lies over a and is there for its
// type, which open_file changes in this very table.
fldinfx l_fields[] = {{"a", LNGTYP, 4, 0, nullptr},
                      {"b", CHRTYP, 6, 4, nullptr},
                      {"c", CHRTYP, 2, 10, nullptr},
                      {"d", DATTYP, 4, 0, nullptr},
                      {nullptr, 0, 0, 0, nullptr}};
// The second key has three segments, at offsets 0, 4 and 10, that together cover the whole record.
// A segment count of -1 ends the table.
keyinfo l_keys[] = {
    {1, UNQ, {0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {3, DUP, {0, 4, 10, 0, 0}, {4, 6, 2, 0, 0}, {0, 1, 2, 0, 0}},
    {-1, 0, {0}, {0}, {0}},
};

// A scripted back end: NEXT returns the following record whatever its key; FIND is locked for
// a number of calls.
struct script_state {
    int find_calls = 0, locked_calls = 0, next_pos = 0, reread_calls = 0, release_calls = 0;
    int16_t init2_result = 0;
} sc;

int16_t s_zero(int16_t, void*) { return 0; }
int16_t s_init2(int16_t, void*) { return sc.init2_result; }
int16_t s_find(int16_t, void* p) {
    ++sc.find_calls;
    // A negative locked_calls locks for ever. Otherwise the first locked_calls calls fail: with 5,
    // the sixth succeeds.
    if (sc.locked_calls < 0 || sc.find_calls <= sc.locked_calls) return DB_LOCKED;
    put32s(static_cast<uint8_t*>(p), 42);
    return 0;
}
int16_t s_next(int16_t, void* p) {
    put32s(static_cast<uint8_t*>(p), 17 + sc.next_pos++);
    return 0;
}
int16_t s_reread(int16_t, void*) {
    ++sc.reread_calls;
    // Steps the position back by one but leaves the record alone, so a test can tell a record
    // restored by the layer from one read again.
    --sc.next_pos;
    return 0;
}
int16_t s_release(int16_t, void*) {
    ++sc.release_calls;
    return 0;
}
int16_t s_notopen(int16_t, void*) { return DB_NOTOPEN; }
// Writes to stderr because that is the stream a death test matches its pattern against.
int16_t s_close_say(int16_t fd, void*) {
    std::fprintf(stderr, "closed %d\n", fd);
    return 0;
}

class LayerTest : public RecordsTest {
protected:
    void script() {
        // Files still open are closed first, while the row holds the operations they were opened
        // with.
        for (int16_t i = 0; i < MAX_DBFILES; ++i)
            if (dbfiles[i].open) db_close(i);
        sc = script_state{};
        db_rows[0] = dbops{};
        // Operations without a script of their own succeed, so a test sees just the results it has
        // set up.
        for (int i = 1; i <= 21; ++i) db_rows[0].op[i] = s_zero;
        db_rows[0].op[dbop::INIT2] = s_init2;
        db_rows[0].op[dbop::FIND] = s_find;
        db_rows[0].op[dbop::NEXT] = s_next;
        db_rows[0].op[dbop::REREAD] = s_reread;
        db_rows[0].op[dbop::RELEASE] = s_release;
    }
};

struct code_case {
    int16_t code;
    const char* text;
};
// Known codes have texts of their own that leave out the operation. The last two rows have none
// and fall back to the general form with the number and the operation.
const code_case code_cases[] = {
    {DB_NOFILE, "File f.elt does not exist"},
    {DB_IDXCHG, "Current Index for File f.elt has changed"},
    {DB_NOTFOUND, "Key value of target not found in File f.elt"},
    {DB_DUPKEY, "Key value of target already exists in File f.elt"},
    {DB_NOPRIOR, "No prior records in f.elt"},
    {DB_NOMORE, "No more records in f.elt"},
    {DB_LOCKED, "Record in File f.elt is locked"},
    {DB_NOTLOCKED, "Record in File f.elt is not locked"},
    {DB_NOMATCH, "No more matches to target key in File f.elt"},
    {DB_TRANSERR, "Transaction Processing error in f.elt"},
    {-1, "f.elt:\n Error -1\n Ret Code FIND"},
    {-40, "f.elt:\n Error -40\n Ret Code FIND"},
};

class CodeTest : public LayerTest, public ::testing::WithParamInterface<code_case> {};

TEST_P(CodeTest, TextShownUnlessQuietAndCodeReturned) {
    const code_case& c = GetParam();
    EXPECT_EQ(db_message(c.code, "f.elt", "FIND"), c.text);
    int16_t fd = open_file("f.elt", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    boxes.clear();
    db_quiet = 1;
    EXPECT_EQ(db_error(fd, c.code, "FIND"), c.code);
    EXPECT_TRUE(boxes.empty());
    db_quiet = 0;
    EXPECT_EQ(db_error(fd, c.code, "FIND"), c.code);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.text);
    boxes.clear();
    EXPECT_EQ(db_error(fd, 0, "FIND"), 0);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeTest, ::testing::ValuesIn(code_cases),
                         [](const auto& info) {
                             // The codes are negative and a test name cannot hold a minus sign, so
                             // the sign is turned.
                             return "Code" + std::to_string(-info.param.code);
                         });

TEST_F(LayerTest, FindNotFoundShowsTheBoxWithMessagesOn) {
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, 1, 1, 0);
    uint8_t rec[RL] = {5};
    EXPECT_EQ(db_find(fd, rec), DB_NOTFOUND);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Key value of target not found in File t.dat");
}

TEST_F(LayerTest, NinthOpenIsRefused) {
    for (int i = 0; i < MAX_DBFILES; ++i) {
        std::string name = "f" + std::to_string(i);
        EXPECT_EQ(open_file(name.c_str(), RL, l_keys, l_fields, 0, 1), i);
    }
    EXPECT_EQ(db_allclosed, 0);
    // The refused open takes no slot: closing the eight files before it is enough to set
    // db_allclosed again.
    EXPECT_EQ(open_file("f8", RL, l_keys, l_fields, 0, 1), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Maximum number of open files exceeded");
    for (int16_t i = 0; i < MAX_DBFILES; ++i) EXPECT_EQ(db_close(i), 0);
    EXPECT_EQ(db_allclosed, 1);
}

TEST_F(LayerTest, OpenCountsTablesAndTurnsFourByteDatesIntoLongs) {
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(dbfiles[fd].nfields, 4);
    EXPECT_EQ(dbfiles[fd].nkeys, 2);
    EXPECT_EQ(l_fields[3].fldtype, DATLNG);
}

TEST_F(LayerTest, KeyValueOfAllSegmentsButTheLast) {
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    const uint8_t rec[RL] = {1, 2, 3, 4, 'a', 'b', 'c', 'd', 'e', 'f', 'x', 'y'};
    uint8_t out[DB_KEYMAX];
    // A match of 99 leaves out the last segment, so key 2 gives 4 + 6 = 10 bytes, where a match of
    // 1 gives all 12. Key 1 has a single segment and keeps it, giving 4 bytes.
    db_setkey(fd, 2, 99, 0);
    ASSERT_EQ(db_keyval(fd, rec, out), 10);
    EXPECT_EQ(std::memcmp(out, rec, 10), 0);
    db_setkey(fd, 2, 1, 0);
    ASSERT_EQ(db_keyval(fd, rec, out), 12);
    db_setkey(fd, 1, 99, 0);
    EXPECT_EQ(db_keyval(fd, rec, out), 4);
}

TEST_F(LayerTest, NextOffTheKeyRestoresRecordAndPosition) {
    script();
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, 1, 1, 0);
    sc.next_pos = 1;  // positioned on key 17; NEXT gives 18
    uint8_t rec[RL] = {};
    put32s(rec, 17);
    // A byte outside the key, to show that the whole record comes back and not just its key.
    rec[11] = 'q';
    EXPECT_EQ(db_next(fd, rec), DB_NOMATCH);
    // NEXT has written 18 here and REREAD writes nothing, so the 17 can come only from a copy the
    // layer kept.
    EXPECT_EQ(get32s(rec), 17);
    EXPECT_EQ(rec[11], 'q');
    EXPECT_EQ(sc.reread_calls, 1);
    EXPECT_EQ(sc.release_calls, 1);
    EXPECT_EQ(sc.next_pos, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No more matches to target key in File t.dat");
}

struct retry_case {
    const char* name;
    int16_t retries;
    int locked_calls;  // -1: for ever
    int calls;
    int16_t code;
};
// The retry count is the number of attempts, not of repeats: 3 gives three calls, and 0 and 1 both
// give one. With -1 the layer goes on until the lock is gone, here five failures and a sixth call
// that succeeds.
const retry_case retry_cases[] = {
    {"ThreeAttempts", 3, -1, 3, DB_LOCKED},
    {"NoRetry", 0, -1, 1, DB_LOCKED},
    {"OneAttempt", 1, -1, 1, DB_LOCKED},
    {"UnlockedOnSecondOfThree", 3, 1, 2, 0},
    {"ForeverUntilUnlocked", -1, 5, 6, 0},
};

class RetryTest : public LayerTest, public ::testing::WithParamInterface<retry_case> {};

TEST_P(RetryTest, FindRetriesLockedRecord) {
    const retry_case& c = GetParam();
    script();
    sc.locked_calls = c.locked_calls;
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    db_setkey(fd, 1, 1, c.retries);
    EXPECT_EQ(db_forever, c.retries == -1);
    db_quiet = 1;
    uint8_t rec[RL] = {};
    EXPECT_EQ(db_find(fd, rec), c.code);
    EXPECT_EQ(sc.find_calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Retry, RetryTest, ::testing::ValuesIn(retry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerTest, DupkeyLeavesKeyCurrentAndMatchRestored) {
    uint8_t recs[3 * RL] = {};
    for (int i = 0; i < 3; ++i) put32s(recs + i * RL, i + 1);
    write_file("t.dat", std::vector<uint8_t>(recs, recs + sizeof recs));
    int16_t fd = open_file("t.dat", RL, l_keys, l_fields, 0, 1);
    ASSERT_GE(fd, 0);
    // Key 2, match 0 and 5 retries differ from what db_dupkey leaves, so the checks below show
    // that the match is put back while key 1 stays current, as index 0, and the retries become 0.
    db_setkey(fd, 2, 0, 5);
    uint8_t rec[RL] = {};
    put32s(rec, 2);
    EXPECT_EQ(db_dupkey(fd, 1, rec), DB_DUPKEY);
    EXPECT_EQ(dbfiles[fd].curkey, 0);
    EXPECT_EQ(dbfiles[fd].match, 0);
    EXPECT_EQ(dbfiles[fd].retries, 0);
    put32s(rec, 9);
    EXPECT_EQ(db_dupkey(fd, 1, rec), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LayerTest, LoginFillsTheBlockOnce) {
    EXPECT_EQ(login("user", "a-password-longer-than-nineteen", 1), 0);
    EXPECT_STREQ(login_block.name, "user");
    // The password is cut to 19 characters.
    EXPECT_STREQ(login_block.password, "a-password-longer-t");
    EXPECT_EQ(login("other", "x", 1), 0);
    EXPECT_STREQ(login_block.name, "user");
}

using LayerDeathTest = LayerTest;

TEST_F(LayerDeathTest, BadDatabaseIdIsFatal) {
    // Database identifiers count from 1, and 1 stands for row 0 of the table; 2, 0 and 7 are
    // refused, each under the name of the function called.
    EXPECT_EXIT(init_file(nullptr, nullptr, nullptr, 2), ::testing::ExitedWithCode(1),
                "Invalid Database identifier specified in init_file !");
    EXPECT_EXIT(open_file("x", RL, l_keys, l_fields, 0, 0), ::testing::ExitedWithCode(1),
                "Invalid Database identifier specified in open_file !");
    EXPECT_EXIT(login(nullptr, nullptr, 7), ::testing::ExitedWithCode(1),
                "Invalid Database identifier specified in login !");
}

TEST_F(LayerDeathTest, EmptyRowIsFatal) {
    db_rows[0] = dbops{};
    EXPECT_EXIT(init_file(nullptr, nullptr, nullptr, 1), ::testing::ExitedWithCode(1),
                "Database indirection tables not loaded");
}

TEST_F(LayerDeathTest, FailedStartEndsWithStatusZeroEvenWhenQuiet) {
    script();
    sc.init2_result = -1;
    db_quiet = 1;
    EXPECT_EXIT(init_file(nullptr, nullptr, nullptr, 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(LayerDeathTest, FileNotOpenedClosesEverythingAndEndsWithStatusZero) {
    script();
    db_rows[0].op[dbop::CLOSE] = s_close_say;
    db_rows[0].op[dbop::FRST] = s_notopen;
    db_quiet = 1;
    ASSERT_EQ(open_file("a", RL, l_keys, l_fields, 0, 1), 0);
    ASSERT_EQ(open_file("b", RL, l_keys, l_fields, 0, 1), 1);
    uint8_t rec[RL];
    // File 1 meets the error, yet file 0 is closed as well, and in slot order. This happens in the
    // child, so both files are still open in the parent for the next check.
    EXPECT_EXIT(db_first(1, rec), ::testing::ExitedWithCode(0), "closed 0\nclosed 1\n");
    // MAX_DBFILES is one past the last slot, and such a number ends the program in the same way.
    // The empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT(db_next(MAX_DBFILES, rec), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korva
