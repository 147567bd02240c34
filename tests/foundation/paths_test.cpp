/*
 * Checks the helpers that build and take apart file names with either kind of slash, and those
 * that find files on disk and ask about them. Tests on plain text use the Paths fixture, which
 * saves the global error hook and directory table and puts them back after each test. Tests that
 * need real files use PathsOnDisk, which adds a temporary directory and a guard on PATH. Error
 * messages go through capture into reported, where a test can count them and compare their text.
 */
#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "platform/dosfile.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> reported;
void capture(const char* text) { reported.push_back(text); }

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        saved_hook = error_fn;
        error_fn = capture;
        reported.clear();
        // The tests write into the global directory table, so the whole of it is saved here and
        // restored in TearDown.
        std::memcpy(saved_dirs, env_dirs, sizeof saved_dirs);
    }
    void TearDown() override {
        error_fn = saved_hook;
        std::memcpy(env_dirs, saved_dirs, sizeof saved_dirs);
    }
    error_hook saved_hook;
    // One byte more than ENV_DIRLEN for each entry, as a directory of full length still needs its
    // terminator.
    char saved_dirs[ENV_DIRS][ENV_DIRLEN + 1];
};

TEST_F(Paths, StripExt) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a.b\\c", "a.b\\c"},       {"dir\\name.tbl", "dir\\name"}, {".\\x", ".\\x"},
        {".x", ".x"},               {"a.b/c", "a.b/c"},             {"name", "name"},
        {"a.b.c", "a.b"},           {"", ""},                       {"dir/.hidden", "dir/.hidden"},
    };
    // Only the last extension goes, so a.b.c becomes a.b. A dot in a directory name or at the
    // start of the file name does not begin an extension.
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(strip_ext(buf), c.out) << c.in;
    }
}

TEST_F(Paths, BackslashesAndBaseName) {
    char buf[16] = "";
    EXPECT_STREQ(add_bslash(buf), "\\");
    std::strcpy(buf, "dir");
    EXPECT_STREQ(add_bslash(buf), "dir\\");
    // A second call changes nothing, so callers need not look whether the backslash is already
    // there.
    EXPECT_STREQ(add_bslash(buf), "dir\\");
    EXPECT_STREQ(del_bslash(buf), "dir");
    EXPECT_STREQ(del_bslash(buf), "dir");
    buf[0] = 0;
    EXPECT_STREQ(del_bslash(buf), "");
    EXPECT_STREQ(base_name("c:\\tmp\\abc.tbl"), "abc.tbl");
    EXPECT_STREQ(base_name("tmp/abc.tbl"), "abc.tbl");
    EXPECT_STREQ(base_name("abc"), "abc");
}

TEST_F(Paths, DirFileComposesWorkDirectories) {
    std::strcpy(env_dirs[3], ".\\records\\");  // the records directory of index 0
    // Without a file name the directory itself comes back, and its trailing backslash is taken
    // off.
    EXPECT_STREQ(dir_file(nullptr, DIR_RECORDS), ".\\records");
    EXPECT_STREQ(dir_file("", DIR_RECORDS), ".\\records");
    std::strcpy(env_dirs[3], ".\\records");
    EXPECT_STREQ(dir_file("c:\\tmp\\abc.tbl", DIR_RECORDS), ".\\records\\abc.tbl");
    EXPECT_STREQ(dir_file("x.th", DIR_CURRENT), ".\\x.th");
    std::strcpy(env_dirs[1], "/opt/proj/exe/");
    // The directory already ends in a slash, so no backslash is added to it.
    EXPECT_STREQ(dir_file("prog", DIR_EXEC), "/opt/proj/exe/prog");
    // Every index names the directory the table gives it.
    const int entry[] = {3, 5, 4, 2, 7, 6, 6};
    for (int i = 0; i < 7; ++i) {
        // Writes the entry's own number into it, so index 0 must give d3\f and a wrong mapping
        // names the entry it used.
        std::snprintf(env_dirs[entry[i]], ENV_DIRLEN + 1, "d%d", entry[i]);
        EXPECT_EQ(std::string(dir_file("f", i)), "d" + std::to_string(entry[i]) + "\\f") << i;
    }
    // Long directories are not cut short.
    std::string longdir(ENV_DIRLEN, 'x');
    std::strcpy(env_dirs[3], longdir.c_str());
    EXPECT_EQ(std::string(dir_file("name.tbl", DIR_RECORDS)), longdir + "\\name.tbl");
}

