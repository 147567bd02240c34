// korva.env written and read byte for byte in a temporary HOME: the record layout, the
// defaults, the files of another version and the short file.
#include "foundation/envfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/bytes.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// One value of HOME and the path that env_path_for must make of it; a null home stands for a
// variable that is not set.
struct PathCase {
    const char* name;
    const char* home;
    const char* path;
};

class EnvPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EnvPath, Composes) { EXPECT_EQ(env_path_for(GetParam().home), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvPath,
    ::testing::Values(PathCase{"Unset", nullptr, ".\\korva.env"},
                      PathCase{"Empty", "", ".\\korva.env"},
                      PathCase{"EndsInBackslash", "c:\\work\\", "c:\\work\\korva.env"},
                      PathCase{"DosDirectory", "c:\\work", "c:\\work\\korva.env"},
                      PathCase{"LinuxHome", "/home/dev", "/home/dev\\korva.env"},
                      PathCase{"LinuxHomeWithSlash", "/home/dev/", "/home/dev/korva.env"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixture for tests that read and write a real korva.env. One directory serves the whole suite,
// and SetUp brings the file, the global env and the screen arrays back to a known state before
// each test, so the tests do not depend on their order.
class EnvFile : public ::testing::Test {
protected:
    // Runs once for EnvFile and again for EnvDamage, which inherits it, so emplace makes a new
    // directory for each suite.
    static void SetUpTestSuite() {
        tmp_.emplace("env");
        home = tmp_->str();
        const test::env_guard home_env{"HOME"};
        home_env.set(home);
        // Drops any path kept from an earlier suite. The env_path call below then reads HOME while
        // it is set to this directory, and the later tests use the path it kept.
        env_relocate();
        ASSERT_EQ(std::string(env_path()), home + "\\korva.env");  // taken once, kept
    }
    static void TearDownTestSuite() { tmp_.reset(); }
    void SetUp() override {
        fs::remove(file());
        // A number that read_env fails to set keeps the 5A pattern, so expect_defaults cannot pass
        // by luck on a field that happened to be zero.
        memset(&env, 0x5A, sizeof env);  // nothing of an earlier test may survive unseen
        // The pattern holds no terminator, so the strings are emptied by hand; comparing one as
        // text would otherwise run past its field.
        env.env_editor[0] = env.env_text[0] = '\0';
        for (auto& d : env.env_dirs) d[0] = '\0';
        for (auto& l : env.key_labels) l[0] = '\0';
        // The two sets have no value in common (0x10 to 0x1F and 0x20 to 0x2F), so a set that was
        // overwritten or exchanged shows at once.
        for (int i = 0; i < 16; ++i) {
            cur[i] = static_cast<uint8_t>(0x10 + i);
            alt[i] = static_cast<uint8_t>(0x20 + i);
        }
        // The same table as in sample_record except for entry 17, which is 273 here and 272 there;
        // that entry proves the table came from the file.
        for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint16_t>(256 + i);
    }
    // The tests use a plain slash where env_path has a backslash. Both must reach the same file,
    // or nothing written here would be seen by read_env.
    static std::string file() { return home + "/korva.env"; }
    static std::string bytes() { return test::read_bytes(file()); }
    static void write(const std::string& data) { test::write_bytes(file(), data); }
    // A version-20 record built field by field at the documented offsets.
    static std::string sample_record() {
        // Starts as 2048 zero bytes, so what is not filled in below reads as 0 or as an empty
        // string, for example directories 1 to 6.
        std::string r(2048, '\0');
        auto* b = reinterpret_cast<uint8_t*>(r.data());
        put16(b + 0, 20);
        put16(b + 2, 3);  // setting 2
        put16(b + 4, 1);  // structure index 0: code '1'
        // The two sets of 16 bytes lie at 6 to 21 and 22 to 37. The first differs from byte to
        // byte, the second is 0x07 throughout, so a test can tell which one went where.
        for (int i = 0; i < 16; ++i) {
            b[6 + i] = static_cast<uint8_t>(0x70 + i);
            b[22 + i] = static_cast<uint8_t>(0x07);
        }
        memcpy(b + 38, "vi", 2);
        memcpy(b + 48, "C:\\PROJ", 7);
        // Directory 7 runs from 944 to 1071 and the remap table starts at 1072, so the file has no
        // terminator for it and the reader must add one.
        memset(b + 48 + 128 * 7, 'x', 128);  // a directory that fills its field
        for (int i = 0; i < 256; ++i) put16(b + 1072 + 2 * i, static_cast<uint16_t>(256 + i));
        // Entry 17 would be 256 + 17 = 273; it gets the value of entry 16 instead.
        put16(b + 1072 + 2 * 17, 272);  // F2 gives F1
        memcpy(b + 1584, "KEEP", 4);
        for (int i = 0; i < 10; ++i) put16(b + 1620 + 2 * i, static_cast<uint16_t>(i * 3));
        put16(b + 1640, 0);
        memcpy(b + 1642, "Okay", 4);                  // Accept
        // Label 17 starts at 1642 + 187 = 1829 and its 11 characters end at 1839, directly before
        // the number at 1840.
        memcpy(b + 1642 + 11 * 17, "ContinueXYZ", 11);  // a label without terminator
        put16(b + 1840, 1);
        put16(b + 1842, 0);
        return r;
    }
    // What env must hold when no usable file was read. It also requires env_found to be false, so
    // defaults are told apart from a file that holds the same values.
    void expect_defaults() {
        EXPECT_EQ(env.env_setting, 1);
        EXPECT_EQ(def_structure, 7);
        EXPECT_STREQ(env_editor, "");
        const char* dirs[] = {".\\", ".\\exe", ".\\menus", ".\\records", ".\\reports", ".\\screens", ".\\src", ".\\batches"};
        for (int i = 0; i < 8; ++i) EXPECT_STREQ(env_dirs[i], dirs[i]) << i;
        const int16_t opts[] = {1, 95, 0, 0, 1, 1, 1, 0, 1, 0};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(gen_opts[i], opts[i]) << i;
        EXPECT_STREQ(env.env_text, "");
        EXPECT_EQ(compress_screens, 1);
        EXPECT_EQ(left_handed, 0);
        EXPECT_EQ(field_option, 1);
        EXPECT_STREQ(key_labels[LBL_ACCEPT], "Accept");
        EXPECT_STREQ(key_labels[LBL_HELP], "Help");
        EXPECT_STREQ(key_labels[LBL_CONTINUE], "Continue");
        EXPECT_FALSE(env_found);
        for (int i = 0; i < 16; ++i) {  // the screen's sets stay as the video start-up left them
            EXPECT_EQ(cur[i], 0x10 + i);
            EXPECT_EQ(alt[i], 0x20 + i);
        }
    }
    // Hands out the fixture's own arrays, so what read_env stores through the env_screen is seen
    // in cur, alt and remap.
    env_screen screen(bool mono) { return env_screen{cur, alt, mono, remap}; }

    // An optional, so the directory is made at the start of the suite and dropped at its end
    // instead of living as long as the program.
    static inline std::optional<test::temp_dir> tmp_;
    static std::string home;
    uint8_t cur[16], alt[16];
    uint16_t remap[256];
};
std::string EnvFile::home;

TEST_F(EnvFile, MissingFileGivesDefaults) {
    env_screen s = screen(false);
    read_env(&s);
    expect_defaults();
    // Reading must not create the file; that is left to write_env.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(EnvFile, ReadsEveryField) {
    write(sample_record());
    env_screen s = screen(false);
    read_env(&s);
    EXPECT_TRUE(env_found);
    EXPECT_EQ(env.env_setting, 2);
    EXPECT_EQ(def_structure, 0);
    EXPECT_EQ('1' + def_structure, '1');
    EXPECT_STREQ(env_editor, "vi");
    EXPECT_STREQ(env_dirs[0], "C:\\PROJ");
    // An empty directory in a good file is kept as empty. The default .\exe is not put in its
    // place.
    EXPECT_STREQ(env_dirs[1], "");
    // All 128 characters survive, so the field in memory has room for the terminator as well.
    EXPECT_EQ(std::string(env_dirs[7]), std::string(128, 'x'));
    EXPECT_STREQ(env.env_text, "KEEP");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gen_opts[i], i * 3);
    EXPECT_EQ(compress_screens, 0);
    EXPECT_STREQ(key_labels[LBL_ACCEPT], "Okay");
    EXPECT_STREQ(key_labels[LBL_CANCEL], "");
    EXPECT_STREQ(key_labels[LBL_CONTINUE], "ContinueXY");  // at most 10 characters
    EXPECT_EQ(left_handed, 1);
    EXPECT_EQ(field_option, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cur[i], 0x70 + i);
        EXPECT_EQ(alt[i], 0x07);
    }
    EXPECT_EQ(remap[17], 272);
    // Entry 16 is untouched, 256 + 16 = 272, so entries 16 and 17 now give the same code.
    EXPECT_EQ(remap[16], 272);
    EXPECT_EQ(bytes(), sample_record());  // reading never changes the file
}

// On a monochrome screen the two sets change places: the bytes at 22 go to cur and those at 6 go
// to alt.
TEST_F(EnvFile, MonochromeScreenTakesSetAtOffset22) {
    write(sample_record());
    env_screen s = screen(true);
    read_env(&s);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cur[i], 0x07);
        EXPECT_EQ(alt[i], 0x70 + i);
    }
}

