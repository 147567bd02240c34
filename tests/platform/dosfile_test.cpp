/*
 * Runs the DOS-style file layer against real files and compares the outcome with what
 * std::filesystem or plain system calls see. The checks go from name lookup through handles, text
 * and binary streams, directory calls and wildcard searches to critical errors and handles that
 * buffer. Most calls report failure as -1 or null and leave the cause in dos_extended_error, which
 * has to be read before another call replaces it. The critical error handler criterr_fn is global,
 * so tests that set it must clear it again.
 */
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "support/sizelimit.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary directory, which is also the current directory.
class DosFile : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.enter(root);
        criterr_fn = nullptr;
    }
    void TearDown() override { criterr_fn = nullptr; }
    // Writes through std::filesystem and a binary stream, so the spelling and bytes on disk are
    // exactly those given, with no help from the layer under test. A bare name has an empty parent
    // path, for which "." stands in.
    static void put(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path().empty() ? "." : p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string bytes_of(const fs::path& p) { return test::read_bytes(p); }
    // Must stay ahead of root, which refers to its path. Members are destroyed in reverse order,
    // so cwd_ goes before the directory does.
    const test::temp_dir tmp_{"dosfile"};
    const fs::path& root = tmp_.path();
    const test::cwd_guard cwd_;
};

