/*
 * Runs the directory listing and the file walks against a real temporary directory, reached
 * through a path with backslashes. Files are created in mixed case and expected back in upper
 * case. list_dir returns a handle to a sorted list that the caller frees, and dir_open gives each
 * caller a scan of its own. next_basefile instead keeps its place between calls, so much of the
 * testing concerns when such a walk goes on, starts over or ends.
 */
#include "foundation/dirscan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/slist.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

class DirScan : public ::testing::Test {
protected:
    // next_basefile remembers its walk outside the caller, so a test that stops halfway would
    // otherwise hand the rest of it to the next test.
    void TearDown() override { end_basefile(); }
    void touch(const char* name) { std::ofstream(root / name) << "x"; }

    // Copies the list into strings, with a slash after directories, so the result stays valid once
    // the list is freed. slist_get fetches the first item and slist_next the following ones until
    // null; an empty list gives an empty vector.
    static std::vector<std::string> items(int16_t h) {
        std::vector<std::string> v;
        for (void* p = slist_get(h, 0, 0); p; p = slist_next(h)) {
            auto* it = static_cast<dir_item*>(p);
            v.push_back(std::string(it->name) + (it->kind == DIR_KIND_DIR ? "/" : ""));
        }
        return v;
    }
    // Must stay ahead of the next two members, which are initialised from it.
    const test::temp_dir tmp_{"dirscan"};
    const fs::path& root = tmp_.path();
    const std::string dos = tmp_.dos();  // the directory written with backslashes
};

using names = std::vector<std::string>;

TEST_F(DirScan, ListDirSortsFilesBeforeDirectories) {
    touch("FILE1.TBL");
    touch("a.tbl");
    touch("_TMP.TBL");
    touch("notes");
    fs::create_directory(root / "Sub");
    fs::create_directory(root / "_hid");
    struct Case {
        const char* pattern;
        int16_t what;
        names want;
    } cases[] = {
        {"*.tbl", 3, {"A.TBL", "FILE1.TBL"}},
        {"*.*", 3, {"A.TBL", "FILE1.TBL", "NOTES", "../", "SUB/"}},
        {"*.*", DIR_KIND_FILE, {"A.TBL", "FILE1.TBL", "NOTES"}},
        {"*.*", DIR_KIND_DIR, {"../", "SUB/"}},
        {"f*.TBL", 3, {"FILE1.TBL"}},
        {"*.xyz", 3, {}},
    };
    for (const auto& c : cases) {
        int16_t h = list_dir(dos.c_str(), c.pattern, c.what);
        ASSERT_GE(h, 0) << c.pattern;
        EXPECT_EQ(items(h), c.want) << c.pattern << " what " << c.what;
        slist_free(h);
    }
    // A directory that does not exist gives an empty list and not -1, so there is still a handle
    // to free.
    int16_t h = list_dir((dos + "\\nowhere").c_str(), "*.*", 3);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(items(h).empty());
    slist_free(h);
}

TEST_F(DirScan, ListDirSkipsEntriesWithoutStatus) {
    touch("GOOD.TBL");
    // The link's target does not exist, so asking for its status fails. The entry is dropped
    // although its name matches the pattern.
    fs::create_symlink(root / "gone.tbl", root / "dangling.tbl");
    int16_t h = list_dir(dos.c_str(), "*.TBL", 3);
    ASSERT_GE(h, 0);
    EXPECT_EQ(items(h), (names{"GOOD.TBL"}));
    slist_free(h);
}

TEST_F(DirScan, ListDirWhenNoHandleIsFree) {
    std::vector<int16_t> taken;
    // Takes handles until slist_new refuses, so that list_dir finds none and must return -1. They
    // are given back afterwards, as later tests need them.
    for (int16_t h; (h = slist_new(nullptr, 1)) >= 0;) taken.push_back(h);
    EXPECT_EQ(list_dir(dos.c_str(), "*.*", 3), -1);
    for (int16_t h : taken) slist_free(h);
}

TEST_F(DirScan, DirNextWalksWithItsOwnScan) {
    touch("B.MNU");
    touch("A.MNU");
    dir_scan* one = dir_open(dos.c_str());
    // Two scans of one directory are advanced in turn to show that neither moves the other. The
    // pattern counts only on the first call of a scan: "ignored" still yields B.MNU. Unlike
    // list_dir, the scan also returns ".".
    dir_scan* two = dir_open(dos.c_str());
    EXPECT_STREQ(dir_next(one, "*.MNU"), "A.MNU");
    EXPECT_STREQ(dir_next(two, "*.*"), ".");
    EXPECT_STREQ(dir_next(one, "ignored"), "B.MNU");
    EXPECT_EQ(dir_next(one, "*.MNU"), nullptr);
    EXPECT_STREQ(dir_next(two, "*.*"), "..");
    dir_close(one);
    dir_close(two);
}