TEST_F(EnvFile, OtherVersionIsDeleted) {
    std::string r = sample_record();
    // The version is stored low byte first, so changing the first byte alone turns 20 into 19.
    r[0] = 19;
    // The second content is the single byte 0x14, which is 20 but only half of the version word,
    // and the third is an empty file. Neither counts as version 20, and both are removed like the
    // old record.
    for (const std::string& content : {r, std::string("\x14"), std::string()}) {
        write(content);
        env_screen s = screen(false);
        read_env(&s);
        expect_defaults();
        EXPECT_FALSE(fs::exists(file())) << content.size();
    }
}

TEST_F(EnvFile, ShortVersion20FileGivesDefaultsAndOneMessageNamingIt) {
    std::vector<std::string> seen;
    // The lambda below captures nothing, so it reaches the local vector through a static pointer.
    static std::vector<std::string>* sink;
    sink = &seen;
    auto saved = error_fn;
    error_fn = [](const char* text) { sink->emplace_back(text); };
    // 2 is the shortest file that still holds the whole version word, and 2047 is one byte short
    // of a full record.
    for (size_t size : {size_t{2}, size_t{14}, size_t{1000}, size_t{2047}}) {
        seen.clear();
        write(sample_record().substr(0, size));
        env_screen s = screen(false);
        read_env(&s);
        expect_defaults();
        EXPECT_FALSE(fs::exists(file())) << size;
        ASSERT_EQ(seen.size(), 1u) << size;
        EXPECT_NE(seen[0].find("korva.env"), std::string::npos) << seen[0];
        // The message must give the number of bytes found, for example "14 of 2048".
        EXPECT_NE(seen[0].find(std::to_string(size) + " of 2048"), std::string::npos) << seen[0];
    }
    error_fn = saved;
}