TEST_F(DosFile, NamesResolveWithoutCaseAndNewNamesAreLowerCase) {
    put("Data/CUST.TBL", "x");
    put("Data/Mixed.Th", "y");
    put("Both/A.TBL", "upper");
    // Two names that differ just in case need a case-sensitive file system. They show which one a
    // lookup takes when both would match.
    put("Both/a.tbl", "lower");
    struct Case {
        const char* what;
        const char* name;
        const char* want;
    } cases[] = {
        {"backslashes and other case", "data\\cust.tbl", "Data/CUST.TBL"},
        {"drive prefix dropped", "C:DATA/Mixed.TH", "Data/Mixed.Th"},
        {"dot components kept", ".\\DATA\\.\\cust.TBL", "./Data/./CUST.TBL"},
        {"missing file lower-cased", "Data\\NEW.TXT", "Data/new.txt"},
        {"missing directory lower-cased", "NewDir\\X.Y", "newdir/x.y"},
        {"exact spelling wins", "Both/A.TBL", "Both/A.TBL"},
        {"else the lower-case spelling", "both/A.tbl", "Both/a.tbl"},
        {"doubled separators", "data\\\\cust.tbl", "Data/CUST.TBL"},
        {"drive alone is the current directory", "c:", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_path(c.name), c.want) << c.what;
    std::string abs = root.string() + "\\DATA\\cust.tbl";
    // The drive letter is dropped whatever it is, and the rest stays absolute.
    EXPECT_EQ(dos_path(("D:" + abs).c_str()), (root / "Data/CUST.TBL").string());
}

TEST_F(DosFile, HandlesReadWriteSeekAndCreateInLowerCase) {
    int16_t h = dos_open("NEW.DAT", DOS_RDWR | DOS_CREATE);
    ASSERT_GE(h, 0);
    // fcntl works on the handle because it is a file descriptor of the system. Close-on-exec keeps
    // a started program from inheriting it.
    EXPECT_TRUE(fcntl(h, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(dos_write(h, "hello world", 11), 11);
    EXPECT_EQ(dos_filelength(h), 11);
    EXPECT_EQ(dos_seek(h, 6, DOS_SEEK_SET), 6);
    // dos_read adds no ending zero; the zeroed buffer supplies it for the string comparison.
    char buf[16] = {};
    EXPECT_EQ(dos_read(h, buf, 10), 5);  // short only at the end
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(dos_seek(h, 0, DOS_SEEK_END), 11);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_TRUE(fs::exists("new.dat"));
    EXPECT_FALSE(fs::exists("NEW.DAT"));

    // Opening again in any case finds it; DOS_CREATE alone keeps the contents.
    h = dos_open("New.Dat", DOS_RDWR | DOS_CREATE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_filelength(h), 11);
    dos_close(h);
    h = dos_open("NEW.DAT", DOS_WRONLY | DOS_CREATE | DOS_TRUNC);
    EXPECT_EQ(dos_filelength(h), 0);
    dos_close(h);
}

TEST_F(DosFile, OpenFailuresGiveDosErrors) {
    fs::create_directory("sub");
    struct Case {
        const char* what;
        const char* name;
        int flags;
        int16_t code;
    } cases[] = {
        {"missing file", "NOFILE.DAT", DOS_RDONLY, DOSERR_NOFILE},
        {"missing directory", "NODIR\\X.DAT", DOS_RDWR | DOS_CREATE, DOSERR_NOPATH},
        {"a directory is not a file", "SUB", DOS_RDONLY, DOSERR_ACCESS},
    };
    for (const auto& c : cases) {
        // DOS_CREATE makes a missing file but not a missing directory, so the second case still
        // fails, and with the path error rather than the file error.
        EXPECT_EQ(dos_open(c.name, c.flags), -1) << c.what;
        EXPECT_EQ(dos_extended_error().code, c.code) << c.what;
    }
    put("ro.dat", "x");
    chmod("ro.dat", 0444);
    // Root may write to a read-only file, so the check would fail for that user.
    if (geteuid() != 0) {
        EXPECT_EQ(dos_open("RO.DAT", DOS_RDWR), -1);
        EXPECT_EQ(dos_extended_error().code, DOSERR_ACCESS);
    }
    put("exists.dat", "x");
    // The exclusive create looks the name up without case too: exists.dat is enough to refuse
    // EXISTS.DAT.
    EXPECT_EQ(dos_open("EXISTS.DAT", DOS_RDWR | DOS_CREATE | DOS_EXCL), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_EXISTS);
}

TEST_F(DosFile, TextStreamsWriteCrLfAndReadStopsAtCtrlZ) {
    dos_stream* s = dos_fopen("DOC.TXT", "w");
    ASSERT_NE(s, nullptr);
    dos_puts("line one\n", s);
    dos_printf(s, "%s %d\n", "line", 2);
    dos_putc('x', s);
    // 8 + 2 for the first line, 6 + 2 for the second and 1 for the x make 19.
    EXPECT_EQ(dos_ftell(s), 19);  // offsets count the CRs that reach the file
    EXPECT_EQ(dos_fclose(s), 0);
    EXPECT_EQ(bytes_of("doc.txt"), "line one\r\nline 2\r\nx");

    // The literal is split after \x1A because the a and f of "after" are hex digits and would be
    // read into the escape.
    put("in.txt", std::string("a\r\nb\rc\r\n\r\nlast\x1A" "after\r\n"));
    s = dos_fopen("IN.TXT", "r");
    ASSERT_NE(s, nullptr);
    char buf[64];
    const char* want[] = {"a\n", "b\rc\n", "\n", "last"};
    // A CR with no LF after it stays inside its line, and the last line comes back without a
    // newline because Ctrl-Z ends it.
    for (const char* w : want) {
        ASSERT_NE(dos_gets(buf, sizeof buf, s), nullptr) << w;
        EXPECT_STREQ(buf, w);
    }
    EXPECT_EQ(dos_gets(buf, sizeof buf, s), nullptr);
    EXPECT_TRUE(dos_feof(s));
    // The lines before it take 3 + 5 + 2 + 4 bytes, CRs included.
    EXPECT_EQ(dos_ftell(s), 14);  // at the Ctrl-Z
    dos_fclose(s);

    // Binary streams pass every byte.
    s = dos_fopen("in.txt", "rb");
    std::string all;
    // The end is a negative value, so the result must stay an int until it has been tested; as a
    // char, a high byte could look like the end.
    for (int c; (c = dos_getc(s)) >= 0;) all += char(c);
    dos_fclose(s);
    EXPECT_EQ(all, bytes_of("in.txt"));

    s = dos_fopen("bin.dat", "wb");
    dos_puts("a\nb\n", s);
    dos_fclose(s);
    EXPECT_EQ(bytes_of("bin.dat"), "a\nb\n");
}

TEST_F(DosFile, StreamLinesLongerThanTheBufferAndCrAtBufferEdge) {
    std::string text(4095, 'x');
    text += "\r\nend\r\n";  // the CR is the last byte of the first 4096-byte read
    put("long.txt", text);
    dos_stream* s = dos_fopen("LONG.TXT", "r");
    std::string got;
    for (int c; (c = dos_getc(s)) >= 0;) got += char(c);
    dos_fclose(s);
    // The CR can be dropped only once the next read shows the LF after it. Losing track between
    // the two reads would leave a stray CR or a doubled line end.
    EXPECT_EQ(got, std::string(4095, 'x') + "\nend\n");

    s = dos_fopen("OUT.TXT", "w");
    for (int i = 0; i < 3000; ++i) dos_puts("ab\n", s);
    dos_fclose(s);
    // Each three-character line grows to four bytes with its CR, 12000 in all.
    EXPECT_EQ(fs::file_size("out.txt"), 3000u * 4);
}

TEST_F(DosFile, StreamUpdateAndAppend) {
    put("up.txt", "0123456789");
    dos_stream* s = dos_fopen("UP.TXT", "r+b");
    EXPECT_EQ(dos_getc(s), '0');
    EXPECT_EQ(dos_getc(s), '1');
    // A seek by 0 marks the switch from reading to writing, as C streams require. It must leave
    // the position after the two bytes consumed, not after what was buffered, so AB replaces 2 and
    // 3.
    dos_fseek(s, 0, DOS_SEEK_CUR);
    dos_puts("AB", s);
    dos_fseek(s, -1, DOS_SEEK_END);
    EXPECT_EQ(dos_getc(s), '9');
    dos_fclose(s);
    EXPECT_EQ(bytes_of("up.txt"), "01AB456789");

    s = dos_fopen("UP.TXT", "a");
    dos_puts("\n", s);
    dos_fclose(s);
    // Append keeps the old contents and, without the b flag, still turns the newline into CR LF.
    EXPECT_EQ(bytes_of("up.txt"), "01AB456789\r\n");
    EXPECT_EQ(dos_fopen("MISSING.TXT", "r"), nullptr);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOFILE);
}

TEST_F(DosFile, RenameNeverReplaces) {
    put("CUST.TBL", "cust");
    put("other.tbl", "other");
    // POSIX rename would silently replace the target. Here the target is looked up without case
    // first, so other.tbl blocks OTHER.TBL and both files stay as they were.
    EXPECT_EQ(dos_rename("cust.tbl", "OTHER.TBL"), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_EXISTS);
    EXPECT_EQ(bytes_of("CUST.TBL"), "cust");
    EXPECT_EQ(bytes_of("other.tbl"), "other");
    EXPECT_EQ(dos_rename("cust.tbl", "CLIENT.TBL"), 0);
    EXPECT_EQ(bytes_of("client.tbl"), "cust");
    EXPECT_FALSE(fs::exists("CUST.TBL"));
    EXPECT_EQ(dos_rename("nothere.tbl", "X.TBL"), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOFILE);
}

TEST_F(DosFile, DeleteStatDirectoriesAndCurrentDirectory) {
    put("Stamp.Dat", "12345");
    // The 0.7 second fraction shows that the time is cut to whole seconds and not rounded up.
    struct timeval tv[2] = {{1000000000, 700000}, {1000000000, 700000}};
    utimes("Stamp.Dat", tv);
    dos_stat_t st;
    ASSERT_EQ(dos_stat("STAMP.DAT", &st), 0);
    EXPECT_EQ(st.size, 5);
    EXPECT_EQ(st.mtime, 1000000000);  // whole seconds
    EXPECT_EQ(st.attrib & ATTR_DIR, 0);
    EXPECT_EQ(dos_stat("NONE.DAT", &st), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOFILE);
    EXPECT_EQ(dos_stat("NODIR\\NONE.DAT", &st), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOPATH);

    EXPECT_EQ(dos_mkdir("WORK"), 0);
    EXPECT_TRUE(fs::is_directory("work"));
    ASSERT_EQ(dos_stat("Work", &st), 0);
    EXPECT_TRUE(st.attrib & ATTR_DIR);
    EXPECT_EQ(dos_unlink("WORK"), -1);  // not a file
    EXPECT_EQ(dos_chdir("Work"), 0);
    // The temporary directory may be reached through a symbolic link, so the expected path is
    // resolved before comparing.
    EXPECT_EQ(dos_getcwd(), fs::canonical(root / "work").string());
    // Back to the root, since the names below are relative to it and work is to be removed.
    EXPECT_EQ(dos_chdir(".."), 0);
    EXPECT_EQ(dos_chdir("NOWHERE"), -1);
    EXPECT_EQ(dos_extended_error().code, DOSERR_NOPATH);

    EXPECT_TRUE(dos_exists("stamp.dat"));
    EXPECT_EQ(dos_unlink("STAMP.DAT"), 0);
    EXPECT_FALSE(dos_exists("stamp.dat"));
    EXPECT_EQ(dos_unlink("STAMP.DAT"), -1);
    EXPECT_EQ(dos_rmdir("work"), 0);
}

// Collects the names in the order the search gives them, with a slash after directories. The
// search calls return 0 for a hit and an error code otherwise, so the loop ends on any error, not
// just at the end of the matches.
std::vector<std::string> find_all(const char* path, uint8_t attrib) {
    std::vector<std::string> names;
    dos_find f;
    for (int r = dos_findfirst(path, attrib, &f); r == 0; r = dos_findnext(&f))
        names.push_back(std::string(f.name) + ((f.attrib & ATTR_DIR) ? "/" : ""));
    return names;
}

TEST_F(DosFile, FindListsMatching83NamesUpperCased) {
    for (const char* n : {"Dir/FILE1.TBL", "Dir/a.tbl", "Dir/longername.tbl", "Dir/README", "Dir/x.tbl.bak",
                          "Dir/with space.tbl", "Dir/Sub/inner.tbl"})
        put(n, "z");
    using V = std::vector<std::string>;
    // longername.tbl, x.tbl.bak and "with space.tbl" do not fit 8.3 and are left out, though the
    // pattern's extension would suit them.
    EXPECT_EQ(find_all("DIR\\*.TBL", 0), (V{"A.TBL", "FILE1.TBL"}));
    // ATTR_DIR adds directories to the plain files rather than selecting directories alone.
    EXPECT_EQ(find_all("dir/*.*", ATTR_DIR), (V{"./", "../", "A.TBL", "FILE1.TBL", "README", "SUB/"}));
    EXPECT_EQ(find_all("dir/*.*", 0), (V{"A.TBL", "FILE1.TBL", "README"}));
    EXPECT_EQ(find_all("c:dir\\sub\\*.tbl", 0), (V{"INNER.TBL"}));

    dos_find f;
    // An existing directory with no match and a missing directory give different codes, returned
    // directly instead of as -1.
    EXPECT_EQ(dos_findfirst("dir\\*.xyz", 0, &f), DOSERR_NOMORE);
    EXPECT_EQ(dos_findfirst("nodir\\*.*", 0, &f), DOSERR_NOPATH);

    // Two searches with their own blocks do not disturb one another.
    dos_find a, b;
    ASSERT_EQ(dos_findfirst("dir\\*.tbl", 0, &a), 0);
    ASSERT_EQ(dos_findfirst("dir\\*.*", 0, &b), 0);
    ASSERT_EQ(dos_findnext(&a), 0);
    EXPECT_STREQ(a.name, "FILE1.TBL");
    // Moving the first search on must not change the block of the second, which still holds its
    // first hit.
    EXPECT_STREQ(b.name, "A.TBL");
    EXPECT_EQ(a.size, 1);
}

TEST(DosMatch, WildcardsAsDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},        // a name without extension
        {"*.*", "A.TBL", true},
        {"*.*", "..", true},
        {"*.TBL", "a.tbl", true},       // no case
        {"*.TBL", "A.TB", false},
        {"*.TBL", "..", false},
        {"*", "..", true},              // "." and ".." stand in the name part of their entries
        {"*", ".", true},
        {"??", "..", true},
        {"?", "..", false},
        {"..", "..", true},
        {"*", "README", true},
        {"*", "A.TBL", false},          // '*' alone leaves the extension blank
        {"A?.TBL", "A.TBL", true},      // '?' also matches the padding
        {"A?.TBL", "AB.TBL", true},
        {"A?.TBL", "ABC.TBL", false},
        {"MENU1.*", "MENU1.MNU", true},
        {"MENU1.*", "MENU10.MNU", false},
        {"M*1.MNU", "MENU2.MNU", true}, // everything after '*' in a part is ignored
        {"????????.???", "FILE1.TBL", true},
        {"FILE1.TBL", "FILE1.TBL", true},
        {"FILE1.TBL", "FILE1.TBX", false},
        {"*.T?", "A.TBL", false},
        {"*.T??", "A.T", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// A fitting name has 1 to 8 characters and, after a single dot, an extension of 1 to 3. A leading
// or trailing dot, a second dot, a blank or a plus sign rules it out.
TEST(DosMatch, NamesThatFit83) {
    struct Case {
        const char* name;
        bool fits;
    } cases[] = {
        {"A.TBL", true},       {"FILE1234.TBL", true}, {"README", true},  {"a_b-c~1.$$$", true},
        {"FILE12345.TBL", false}, {"A.TBLX", false},   {".profile", false}, {"A.B.C", false},
        {"A.", false},         {"WITH SPACE", false},  {"a+b", false},    {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_fits83(c.name), c.fits) << c.name;
}

TEST(DosPathDirs, SplitAtColonSkippingEmptyEntries) {
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", "/usr/bin::relative:/opt/x/:", 1);
    // The order of the entries and a trailing slash are kept. Empty entries vanish, though a Unix
    // shell would read them as the current directory.
    EXPECT_EQ(dos_path_dirs(), (std::vector<std::string>{"/usr/bin", "relative", "/opt/x/"}));
    unsetenv("PATH");
    EXPECT_TRUE(dos_path_dirs().empty());
    setenv("PATH", saved.c_str(), 1);
}

// /dev/full fails every write with ENOSPC: a medium error that reaches the handler.
int handler_calls = 0;
// How many calls are answered with a retry before the handler gives up.
int handler_retries = 0;
dos_exterr handler_saw;
// The count goes up before it is compared: with two retries allowed, calls 1 and 2 answer retry
// and call 3 answers fail. With none allowed the first call fails.
int counting_handler(const dos_exterr& e) {
    handler_saw = e;
    return ++handler_calls <= handler_retries ? CRIT_RETRY : CRIT_FAIL;
}

TEST(DosCritical, MediumErrorsCallTheHandlerAndRetryRepeats) {
    int16_t h = dos_open("/dev/full", DOS_WRONLY);
    ASSERT_GE(h, 0);
    criterr_fn = nullptr;
    EXPECT_EQ(dos_write(h, "x", 1), -1);  // no handler: a plain error
    EXPECT_EQ(dos_extended_error().code, DOSERR_WRFAULT);
    EXPECT_EQ(dos_extended_error().locus, LOCUS_SERIAL);  // a character device

    criterr_fn = counting_handler;
    handler_calls = 0;
    handler_retries = 2;
    EXPECT_EQ(dos_write(h, "x", 1), -1);
    EXPECT_EQ(handler_calls, 3);  // twice retried, then failed
    EXPECT_EQ(handler_saw.code, DOSERR_WRFAULT);

    // Ordinary errors never reach the handler.
    handler_calls = 0;
    EXPECT_EQ(dos_open("/nonexistent-korva/x", DOS_RDONLY), -1);
    EXPECT_EQ(handler_calls, 0);
    // This test has no fixture to clear the global handler for it.
    criterr_fn = nullptr;
    dos_close(h);
}

// ---- Handles that read ahead and gather writes ------------------------------------------------

// The same run of seeks, reads and writes on a handle opened with the flags and on a plain one,
// from a fixed seed: every result and every byte read the same, and the same file at the end.
struct held_case {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores.
    const char* what;
    int flags;
    // Fixed, so that a failing run can be repeated step for step.
    unsigned seed;
};

class DosHeld : public DosFile, public ::testing::WithParamInterface<held_case> {};

TEST_P(DosHeld, AHandleThatHoldsBlocksActsAsAPlainOne) {
    std::string start(200000, '\0');
    // i * 7 alone repeats every 256 bytes. The i / 251 term makes bytes 256 apart differ, so data
    // taken from the wrong place shows up.
    for (size_t i = 0; i < start.size(); ++i) start[i] = char(i * 7 + i / 251);
    put("held.dat", start);
    put("plain.dat", start);
    int16_t held = dos_open("held.dat", DOS_RDWR | GetParam().flags);
    int16_t plain = dos_open("plain.dat", DOS_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_GE(plain, 0);
    std::mt19937 rng(GetParam().seed);
    // Gives 0 to n - 1. Both handles get the same numbers because each is drawn once and used for
    // both calls.
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    std::vector<uint8_t> a(2 * DOS_GATHER_BLOCK), b(2 * DOS_GATHER_BLOCK), data(2 * DOS_GATHER_BLOCK);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // Of ten kinds, 0 to 2 read, 3 to 6 write, 7 seeks from the start, 8 seeks from the
        // current position, and 9 compares lengths and seeks from the end.
        const uint32_t kind = pick(10);
        if (kind < 3) {
            // Mostly small transfers that follow each other, now and then a large one.
            const uint32_t n = pick(8) == 0 ? pick(150000) : 1 + pick(300);
            ASSERT_EQ(dos_read(held, a.data(), n), dos_read(plain, b.data(), n));
            // All n bytes are compared even after a short read. Both buffers began zeroed and have
            // taken the same data since, so the part beyond the count has to agree too.
            ASSERT_EQ(0, std::memcmp(a.data(), b.data(), n));
        } else if (kind < 7) {
            const uint32_t n = pick(8) == 0 ? pick(2 * DOS_GATHER_BLOCK) : 1 + pick(300);
            for (uint32_t i = 0; i < n; ++i) data[i] = uint8_t(rng());
            ASSERT_EQ(dos_write(held, data.data(), n), dos_write(plain, data.data(), n));
        } else if (kind == 7) {
            // May lie past the end of the file, which starts at 200000 bytes. A read there finds
            // nothing, and a write there leaves a gap that must come out the same in both files.
            const int32_t to = int32_t(pick(260000));
            ASSERT_EQ(dos_seek(held, to, DOS_SEEK_SET), dos_seek(plain, to, DOS_SEEK_SET));
        } else if (kind == 8) {
            // From -1000 to 999. Near the start the target can fall before the file, and then both
            // handles must refuse alike.
            const int32_t by = int32_t(pick(2000)) - 1000;
            ASSERT_EQ(dos_seek(held, by, DOS_SEEK_CUR), dos_seek(plain, by, DOS_SEEK_CUR));
        } else {
            ASSERT_EQ(dos_filelength(held), dos_filelength(plain));
            const int32_t by = -int32_t(pick(500));
            ASSERT_EQ(dos_seek(held, by, DOS_SEEK_END), dos_seek(plain, by, DOS_SEEK_END));
        }
    }
    EXPECT_EQ(dos_seek(held, -1, DOS_SEEK_SET), -1) << "a position before the file";
    EXPECT_EQ(dos_close(held), 0);
    EXPECT_EQ(dos_close(plain), 0);
    // Compared after both closes, when gathered writes have gone out. A plain true or false keeps
    // a failure from printing both files in full.
    EXPECT_TRUE(bytes_of("held.dat") == bytes_of("plain.dat"));
}

INSTANTIATE_TEST_SUITE_P(Flags, DosHeld,
                         ::testing::Values(held_case{"read_ahead", DOS_READAHEAD, 1},
                                           held_case{"gather", DOS_GATHER, 2},
                                           held_case{"both", DOS_READAHEAD | DOS_GATHER, 3},
                                           held_case{"both_other_seed", DOS_READAHEAD | DOS_GATHER, 4}),
                         [](const auto& info) { return std::string(info.param.what); });

// Another handle of the program on the same file sees it as written so far: gathered writes
// go out before it reads, and a write through it drops what was read ahead.
TEST_F(DosFile, HandlesOfOneFileSeeEachOthersWrites) {
    put("one.dat", std::string(100000, 'o'));
    int16_t ahead = dos_open("one.dat", DOS_RDWR | DOS_READAHEAD);
    // Spelled in another case on purpose: the handles must be matched by file and not by the name
    // they were opened with.
    int16_t gather = dos_open("ONE.DAT", DOS_RDWR | DOS_GATHER);
    int16_t plain = dos_open("one.dat", DOS_RDWR);
    char c = 0;
    ASSERT_EQ(dos_read(ahead, &c, 1), 1);  // the first block is read ahead now
    ASSERT_EQ(dos_seek(gather, 10, DOS_SEEK_SET), 10);
    ASSERT_EQ(dos_write(gather, "GG", 2), 2);
    ASSERT_EQ(dos_seek(plain, 10, DOS_SEEK_SET), 10);
    char two[3] = {};
    ASSERT_EQ(dos_read(plain, two, 2), 2);
    EXPECT_STREQ(two, "GG") << "the gathered write went out before the other handle read";
    ASSERT_EQ(dos_seek(plain, 1, DOS_SEEK_SET), 1);
    ASSERT_EQ(dos_write(plain, "P", 1), 1);
    // The first read left this handle at offset 1, the very byte the plain handle has just
    // overwritten.
    ASSERT_EQ(dos_read(ahead, &c, 1), 1);
    EXPECT_EQ(c, 'P') << "the block read ahead was dropped by the write";
    ASSERT_EQ(dos_seek(gather, 100000, DOS_SEEK_SET), 100000);
    ASSERT_EQ(dos_write(gather, "end", 3), 3);
    EXPECT_EQ(dos_filelength(plain), 100003) << "the length counts what is gathered";
    ASSERT_EQ(dos_seek(ahead, 0, DOS_SEEK_SET), 0);
    ASSERT_EQ(dos_read(ahead, &c, 1), 1);  // a block read ahead again
    for (int16_t h : {gather, plain}) EXPECT_EQ(dos_close(h), 0);
    // Emptying happens in the open itself, without any write call, and must still drop the block
    // that the first handle holds.
    int16_t emptied = dos_open("one.dat", DOS_WRONLY | DOS_TRUNC);
    EXPECT_EQ(dos_close(emptied), 0);
    EXPECT_EQ(dos_read(ahead, &c, 1), 0) << "the file was emptied";
    EXPECT_EQ(dos_close(ahead), 0);
}

// What another program writes is seen once the block read ahead is older than its life.
TEST_F(DosFile, ABlockReadAheadIsNotUsedOnceItIsOld) {
    put("other.dat", std::string(1000, 'a'));
    int16_t h = dos_open("other.dat", DOS_RDONLY | DOS_READAHEAD);
    char c = 0;
    ASSERT_EQ(dos_read(h, &c, 1), 1);
    // Plain system calls bypass the layer, so it gets no notice of this write and the block read
    // ahead is not dropped at once. Age alone makes it stale.
    int fd = open("other.dat", O_WRONLY);
    ASSERT_EQ(pwrite(fd, "b", 1, 1), 1);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(dos_read(h, &c, 1), 1);
    EXPECT_EQ(c, 'b');
    dos_close(h);
}

// Gathered writes under a size limit: the write that sends a full block out fails, every
// later transfer fails with the same error without touching the file, and so does the close.
TEST_F(DosFile, AGatheredWriteThatFailsFailsEverythingAfterIt) {
    int16_t h = dos_open("limit.dat", DOS_RDWR | DOS_CREATE | DOS_GATHER);
    ASSERT_GE(h, 0);
    const std::string kb(1024, 'k');
    // One full block fits under the limit, and the second one crosses it partway.
    const int64_t limit = DOS_GATHER_BLOCK + 100000;
    const int per_block = int(DOS_GATHER_BLOCK / 1024);
    int failed_at = -1;
    {
        test::size_limit full(limit);
        for (int i = 0; i < 3 * per_block && failed_at < 0; ++i)
            if (dos_write(h, kb.data(), 1024) != 1024) failed_at = i;
        // Writes count from 0, and a block goes out with the write that fills it. The first block
        // leaves with write per_block - 1 and succeeds; the second leaves with write 2 * per_block
        // - 1 and fails. The writes gathered before that had already reported success.
        EXPECT_EQ(failed_at, 2 * per_block - 1) << "the write that fills the second block";
        EXPECT_EQ(dos_write(h, kb.data(), 1024), -1);
        char c;
        EXPECT_EQ(dos_read(h, &c, 1), -1);
        EXPECT_EQ(dos_flush(h), -1);
        EXPECT_EQ(dos_close(h), -1);
    }
    EXPECT_STREQ(dos_error_reason(), "the file is larger than the system allows");
    // The part of the second block that fitted was written, so the file ends exactly at the limit.
    EXPECT_EQ(int64_t(fs::file_size("limit.dat")), limit);
}

// A full disk or a size limit on a file is no critical error; the same error on a character
// device (a printer out of paper) is one.
struct fault_case {
    const char* what;
    const char* name;
    int64_t limit;  // -1: none
    int flags;
    // How many times the handler must be called.
    int asked;
    int16_t code;
    uint8_t locus;
};

class DosFault : public DosFile, public ::testing::WithParamInterface<fault_case> {};

// Kept outside the test so that the handler lambda can count without capturing anything.
int fault_questions = 0;

TEST_P(DosFault, OnlyADeviceFaultAsksTheHandler) {
    const fault_case& c = GetParam();
    fault_questions = 0;
    // Always answers fail, so nothing is repeated and the count is the number of faults reported.
    criterr_fn = [](const dos_exterr&) {
        ++fault_questions;
        return int(CRIT_FAIL);
    };
    int16_t h = dos_open(c.name, DOS_WRONLY | DOS_CREATE | c.flags);
    ASSERT_GE(h, 0);
    const std::string block(70000, 'x');
    int32_t wrote, flushed, closed;
    {
        // Optional, because the device case sets no limit. The inner block ends the limit before
        // the results are checked.
        std::optional<test::size_limit> full;
        if (c.limit >= 0) full.emplace(c.limit);
        wrote = dos_write(h, block.data(), uint32_t(block.size()));
        flushed = dos_flush(h);
        closed = dos_close(h);
    }
    // A plain handle shows the failure in the write, as an error or a short count. A gathering one
    // may accept the data and fail in the flush or the close, so any of the three counts.
    EXPECT_TRUE(wrote < int32_t(block.size()) || flushed < 0 || closed < 0) << "the failure is seen";
    EXPECT_EQ(fault_questions, c.asked);
    EXPECT_EQ(dos_extended_error().code, c.code);
    EXPECT_EQ(dos_extended_error().locus, c.locus);
}

// The device case makes three calls but expects a single question. It differs from the file cases
// in code and locus as well, although /dev/full and a full disk report the same system error.
INSTANTIATE_TEST_SUITE_P(
    Faults, DosFault,
    ::testing::Values(fault_case{"file_past_a_size_limit", "f.dat", 10, 0, 0, DOSERR_DISKFULL, LOCUS_BLOCK},
                      fault_case{"gathered_file_past_a_size_limit", "g.dat", 10, DOS_GATHER, 0, DOSERR_DISKFULL,
                                 LOCUS_BLOCK},
                      fault_case{"printer_out_of_paper", "/dev/full", -1, 0, 1, DOSERR_WRFAULT, LOCUS_SERIAL}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace korva
