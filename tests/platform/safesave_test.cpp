// Whole-file saves: the target is the old file or the new one, never a mix, and a temporary
// never outlives its save.
#include "platform/safesave.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dosfile.h"
#include "support/sizelimit.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using test::read_bytes;
using test::temp_dir;
using test::write_bytes;

// Counts every entry, dot files included, because directory_iterator skips only "." and "..". A
// leftover temporary with a leading dot therefore raises the count, which is how the tests notice
// one.
size_t entries(const temp_dir& d) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(d.path())) (void)e, ++n;
    return n;
}

// Writes through the stream layer and closes the file, because a failed write may only be reported
// by dos_fclose. The ASSERT macros return from this helper alone, which is why it returns void;
// the calling test goes on after a failure here.
void write_temp(const dos_save& s, const std::string& bytes) {
    dos_stream* out = dos_fopen(s.temp.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    dos_fwrite(bytes.data(), bytes.size(), out);
    ASSERT_EQ(dos_fclose(out), 0);
}

TEST(SafeSave, CommitReplacesTheTargetWholeAndKeepsItsPermissions) {
    temp_dir d("safesave");
    write_bytes(d / "cust.elt", "old contents");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so finding it after
    // the commit shows that the mode was carried over from the old file.
    chmod((d / "cust.elt").c_str(), 0640);
    dos_save s;
    // The name is given in capitals while the file on disk is in lower case. The save has to find
    // the existing file, otherwise the final count would be 2, with a second file beside the old
    // one.
    ASSERT_EQ(dos_save_begin((d.dos() + "\\CUST.ELT").c_str(), &s), 0);
    EXPECT_EQ(read_bytes(d / "cust.elt"), "old contents") << "the target stays until the commit";
    write_temp(s, "new");
    ASSERT_EQ(dos_save_commit(&s), 0);
    EXPECT_EQ(read_bytes(d / "cust.elt"), "new");
    struct stat st;
    ASSERT_EQ(stat((d / "cust.elt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(d), 1u) << "no temporary is left";
}

TEST(SafeSave, NewFileGetsTheUsualPermissionsAndALowerCaseName) {
    temp_dir d("safesave");
    // The umask belongs to the whole process and decides the mode of a new file: 0666 without 022
    // gives the 0644 expected below. It is set before the save begins and put back only after the
    // commit, so both steps run under it.
    mode_t old = umask(022);
    dos_save s;
    ASSERT_EQ(dos_save_begin((d.dos() + "\\MENU1.MNU").c_str(), &s), 0);
    write_temp(s, "menu");
    ASSERT_EQ(dos_save_commit(&s), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((d / "menu1.mnu").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(SafeSave, AbortLeavesTheOldFileAndNoTemporary) {
    temp_dir d("safesave");
    write_bytes(d / "t.tbl", "old");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "t.tbl").c_str(), &s), 0);
    write_temp(s, "half");
    dos_save_abort(&s);
    // A second abort of the same save must do no harm, so a cleanup path may call it without
    // knowing whether the save was already given up.
    dos_save_abort(&s);
    EXPECT_EQ(read_bytes(d / "t.tbl"), "old");
    EXPECT_EQ(entries(d), 1u);
}

TEST(SafeSave, TemporaryIsHiddenFromDirectoryListings) {
    temp_dir d("safesave");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "a.elt").c_str(), &s), 0);
    dos_find f;
    // The target a.elt does not exist yet, so the save's own temporary is the one file that could
    // match *.*; a nonzero result means that it was not listed.
    EXPECT_NE(dos_findfirst((d.dos() + "\\*.*").c_str(), 0, &f), 0) << "nothing to list";
    dos_save_abort(&s);
}

TEST(SafeSave, LinkToTheTargetIsKeptAndItsFileReplaced) {
    temp_dir d("safesave");
    write_bytes(d / "real.elt", "old");
    std::filesystem::create_symlink(d / "real.elt", d / "link.elt");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "link.elt").c_str(), &s), 0);
    write_temp(s, "new");
    ASSERT_EQ(dos_save_commit(&s), 0);
    // Renaming the temporary onto the link's own name would turn the link into a plain file and
    // leave real.elt old. The save must follow the link first and replace the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(d / "link.elt"));
    EXPECT_EQ(read_bytes(d / "real.elt"), "new");
}

TEST(SafeSave, MissingDirectoryFailsWithNothingCreated) {
    temp_dir d("safesave");
    dos_save s;
    EXPECT_EQ(dos_save_begin((d.dos() + "\\NODIR\\X.ELT").c_str(), &s), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOPATH);
    // A failed begin leaves temp empty, and a commit of such a save returns -1 instead of renaming
    // anything, so the failure cannot be lost by a caller that goes on to commit.
    EXPECT_TRUE(s.temp.empty());
    EXPECT_EQ(dos_save_commit(&s), -1);
    EXPECT_EQ(entries(d), 0u);
}