// Repeating the same request moves the walk on by one file until null ends it. Each name is copied
// before the next call.
names walk(const std::string& dir, const char* base) {
    names v;
    while (const char* f = next_basefile(dir.c_str(), base)) v.push_back(f);
    return v;
}

TEST_F(DirScan, NextBasefileWalksCompanionFiles) {
    touch("menu1.mnu");
    touch("MENU1.MXT");
    touch("MENU10.MNU");
    touch("_MENU1.BAK");
    fs::create_directory(root / "menu1.dir");
    // The base name must match in full, so MENU10.MNU is not a companion of MENU1. The underscore
    // file and the directory menu1.dir are passed over as well.
    EXPECT_EQ(walk(dos, "MENU1"), (names{"MENU1.MNU", "MENU1.MXT"}));
    EXPECT_EQ(walk(dos, "MENU1"), (names{"MENU1.MNU", "MENU1.MXT"}));  // a new walk starts over
    EXPECT_EQ(walk(dos, "menu1"), names{});                             // names found are upper case
}

TEST_F(DirScan, NextBasefileStartsOverForAnotherRequestOrAfterStopping) {
    touch("CUST.TBL");
    touch("CUST.TH");
    touch("ORDER.TBL");
    fs::create_directory(root / "other");
    std::ofstream(root / "other" / "CUST.TBL") << "x";
    EXPECT_STREQ(next_basefile(dos.c_str(), "CUST"), "CUST.TBL");
    // Another base name or directory: a fresh walk, not the rest of the old one.
    EXPECT_STREQ(next_basefile(dos.c_str(), "ORDER"), "ORDER.TBL");
    EXPECT_STREQ(next_basefile(dos.c_str(), "CUST"), "CUST.TBL");
    // The same base name in another directory is a new request. The repeated call that follows
    // continues it and finds the directory used up.
    EXPECT_STREQ(next_basefile((dos + "\\OTHER").c_str(), "CUST"), "CUST.TBL");
    EXPECT_EQ(next_basefile((dos + "\\OTHER").c_str(), "CUST"), nullptr);
    // A caller that stops early leaves nothing behind.
    EXPECT_STREQ(next_basefile(dos.c_str(), "CUST"), "CUST.TBL");
    end_basefile();
    EXPECT_STREQ(next_basefile(dos.c_str(), "CUST"), "CUST.TBL");
    {
        // The object goes out of scope after one of two files. The next walk must begin at
        // CUST.TBL again and not go on with CUST.TH.
        basefile_walk w(dos.c_str(), "CUST");
        EXPECT_STREQ(w.next(), "CUST.TBL");
    }
    basefile_walk w(dos.c_str(), "CUST");
    EXPECT_STREQ(w.next(), "CUST.TBL");
    EXPECT_STREQ(w.next(), "CUST.TH");
    EXPECT_EQ(w.next(), nullptr);
}

TEST_F(DirScan, EmptyDirectoryIsTheCurrentOne) {
    touch("MENU1.MNU");
    touch("menu1.mxt");
    fs::create_directory(root / "sub");
    const fs::path before = fs::current_path();
    // The current directory belongs to the whole process, so results are only collected here and
    // checked after it is restored. An ASSERT in between could return early and leave later tests
    // in the wrong directory.
    fs::current_path(root);
    const int16_t h = list_dir("", "*.*", 3);
    const names listed = h >= 0 ? items(h) : names{};
    if (h >= 0) slist_free(h);
    const names walked = walk("", "MENU1");
    fs::current_path(before);
    EXPECT_EQ(listed, (names{"MENU1.MNU", "MENU1.MXT", "../", "SUB/"}));
    EXPECT_EQ(walked, (names{"MENU1.MNU", "MENU1.MXT"}));
}

TEST_F(DirScan, RenamingDuringTheWalkStillVisitsEachFileOnce) {
    touch("CUST.TBL");
    touch("CUST.TH");
    names seen;
    while (const char* f = next_basefile(dos.c_str(), "CUST")) {
        // Cuts off the four letters of "CUST", so CUST.TBL becomes CLIENT.TBL. The name is
        // recorded before the rename, and the walk must neither lose CUST.TH nor return a file
        // twice while the directory changes under it.
        std::string ext = std::string(f).substr(4);
        seen.push_back(f);
        ASSERT_EQ(dos_rename((dos + "\\" + f).c_str(), (dos + "\\CLIENT" + ext).c_str()), 0);
    }
    EXPECT_EQ(seen, (names{"CUST.TBL", "CUST.TH"}));
    // The new name was given in upper case, but the file on disk has it in lower case.
    EXPECT_TRUE(fs::exists(root / "client.tbl"));
    EXPECT_TRUE(fs::exists(root / "client.th"));
}

}  // namespace
}  // namespace korva
