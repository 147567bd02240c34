// The record file manager on a real temporary directory: records byte for byte, the fatal
// texts of every failed transfer and bad handle, and the open failures.
#include "foundation/recfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "support/sizelimit.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// Messages passed to error_fn, copied in order of arrival. The vector outlives each test, so SetUp
// empties it and a test's count covers its own calls alone.
std::vector<std::string> boxes;
void record_box(const char* text) { boxes.push_back(text); }

class RecFile : public ::testing::Test {
protected:
    void SetUp() override {
        boxes.clear();
        error_fn = record_box;
    }
    // closef_all frees the table entries of handles a test leaves open, so they don't count
    // against the sixteen of a later test. It runs before tmp_ is destroyed.
    void TearDown() override {
        closef_all();
        error_fn = nullptr;
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    std::string bytes(const char* name) const { return test::read_bytes(path(name)); }
    void write(const char* name, const std::string& data) const { test::write_bytes(path(name), data); }
    // Three 78-byte records of 'a', 'b', 'c'.
    int16_t three_records(const char* name) {
        write(name, std::string(78, 'a') + std::string(78, 'b') + std::string(78, 'c'));
        // A start value that no open returns on success: if openf left the handle alone, the calls
        // that follow would meet a negative descriptor.
        int16_t h = -5;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns the handle.
        EXPECT_GE(openf(path(name).c_str(), OPEN_EXISTING, 78, &h), 0);
        return h;
    }
    const test::temp_dir tmp_{"recfile"};
    const std::string dir = tmp_.str();
};

TEST_F(RecFile, RecordsWrittenAndReadByteForByte) {
    int16_t h = -5;
    int16_t r = openf(path("t.tbl").c_str(), OPEN_CREATE, 4, &h);
    ASSERT_GE(r, 0);
    EXPECT_EQ(h, r);
    // With records of 4 bytes, record 1 covers offsets 4 to 7. The second put to record 0 replaces
    // it in place, and the absolute put takes length 2 and then offset 5, so EFGH becomes ExyH.
    EXPECT_EQ(put_rec(h, 0, "ABCD"), 4);
    put_rec(h, 1, "EFGH");
    put_rec(h, 0, "abcd");
    abs_put_rec(h, 2, 5, "xy");
    EXPECT_EQ(sizef(h), 8);
    char buf[5] = {};
    EXPECT_EQ(get_rec(h, 1, buf), 4);
    EXPECT_STREQ(buf, "ExyH");
    // Three bytes from offset 2 cross the record boundary: c and d of record 0, E of record 1.
    abs_get_rec(h, 3, 2, buf);
    EXPECT_EQ(std::string(buf, 3), "cdE");
    closef(h);
    EXPECT_EQ(bytes("t.tbl"), "abcdExyH");
}

TEST_F(RecFile, AppendBehindLastRecordAndSize) {
    int16_t h = three_records("three.tbl");
    EXPECT_EQ(sizef(h), 234);
    // Record 3 starts at 3 * 78 = 234, just the end of the file, so the put extends it to 312
    // bytes.
    put_rec(h, 3, std::string(78, 'd').c_str());
    EXPECT_EQ(sizef(h), 312);
    char buf[78];
    get_rec(h, 2, buf);
    EXPECT_EQ(std::string(buf, 78), std::string(78, 'c'));
}

TEST_F(RecFile, CreateModeKeepsExistingContents) {
    write("keep.mnu", "0123456789");
    int16_t h;
    ASSERT_GE(openf(path("keep.mnu").c_str(), OPEN_CREATE, 4, &h), 0);
    // The size is in bytes and needn't be a multiple of the record length. Had the open emptied
    // the file, this would be 0.
    EXPECT_EQ(sizef(h), 10);
    put_rec(h, 0, "WXYZ");
    closef(h);
    EXPECT_EQ(bytes("keep.mnu"), "WXYZ456789");
}

TEST_F(RecFile, EntryRemembersNameLengthAndMode) {
    write("a.dat", "");
    int16_t h;
    openf(path("a.dat").c_str(), 9, 12, &h);  // an unknown mode acts and is stored as 3
    const ftabent* e = nullptr;
    for (const ftabent& f : ftab)
        if (f.fd == h) e = &f;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->name), path("a.dat"));
    EXPECT_EQ(e->reclen, 12);
    EXPECT_EQ(e->mode, 3);
    closef(h);
    for (const ftabent& f : ftab) EXPECT_NE(f.fd, h);
}