TEST(SafeSave, CommitThatCannotRenameKeepsTheTarget) {
    temp_dir d("safesave");
    write_bytes(d / "t.th", "old");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "t.th").c_str(), &s), 0);
    write_temp(s, "new");
    // The target turned into a directory in the meantime: rename cannot put a file over it.
    std::filesystem::remove(d / "t.th");
    std::filesystem::create_directory(d / "t.th");
    // With a file inside, the directory cannot be cleared away by a plain remove either. The count
    // at the end looks at the top level only, so t.th is its single entry and "keep" is not
    // counted.
    write_bytes(d / "t.th" / "keep", "x");
    EXPECT_EQ(dos_save_commit(&s), -1);
    EXPECT_TRUE(std::filesystem::is_directory(d / "t.th"));
    EXPECT_EQ(entries(d), 1u) << "the temporary is removed";
}

// A size limit stands in for a full disk here: writes past it fail as the disk's would. A
// device fault is a write to /dev/full, a character device: a printer out of paper.
class SafeSaveFull : public ::testing::Test {
protected:
    // The count is reset here because a static member keeps its value from one test to the next.
    // The handler answers CRIT_FAIL, so the failing call returns its error to the test.
    void SetUp() override {
        asked = 0;
        criterr_fn = [](const dos_exterr&) {
            ++asked;
            return int(CRIT_FAIL);
        };
    }
    // criterr_fn is global; left set, it would still be called by tests outside this fixture.
    void TearDown() override { criterr_fn = nullptr; }
    // Static because the handler is a lambda without captures, which has no fixture object to
    // reach.
    static inline int asked = 0;
};

TEST_F(SafeSaveFull, TheCriticalErrorHandlerIsAskedOncePerSaveAndEachTimeOutsideOne) {
    temp_dir d("safesave");
    const std::string block(100, 'x');
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "big.elt").c_str(), &s), 0);
    // The failing handle is not the save's temporary: the one question per save covers any
    // critical error raised while the save is open, here 20 failed writes with a single call of
    // the handler.
    int16_t h = dos_open("/dev/full", DOS_WRONLY);
    ASSERT_GE(h, 0);
    for (int i = 0; i < 20; ++i) dos_write(h, block.data(), uint32_t(block.size()));
    dos_close(h);
    EXPECT_EQ(asked, 1);
    dos_save_abort(&s);
    EXPECT_EQ(entries(d), 0u);
    // The next save asks again; so does every failed write outside a save.
    asked = 0;
    ASSERT_EQ(dos_save_begin((d / "big.elt").c_str(), &s), 0);
    h = dos_open("/dev/full", DOS_WRONLY);
    for (int i = 0; i < 2; ++i) dos_write(h, block.data(), uint32_t(block.size()));
    // The handle stays open across the abort, so only the end of the save changes the counting.
    // The two writes before it ask once, the three after it ask each time: 1 + 3 = 4.
    dos_save_abort(&s);
    for (int i = 0; i < 3; ++i) dos_write(h, block.data(), uint32_t(block.size()));
    dos_close(h);
    EXPECT_EQ(asked, 4);
}

// A full disk (here a size limit) fails the save's writes with the reason and no question.
TEST_F(SafeSaveFull, AFullDiskIsNoCriticalError) {
    temp_dir d("safesave");
    const std::string block(100, 'x');
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "big.elt").c_str(), &s), 0);
    int16_t h = dos_open(s.temp.c_str(), DOS_RDWR);
    ASSERT_GE(h, 0);
    {
        // With room for 50 bytes, the first write of 100 is cut short and returns 50. The second
        // starts at the limit, can store nothing and returns -1.
        test::size_limit full(50);
        EXPECT_EQ(dos_write(h, block.data(), uint32_t(block.size())), 50);
        EXPECT_EQ(dos_write(h, block.data(), uint32_t(block.size())), -1);
    }
    dos_close(h);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(dos_extended_error().code, DOSERR_DISKFULL);
    // The DOS code is the same as for a full disk, but the reason text still tells the size limit
    // apart, so it must come from the system's own error and not from the DOS code.
    EXPECT_STREQ(dos_error_reason(), "the file is larger than the system allows");
    dos_save_abort(&s);
}

TEST_F(SafeSaveFull, AStreamThatFailedToWriteWritesNoMoreAndReportsTheFailureAtClose) {
    temp_dir d("safesave");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "c.th").c_str(), &s), 0);
    dos_stream* out = dos_fopen(s.temp.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string line(1000, 'y');
    int close_result;
    {
        test::size_limit full(5000);
        // These are 100000 bytes against a limit of 5000. The results of dos_fwrite are ignored on
        // purpose: the stream has to remember the failure until dos_fclose.
        for (int i = 0; i < 100; ++i) dos_fwrite(line.data(), line.size(), out);
        // The close stays inside the limit's scope, since bytes still buffered are written here
        // and must meet the same limit.
        close_result = dos_fclose(out);
    }
    EXPECT_EQ(close_result, -1);
    EXPECT_EQ(asked, 0) << "a full disk is no critical error";
    EXPECT_LE(std::filesystem::file_size(s.temp), 5000u);
    dos_save_abort(&s);
}