TEST_F(EnvFile, WriteProducesTheRecordByteForByte) {
    write(sample_record());
    env_screen s = screen(false);
    read_env(&s);
    // With the file gone, the bytes compared below can only come from write_env and not from what
    // was there before.
    fs::remove(file());
    write_env(&s);  // creates the file
    // The directory of 128 characters must go back without a terminator, as one more byte would
    // spill into the remap table.
    std::string expect = sample_record();
    expect[1642 + 11 * 17 + 10] = '\0';  // the label was cut to 10 characters on reading
    EXPECT_EQ(bytes(), expect);
}

TEST_F(EnvFile, WriteOfDefaults) {
    // Both calls go without a screen here, so the colour sets and the remap table are left out of
    // the checks below.
    read_env();
    write_env();
    std::string r = bytes();
    ASSERT_EQ(r.size(), 2048u);
    auto* b = reinterpret_cast<const uint8_t*>(r.data());
    EXPECT_EQ(get16(b + 0), 20);
    EXPECT_EQ(get16(b + 2), 2);  // setting 1, stored + 1
    EXPECT_EQ(get16(b + 4), 8);  // structure index 7, stored + 1
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 48 + 128 * 3)), ".\\records");
    // Option 1 of the ten, at 1620 + 2 * 1 = 1622.
    EXPECT_EQ(get16(b + 1620 + 2), 95);
    EXPECT_EQ(get16(b + 1640), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1642 + 11 * 6)), "Ok");
    EXPECT_EQ(get16(b + 1842), 1);
    // The gaps between and after the fields must be written as zeros, not as leftovers of memory
    // such as the 5A pattern from SetUp.
    for (int i = 1596; i < 1620; ++i) EXPECT_EQ(b[i], 0) << i;
    for (int i = 1844; i < 2048; ++i) EXPECT_EQ(b[i], 0) << i;
}

// write_env replaces the first 2048 bytes in place and does not cut the file, so the four bytes of
// "tail" stay and the length is 2048 + 4 = 2052.
TEST_F(EnvFile, WriteOverExistingKeepsLength) {
    write(sample_record() + "tail");
    read_env();
    field_option = 5;
    write_env();
    std::string r = bytes();
    EXPECT_EQ(r.size(), 2052u);
    EXPECT_EQ(get16(reinterpret_cast<const uint8_t*>(r.data()) + 1842), 5);
    EXPECT_EQ(r.substr(2048), "tail");
}

TEST_F(EnvFile, ReadLeavesNoFileOpen) {
    write(sample_record());
    read_env();
    // An entry of ftab that is not in use has fd -1, so any other value means that read_env left
    // its handle open.
    for (const ftabent& e : ftab) EXPECT_EQ(e.fd, -1);
}

