// Run-length packing of screen files, on real files of the record file manager: the packed bytes
// of plain files laid out to show each rule of a run, the round trip back to the same bytes, and
// the files that are not packed or are damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choicesmith/rlcompress.h"
#include "foundation/recfile.h"
#include "menu_fixture.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using test::case_name;
using test::read_bytes;
using test::temp_dir;
using test::write_bytes;

// Pairs (byte, count) as the packed file holds them, after the magic.
std::string packed(const std::vector<std::pair<char, int>>& pairs) {
    std::string s("RLE\0", 4);
    for (auto [b, n] : pairs) {
        s += b;
        s += static_cast<char>(n);
    }
    return s;
}

class RunLengthTest : public ::testing::Test {
protected:
    std::string plain_path() const { return (dir_ / "plain.dat").string(); }
    std::string packed_path() const { return (dir_ / "packed.mxt").string(); }

    // Packs the plain bytes in records of reclen: the result and the packed file's bytes.
    int32_t pack(const std::string& plain, int16_t reclen, std::string* out) {
        write_bytes(plain_path(), plain);
        int16_t src = -1, dst = -1;
        openf(plain_path().c_str(), OPEN_EXISTING, reclen, &src);
        openf(packed_path().c_str(), OPEN_CREATE, 2, &dst);
        std::vector<uint8_t> buf(static_cast<size_t>(reclen));
        const int32_t r = rl_compress(dst, src, buf.data(), reclen);
        closef(src);
        closef(dst);
        *out = read_bytes(packed_path());
        return r;
    }

    // Unpacks the bytes into a fresh plain file (through the path form, as outside callers do):
    // the result and the plain bytes.
    int unpack(const std::string& bytes, int16_t reclen, std::string* out) {
        write_bytes(packed_path(), bytes);
        const int r = rl_expand_file(packed_path().c_str(), plain_path().c_str(), reclen);
        *out = read_bytes(plain_path());
        return r;
    }

    temp_dir dir_{"rle"};
};

struct pack_case {
    const char* what;
    std::string plain;
    int16_t reclen;
    std::string packed;
};

class PackTest : public RunLengthTest, public ::testing::WithParamInterface<pack_case> {};

TEST_P(PackTest, PacksAndUnpacksToTheSameBytes) {
    const pack_case& c = GetParam();
    std::string out;
    EXPECT_EQ(pack(c.plain, c.reclen, &out), static_cast<int32_t>(c.packed.size()));
    EXPECT_EQ(out, c.packed);
    std::string back;
    EXPECT_EQ(unpack(out, c.reclen, &back), 1);
    EXPECT_EQ(back, c.plain);
}

const std::string blanks(1840, ' ');

INSTANTIATE_TEST_SUITE_P(
    Runs, PackTest,
    ::testing::Values(
        pack_case{"a single byte", "x", 8, packed({{'x', 1}})},
        pack_case{"a run of exactly 255", std::string(255, 'a'), 300, packed({{'a', 255}})},
        pack_case{"256 equal bytes take two pairs", std::string(256, 'a'), 300,
                  packed({{'a', 255}, {'a', 1}})},
        pack_case{"mixed bytes", "aaabccccd", 16, packed({{'a', 3}, {'b', 1}, {'c', 4}, {'d', 1}})},
        pack_case{"a run ends at the record's edge", std::string(12, 'z'), 5,
                  packed({{'z', 5}, {'z', 5}, {'z', 2}})},
        pack_case{"300 equal bytes then a block starting with the same byte",
                  std::string(300, 'q') + std::string(300, 'q'), 300,
                  packed({{'q', 255}, {'q', 45}, {'q', 255}, {'q', 45}})},
        pack_case{"a page of blanks: seven pairs of 255 and one of 55", blanks, 1840,
                  packed({{' ', 255}, {' ', 255}, {' ', 255}, {' ', 255}, {' ', 255}, {' ', 255},
                          {' ', 255}, {' ', 55}})},
        pack_case{"a short last record comes back with its own length",
                  std::string(10, 'k') + "mm", 8, packed({{'k', 8}, {'k', 2}, {'m', 2}})},
        pack_case{"a plain file that begins with the magic's letters", "RLE!", 4,
                  packed({{'R', 1}, {'L', 1}, {'E', 1}, {'!', 1}})}),
    case_name);

TEST_F(RunLengthTest, EmptySourcesAndTheTest) {
    std::string out;
    EXPECT_EQ(pack("", 8, &out), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(unpack("", 8, &out), RL_EMPTY);

    struct test_case {
        std::string bytes;
        int result;
    };
    const test_case cases[] = {
        {"", 0}, {"R", 1}, {"RL", 1}, {"RLE", -1}, {"RLE!rest", -1}, {"plain page", 1}};
    for (const test_case& c : cases) {
        write_bytes(plain_path(), c.bytes);
        int16_t fd = -1;
        openf(plain_path().c_str(), OPEN_EXISTING, 2, &fd);
        testing::internal::CaptureStderr();
        EXPECT_EQ(rl_test(fd), c.result) << c.bytes;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.result == -1 ? "File IS Compressed !\n" : "") << c.bytes;
        closef(fd);
    }
}

TEST_F(RunLengthTest, DamagedOrPlainSourcesGiveAMessageAndNoFatalRead) {
    struct bad_case {
        const char* what;
        std::string bytes;
        int result;
        const char* message;
    };
    const bad_case cases[] = {
        {"one byte", "R", RL_DAMAGED, "Screen file is damaged\n"},
        {"two bytes", "RL", RL_DAMAGED, "Screen file is damaged\n"},
        {"cut inside the magic", "RLE", RL_DAMAGED, "Screen file is damaged\n"},
        {"an odd length", packed({{'a', 3}}) + "x", RL_DAMAGED, "Screen file is damaged\n"},
        {"not packed", "plain text", RL_NOT_PACKED, "File NOT Compressed\n"},
    };
    for (const bad_case& c : cases) {
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(unpack(c.bytes, 8, &out), c.result) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

TEST_F(RunLengthTest, ARunPastTheRecordEndIsDropped) {
    // Not written by the packer, but a file may hold it: the record is cut, the next starts anew.
    std::string out;
    EXPECT_EQ(unpack(packed({{'a', 6}, {'b', 2}}), 4, &out), 1);
    EXPECT_EQ(out, "aaaabb");
}

}  // namespace
}  // namespace korva