// The reason a failed save gives the user, from what the system said.
TEST(SafeSave, AFullDiskIsNamedAsSuch) {
    int16_t h = dos_open("/dev/full", DOS_WRONLY);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "x", 1), -1);
    // The successful close comes between the failed write and the question for its reason, so it
    // must not wipe the recorded error.
    dos_close(h);
    EXPECT_STREQ(dos_error_reason(), "the disk is full");
    // A later failure replaces the reason: the text now speaks of the missing path and no longer
    // of the disk.
    EXPECT_EQ(dos_open("/no/such/dir/x.tbl", DOS_RDONLY), -1);
    EXPECT_STREQ(dos_error_reason(), "the file or directory does not exist");
}

TEST(SafeSave, KeepStartsTheTemporaryWithTheTargetsFirstBytes) {
    temp_dir d("safesave");
    write_bytes(d / "cut.elt", "0123456789tail");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "cut.elt").c_str(), &s), 0);
    // The target has 14 bytes; the first 10 are copied and "tail" is left out. Committing without
    // writing more therefore shortens the target to those 10 bytes.
    ASSERT_EQ(dos_save_keep(&s, 10), 0);
    EXPECT_EQ(read_bytes(s.temp), "0123456789");
    ASSERT_EQ(dos_save_commit(&s), 0);
    EXPECT_EQ(read_bytes(d / "cut.elt"), "0123456789");
    // A target not there yet starts an empty temporary.
    ASSERT_EQ(dos_save_begin((d / "new.elt").c_str(), &s), 0);
    // Asking for more bytes than there are, even of a missing target, is no error: the call
    // returns 0 and the temporary is empty.
    ASSERT_EQ(dos_save_keep(&s, 1000), 0);
    EXPECT_EQ(read_bytes(s.temp), "");
    dos_save_abort(&s);
}

TEST(SafeSave, TemporariesLeftByAKilledSaveGoAtTheNextSaveOfThatFile) {
    temp_dir d("safesave");
    write_bytes(d / "t.tbl", "old");
    // A leftover is known by its name: a dot, the target's name, ".save-" and a suffix. The second
    // file has the same form but carries another target's name, so a save of t.tbl must leave it
    // alone.
    write_bytes(d / ".t.tbl.save-abcdefgh", "torn");
    write_bytes(d / ".other.tbl.save-abcdefgh", "not ours");
    dos_save s;
    ASSERT_EQ(dos_save_begin((d / "t.tbl").c_str(), &s), 0);
    write_temp(s, "new");
    ASSERT_EQ(dos_save_commit(&s), 0);
    EXPECT_FALSE(std::filesystem::exists(d / ".t.tbl.save-abcdefgh"));
    EXPECT_TRUE(std::filesystem::exists(d / ".other.tbl.save-abcdefgh"));
    // The two entries are t.tbl and the leftover of other.tbl; the save's own temporary is gone as
    // well.
    EXPECT_EQ(entries(d), 2u);
}

}  // namespace
}  // namespace korva

// Two files saved together: both new after the commit, both old after a failure before it.
namespace korva {
namespace {

TEST(SafeSavePair, BothFilesAreReplacedTogether) {
    test::temp_dir d("savepair");
    test::write_bytes(d / "menu.mnu", "old menu");
    test::write_bytes(d / "menu.mxt", "old screens");
    // Both saves are open at the same time, each with its own temporary, and both temporaries are
    // written and closed before the pair is committed.
    dos_save a, b;
    ASSERT_EQ(dos_save_begin((d.dos() + "\\menu.mxt").c_str(), &a), 0);
    ASSERT_EQ(dos_save_begin((d.dos() + "\\menu.mnu").c_str(), &b), 0);
    write_temp(a, "new screens");
    write_temp(b, "new menu");
    ASSERT_EQ(dos_save_commit_pair(&a, &b), 0);
    EXPECT_EQ(test::read_bytes(d / "menu.mxt"), "new screens");
    EXPECT_EQ(test::read_bytes(d / "menu.mnu"), "new menu");
    EXPECT_EQ(entries(d), 2u) << "no temporary is left";
}

TEST(SafeSavePair, ASecondThatCannotBeCommittedKeepsBothOldFiles) {
    test::temp_dir d("savepair");
    test::write_bytes(d / "t.tbl", "old table");
    test::write_bytes(d / "t.th", "old header");
    dos_save a, b;
    ASSERT_EQ(dos_save_begin((d.dos() + "\\t.tbl").c_str(), &a), 0);
    ASSERT_EQ(dos_save_begin((d.dos() + "\\t.th").c_str(), &b), 0);
    write_temp(a, "new table");
    std::filesystem::remove(b.temp);  // its temporary gone: it cannot be flushed
    // The first save is complete and could be renamed by itself. Doing that before the second is
    // known to be good would leave a new table beside an old header.
    EXPECT_EQ(dos_save_commit_pair(&a, &b), -1);
    EXPECT_EQ(test::read_bytes(d / "t.tbl"), "old table") << "nothing is renamed before both are flushed";
    EXPECT_EQ(test::read_bytes(d / "t.th"), "old header");
    // Two entries means that the failed commit also removed the temporary of the first save, which
    // was still whole.
    EXPECT_EQ(entries(d), 2u);
}

}  // namespace
}  // namespace korva