TEST(EnvPathAgain, TheLocationIsTakenOnceAndAgainAfterARelocate) {
    const test::env_guard home_env{"HOME"};
    home_env.set("/first");
    env_relocate();
    EXPECT_STREQ(env_path(), "/first\\korva.env");
    // HOME changes here without a relocate, so the path kept from /first must still be given.
    home_env.set("/second");
    EXPECT_STREQ(env_path(), "/first\\korva.env");
    env_relocate();
    EXPECT_STREQ(env_path(), "/second\\korva.env");
    // Forgets /second, so that no later call of env_path gets a path that belongs to this test.
    env_relocate();
}

// Damaged values of a version-20 file, each put back to its default before use; the values
// around it stay as the file has them.
struct damage {
    const char* name;
    int offset;      // where the damaged bytes go
    // A string with its own length, because the damage may contain zero bytes, as word(0) does.
    std::string bytes;
    int replaced;    // values env_check puts back
};

class EnvDamage : public EnvFile, public ::testing::WithParamInterface<damage> {};

TEST_P(EnvDamage, IsReplacedByItsDefault) {
    std::string r = sample_record();
    // Takes out as many bytes as it puts in, so the record stays 2048 bytes long and the fields
    // behind the damage do not move.
    r.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    write(r);
    auto s = screen(false);
    read_env(&s);
    EXPECT_TRUE(env_found);
    // env_check repairs the record it is given and returns how many values it replaced, so it
    // works on a copy and env stays as read_env left it.
    envrec e = env;
    EXPECT_EQ(env_check(e), 0) << "read_env leaves nothing to check";
    // The same damage, decoded alone, is what the check counts.
    envrec raw;
    // env_decode does not repair anything, so raw still holds the damage for env_check to count.
    env_decode(reinterpret_cast<const uint8_t*>(r.data()), raw);
    EXPECT_EQ(env_check(raw), GetParam().replaced);
    EXPECT_GE(def_structure, 0);
    EXPECT_LE(def_structure, 12);
    // Entry 0 is left out of the rule; the others must be codes from 1 to 511.
    for (int i = 1; i < 256; ++i) EXPECT_TRUE(remap[i] >= 1 && remap[i] <= 511) << i;
    // The offset tells which field this case damaged. That field shows its default, and in the
    // other cases the value from the file must have survived.
    EXPECT_STREQ(key_labels[LBL_ACCEPT], GetParam().offset == 1642 ? "Accept" : "Okay");
    EXPECT_STREQ(env_dirs[0], GetParam().offset == 48 ? ".\\" : "C:\\PROJ");
    EXPECT_EQ(remap[17], 272) << "F2 gives F1 as the file says";
}

// Two bytes, low byte first, as the record stores its numbers: word(512) is 00 02.
std::string word(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

// A structure is stored plus one, so 14 decodes to 13, one above the highest index, and 0 decodes
// to -1. The three words from entry 27 on are 512, 65535 and 40000, all above 511, and count as
// three replacements. The label's length of 7 takes in the terminator after its six characters.
INSTANTIATE_TEST_SUITE_P(
    Values, EnvDamage,
    ::testing::Values(damage{"StructureTooHigh", 4, word(14), 1},
                      damage{"StructureNegative", 4, word(0), 1},
                      damage{"RemapEntryZero", 1072 + 2 * 1, word(0), 1},
                      damage{"RemapEntriesBeyondTheKeys", 1072 + 2 * 27, word(512) + word(0xFFFF) + word(40000), 3},
                      damage{"LabelWithAnEscape", 1642, std::string("Ok\x1b[2J", 7), 1},
                      damage{"DirectoryWithAControlCharacter", 48, std::string("C:\\\x07X"), 1},
                      damage{"EditorWithANewline", 38, std::string("vi\n"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A body of random bytes still leaves Esc, Enter and the letters answered as keys.
TEST_F(EnvFile, ARandomRemapTableLeavesEveryEntryAKeyCode) {
    std::string r = sample_record();
    // A fixed start value gives the same table on every run, so a failure can be repeated.
    uint32_t x = 12345;
    for (int i = 1072; i < 1584; ++i) {
        x = x * 1103515245 + 12345;
        r[i] = char(x >> 16);
    }
    write(r);
    auto s = screen(false);
    read_env(&s);
    // Few of the 65,536 possible words lie within 1 to 511, so this holds only if read_env
    // replaces the entries outside that range.
    for (int i = 1; i < 256; ++i) EXPECT_TRUE(remap[i] >= 1 && remap[i] <= 511) << i;
}

}  // namespace
}  // namespace korva