// The message quotes the name from the first refused character on: ab-c is shown as -c, and 9abc
// is shown whole because its first character is the bad one.
TEST_F(Paths, CheckFname) {
    struct Case {
        const char* name;
        int ok;
        const char* shown;
    } cases[] = {
        {"my_file.txt", 1, nullptr},
        {"a", 1, nullptr},
        {"9abc", 0, "Bad file name - <9abc>"},
        {"ab-c", 0, "Bad file name - <-c>"},
        {"", 0, "Bad file name - <>"},
        {"a b", 0, "Bad file name - < b>"},
    };
    for (const auto& c : cases) {
        reported.clear();
        EXPECT_EQ(check_fname(c.name), c.ok) << c.name;
        if (c.shown) {
            ASSERT_EQ(reported.size(), 1u) << c.name;
            EXPECT_EQ(reported[0], c.shown);
        } else {
            EXPECT_TRUE(reported.empty()) << c.name;
        }
    }
}

class PathsOnDisk : public Paths {
protected:
    void TearDown() override {
        help_fn = nullptr;
        Paths::TearDown();
    }
    const test::temp_dir tmp_{"paths"};
    // Refers into tmp_, so it must be declared after it; members are initialised in the order of
    // their declaration.
    const fs::path& root = tmp_.path();
    const test::env_guard path_{"PATH"};
};

void no_help(int16_t) {}

TEST_F(PathsOnDisk, FindPathSearchesPathDirectories) {
    fs::create_directories(root / "bin");
    fs::create_directories(root / "Tools");
    std::ofstream(root / "Tools" / "prtcap") << "x";
    std::ofstream(root / "Tools" / "recordsmith.hlp") << "x";
    // PATH says tools while the directory is Tools. The file must be found in spite of the case,
    // and the result keeps the spelling from PATH.
    std::string path = (root / "bin").string() + ":" + (root / "tools").string();
    setenv("PATH", path.c_str(), 1);
    std::string out;
    find_path("prtcap", out, "");
    EXPECT_EQ(out, (root / "tools").string() + "\\prtcap");
    find_path("recordsmith.exe", out, ".hlp");  // not there: the name without extension
    EXPECT_EQ(out, "recordsmith");
    unsetenv("PATH");
    // With no PATH to search, the result is again the bare name without its extension.
    find_path("prtcap.x", out, "");
    EXPECT_EQ(out, "prtcap");

    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(init_help("recordsmith", no_help), 1);
    EXPECT_EQ(help_fn, &no_help);
    // The help base is the path of recordsmith.hlp as found along PATH, without the extension.
    EXPECT_EQ(std::string(help_base()), (root / "tools").string() + "\\recordsmith");
    end_help();
}

TEST_F(PathsOnDisk, FsizeAndFdLength) {
    fs::path file = root / "Index.Ndx";
    std::ofstream(file) << "0123456789";
    fs::last_write_time(file, fs::file_time_type::clock::now());
    dos_stat_t st;
    ASSERT_EQ(dos_stat(file.c_str(), &st), 0);
    // The file was made as Index.Ndx, so the name in capitals must be matched without regard to
    // case.
    std::string dosname = root.string() + "\\INDEX.NDX";
    // fsize returns the time of the last change as dos_stat gives it, not the number of bytes.
    EXPECT_EQ(fsize(dosname.c_str()), st.mtime);
    EXPECT_TRUE(reported.empty());

    EXPECT_EQ(fsize((root.string() + "\\missing.ndx").c_str()), -1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "fsize() : Error getting status on index file (2)");

    int16_t h = dos_open(dosname.c_str(), DOS_RDONLY);
    ASSERT_GE(h, 0);
    // Moves off the start, so the check after fd_length shows that it puts the position back to 3
    // after finding the length.
    dos_seek(h, 3, DOS_SEEK_SET);
    EXPECT_EQ(fd_length(h), 10);
    EXPECT_EQ(dos_seek(h, 0, DOS_SEEK_CUR), 3);
    dos_close(h);
}

}  // namespace
}  // namespace korva