TEST_F(RecFile, FilesAreCloseOnExec) {
    int16_t h = three_records("x.tbl");
    int flags = fcntl(h, F_GETFD);
    // -1 has every bit set, so a failed fcntl would pass the flag test below if it weren't stopped
    // here.
    ASSERT_NE(flags, -1);
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(RecFile, FindsNamesWithoutCaseAndWithBackslashes) {
    write("menu.mxt", "12345678");
    int16_t h;
    std::string dosname = dir + "\\MENU.MXT";
    ASSERT_GE(openf(dosname.c_str(), OPEN_EXISTING, 8, &h), 0);
    EXPECT_EQ(sizef(h), 8);
}

TEST_F(RecFile, MissingFileInOpenModeFailsQuietly) {
    int16_t h = 0;
    int16_t r = openf(path("none.tbl").c_str(), OPEN_EXISTING, 78, &h);
    EXPECT_LT(r, 0);
    EXPECT_EQ(h, r);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(path("none.tbl")));
}

TEST_F(RecFile, MissingPathInCreateModeShowsAccessBox) {
    int16_t h;
    std::string name = path("nodir/new.tbl");
    EXPECT_LT(openf(name.c_str(), OPEN_CREATE, 78, &h), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "^" + name + "^ could not be accessed.\nPlease check your path and/or permissions.");
    boxes.clear();
    EXPECT_LT(openf(name.c_str(), OPEN_EXISTING, 78, &h), 0);  // an open mode says nothing
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RecFile, AccessDeniedShowsBoxInEveryMode) {
    fs::create_directory(path("sub"));  // a directory is never opened as a file: access denied
    for (int16_t mode : {1, 2, 3, 4, 5, 6}) {
        // Cleared per mode, so each open must show exactly one box; unlike a missing file, the
        // open modes report this failure too.
        boxes.clear();
        int16_t h;
        EXPECT_LT(openf(path("sub").c_str(), mode, 78, &h), 0) << mode;
        EXPECT_EQ(boxes.size(), 1u) << mode;
    }
}

TEST_F(RecFile, CloseOfUnknownHandleDoesNothing) {
    int16_t h = three_records("x.tbl");
    // closef ignores a handle that isn't in the table, where reads, writes and sizef end the
    // program.
    closef(-1);
    closef(static_cast<int16_t>(h + 100));
    EXPECT_EQ(sizef(h), 234);  // still open
}

TEST_F(RecFile, ShortReadOfMissingRecordIsFatal) {
    int16_t h = three_records("three.tbl");
    char buf[78];
    // The pattern is a regular expression, hence the escaped parentheses. Record 3 would begin at
    // byte 234, where the file ends, so 0 bytes come back. EXPECT_EXIT runs the call in a child
    // process, so the exit leaves this one running.
    std::string expect = "get_rec\\(\\): Read 0 bytes from " + path("three.tbl") + ", expected 78\n";
    EXPECT_EXIT(get_rec(h, 3, buf), ::testing::ExitedWithCode(1), expect);
}

TEST_F(RecFile, ShortAbsoluteReadIsFatal) {
    write("twelve", "123456789012");
    int16_t h;
    openf(path("twelve").c_str(), OPEN_EXISTING, 1, &h);
    char buf[10];
    // From offset 5, 12 - 5 = 7 bytes are left of the 10 asked for.
    std::string expect = "abs_get_rec\\(\\): Read 7 bytes from " + path("twelve") + ", expected 10\n";
    EXPECT_EXIT(abs_get_rec(h, 10, 5, buf), ::testing::ExitedWithCode(1), expect);
}

TEST_F(RecFile, FailedWriteIsFatal) {
    int16_t h;
    // /dev/full opens normally but refuses each write for lack of space, which gives the write
    // result of -1 without filling a disk.
    ASSERT_GE(openf("/dev/full", OPEN_EXISTING, 4, &h), 0);
    EXPECT_EXIT(put_rec(h, 0, "ABCD"), ::testing::ExitedWithCode(1),
                "put_rec\\(\\): Wrote -1 bytes to /dev/full, expected 4\n");
}

TEST_F(RecFile, NegativeRecordIsASeekFailure) {
    int16_t h = three_records("neg.tbl");
    char buf[78];
    // Record -1 lies at offset -78, and a seek to before the start of the file is refused before
    // anything is read.
    std::string expect = "get_rec\\(\\): Seek failed on " + path("neg.tbl") + "\n";
    EXPECT_EXIT(get_rec(h, -1, buf), ::testing::ExitedWithCode(1), expect);
}

TEST_F(RecFile, SeventeenthOpenIsFatal) {
    // The handles aren't kept: the sixteen entries stay taken until closef_all frees them
    // together.
    for (int i = 0; i < 16; ++i) {
        std::string name = path(("f" + std::to_string(i)).c_str());
        int16_t h;
        ASSERT_GE(openf(name.c_str(), OPEN_CREATE, 1, &h), 0) << i;
    }
    int16_t h;
    EXPECT_EXIT(openf(path("f16").c_str(), OPEN_CREATE, 1, &h), ::testing::ExitedWithCode(1),
                "^openf\\(\\): Too many open files\n$");
    closef_all();
    EXPECT_GE(openf(path("f16").c_str(), OPEN_CREATE, 1, &h), 0);  // entries are free again
}

struct BadHandle {
    const char* name;
    int16_t fd;
    const char* message;
};

TEST_F(RecFile, BadHandlesAreFatalNamingTheOperation) {
    char buf[8];
    int16_t h;
    ASSERT_GE(openf(path("one").c_str(), OPEN_CREATE, 1, &h), 0);  // the table exists from the first open on
    closef(h);
    const BadHandle cases[] = {
        {"negative", -3, "get_rec\\(\\): File descriptor negative \\(-3\\)"},
        {"unknown", 250, "get_rec\\(\\): File descriptor not found \\(250\\)"},
    };
    for (const BadHandle& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(get_rec(c.fd, 0, buf), ::testing::ExitedWithCode(1), c.message);
    }
    EXPECT_EXIT(put_rec(250, 0, buf), ::testing::ExitedWithCode(1), "put_rec\\(\\): File descriptor not found");
    EXPECT_EXIT(abs_get_rec(250, 1, 0, buf), ::testing::ExitedWithCode(1), "abs_get_rec\\(\\): File descriptor");
    EXPECT_EXIT(abs_put_rec(250, 1, 0, buf), ::testing::ExitedWithCode(1), "abs_put_rec\\(\\): File descriptor");
    EXPECT_EXIT(sizef(250), ::testing::ExitedWithCode(1), "sizef\\(\\): File descriptor not found \\(250\\)");
}

TEST_F(RecFile, BeforeAnyOpenTableIsNotSet) {
    // The whole block runs in the child process, so setting ftab_set to -1 doesn't disturb the
    // table here. The first closef_all runs while the table may still be set; after that only
    // sizef reports, and the anchors show that the calls before it printed nothing.
    EXPECT_EXIT(
        {
            closef_all();
            ftab_set = -1;
            closef_all();  // nothing to close, no failure
            closef(3);
            sizef(3);
        },
        ::testing::ExitedWithCode(1), "^sizef\\(\\): File table not set\n$");
}

TEST(RecFileLock, AlwaysSucceeds) { EXPECT_EQ(lock_rec(3, 1, 2), 0); }

// On a save's temporary a failed write returns -1 and marks the file, and nothing more is
// written to it; the same failure on any other record file ends the program. The records are
// gathered: the write that fails is the one the check before the close makes.
TEST_F(RecFile, ASavesTemporaryFailsSoftlyAndStopsAtTheFirstFailure) {
    dos_save s;
    ASSERT_EQ(dos_save_begin(path("t.tbl").c_str(), &s), 0);
    int16_t h = -5;
    ASSERT_GE(openf_save(s.temp.c_str(), 78, &h), 0);
    const std::string rec(78, 'r');
    EXPECT_EQ(put_rec(h, 0, rec.data()), 78);
    {
        // Two records make 156 bytes and the limit is 100. The put only gathers and so returns 78;
        // recf_failed writes the held bytes, of which 100 reach the file before the limit stops
        // it.
        test::size_limit full(100);
        EXPECT_EQ(put_rec(h, 1, rec.data()), 78) << "held with the first";
        EXPECT_TRUE(recf_failed(h));
    }
    // The mark outlasts the limit: with room again, later puts and reads are still refused.
    EXPECT_TRUE(recf_failed(h));
    EXPECT_EQ(put_rec(h, 2, rec.data()), -1);
    char buf[78];
    EXPECT_EQ(get_rec(h, 0, buf), -1);
    EXPECT_EQ(fs::file_size(s.temp), 100u) << "nothing written after the failure";
    closef(h);
    dos_save_abort(&s);
    EXPECT_TRUE(boxes.empty());

    int16_t plain = -5;
    ASSERT_GE(openf(path("plain.tbl").c_str(), OPEN_CREATE, 78, &plain), 0);
    EXPECT_FALSE(recf_failed(plain));
    EXPECT_EXIT(
        {
            test::size_limit full(10);
            put_rec(plain, 0, rec.data());
        },
        // The death test's own record of the message is held to the limit too: its start shows.
        ::testing::ExitedWithCode(1), "put_rec");
}

// A save's temporary gets exactly the bytes a plain record file gets, whatever the order of
// the records put and read back.
struct order_case {
    const char* what;
    // The shift by one lets record 0 be read as well: -1 reads record 0 and -5 reads record 4.
    std::vector<int> records;  // negative: read record -n-1 back and compare
};

class RecFileSaveOrder : public RecFile, public ::testing::WithParamInterface<order_case> {};

TEST_P(RecFileSaveOrder, TheTemporaryHoldsWhatAPlainFileHolds) {
    constexpr int16_t LEN = 92;
    auto record = [](int n) {
        // Letters repeat after 26 records, so the number in the first six bytes keeps records
        // apart: 1 and 27 are both filled with B but begin 100001 and 100027. Up to n = 899999 the
        // number stays six digits and the length LEN.
        std::string r(LEN, char('A' + n % 26));
        r.replace(0, 6, std::to_string(100000 + n));
        return r;
    };
    dos_save s;
    ASSERT_EQ(dos_save_begin(path("o.mnu").c_str(), &s), 0);
    int16_t saved = -5, plain = -5;
    ASSERT_GE(openf_save(s.temp.c_str(), LEN, &saved), 0);
    ASSERT_GE(openf(path("plain.mnu").c_str(), OPEN_CREATE, LEN, &plain), 0);
    for (int n : GetParam().records) {
        if (n >= 0) {
            ASSERT_EQ(put_rec(saved, n, record(n).data()), LEN);
            ASSERT_EQ(put_rec(plain, n, record(n).data()), LEN);
            continue;
        }
        char a[LEN], b[LEN];
        ASSERT_EQ(get_rec(saved, -n - 1, a), LEN);
        ASSERT_EQ(get_rec(plain, -n - 1, b), LEN);
        ASSERT_EQ(std::string(a, LEN), std::string(b, LEN)) << "record " << -n - 1;
    }
    // Taken before the close, while records may still be gathered: the size has to count these
    // too.
    EXPECT_EQ(sizef(saved), sizef(plain));
    // The failure check comes before the close, and the commit after it, once the temporary is
    // complete.
    EXPECT_FALSE(recf_failed(saved));
    closef(saved);
    closef(plain);
    ASSERT_EQ(dos_save_commit(&s), 0);
    EXPECT_EQ(bytes("o.mnu"), bytes("plain.mnu"));
}

std::vector<int> upto(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

// The text of what becomes the test's name, so it may hold only letters, digits and underscores
// and must differ between cases.
INSTANTIATE_TEST_SUITE_P(
    Orders, RecFileSaveOrder,
    ::testing::Values(order_case{"in_order_past_several_blocks", upto(10000)},
                      order_case{"backwards", {5, 4, 3, 2, 1, 0}},
                      order_case{"a_gap_then_the_gap_filled", {0, 1, 9, 2, 3, 4, 5, 6, 7, 8}},
                      order_case{"header_rewritten_last", {0, 1, 2, 3, 0}},
                      order_case{"read_back_while_writing", {0, 1, 2, -2, 3, -1, -4, 4, -5}}),
    [](const auto& info) { return std::string(info.param.what); });

// Many records under a size limit: the put that sends a full block out fails, every later one
// fails without touching the file, and the file ends where the limit stopped it.
TEST_F(RecFile, AFullDiskStopsAGatheredSaveAtTheBlockThatMeetsIt) {
    dos_save s;
    ASSERT_EQ(dos_save_begin(path("big.mnu").c_str(), &s), 0);
    int16_t h = -5;
    ASSERT_GE(openf_save(s.temp.c_str(), 92, &h), 0);
    const std::string rec(92, 'm');
    // Room for one full block and 1000 bytes of the next, so the first block is written whole and
    // the second is cut.
    const int64_t limit = DOS_GATHER_BLOCK + 1000;
    const int per_block = int(DOS_GATHER_BLOCK / 92);
    int first_failure = -1;
    {
        test::size_limit full(limit);
        for (int n = 0; n < 3 * per_block; ++n)
            if (put_rec(h, n, rec.data()) != 92 && first_failure < 0) first_failure = n;
        EXPECT_TRUE(recf_failed(h));
        EXPECT_EQ(put_rec(h, 3 * per_block, rec.data()), -1);
    }
    EXPECT_EQ(first_failure, 2 * per_block) << "the put that found the second block full";
    EXPECT_STREQ(dos_error_reason(), "the file is larger than the system allows");
    EXPECT_EQ(int64_t(fs::file_size(s.temp)), limit);
    closef(h);
    dos_save_abort(&s);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace korva
