// Help text files, indexes and the line index, byte for byte.
#include <sys/stat.h>

#include <chrono>

#include "help/helpfile.h"
#include "help_fixture.h"
#include "platform/dosfile.h"

namespace korva::test {
namespace {

using HelpFiles = HelpTest;

// A default message: its header and the line end and form feed of the new text.
std::string default_msg(const char* number) { return default_hdr_text(number) + "\r\n\f"; }

TEST_F(HelpFiles, MissingFilesAreCreatedWithDefaultMessagesOnYes) {
    keys({K_ENTER});  // Yes to "Help message not found, Create it ?"
    ASSERT_EQ(open_help("demo", 3), 1);
    close_help();
    EXPECT_EQ(bytes("demo.hlp"), default_msg("0001") + default_msg("0002") + default_msg("0003"));
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, 3) + ndx_rec(43, 3) + ndx_rec(86, 3));
}

TEST_F(HelpFiles, NoToTheQuestionCreatesNothing) {
    keys({K_RIGHT, K_ENTER});  // No
    EXPECT_EQ(open_help("demo", 1), 0);
    EXPECT_TRUE(strays({}).empty());
}

TEST_F(HelpFiles, AskingForMessageFiveOfThreeAppendsFourAndFive) {
    keys({K_ENTER});
    ASSERT_EQ(open_help("demo", 3), 1);
    close_help();
    keys({K_ENTER, K_ESC});  // Yes to the question, then leave the pop-up
    EXPECT_EQ(callhelp("demo.hlp", 5), 1);
    std::string want;
    for (const char* n : {"0001", "0002", "0003", "0004", "0005"}) want += default_msg(n);
    EXPECT_EQ(bytes("demo.hlp"), want);
    EXPECT_EQ(bytes("demo.ndx"),
              ndx_rec(0, 0) + ndx_rec(0, 3) + ndx_rec(43, 3) + ndx_rec(86, 3) + ndx_rec(129, 3) + ndx_rec(172, 3));
}

TEST_F(HelpFiles, ATextFileNewerThanItsIndexRebuildsIt) {
    // Message 1 was edited once (its old version superseded); a stray line end follows the
    // form feed of message 2, as an editor may leave it.
    const std::string v1 = hdr_text(12, 1, 80, 12, 0, 1, 1, 4, "ffff") + "\r\nold\r\n\f";
    const std::string m2 = default_hdr_text("0002") + "\r\ntwo\r\n\f\r\n";
    const std::string v2 = default_hdr_text("0001") + "\r\nnew\r\n\f";
    put("demo.hlp", v1 + m2 + v2);
    put("demo.ndx", ndx_rec(0, 99) + ndx_rec(5, 5) + ndx_rec(7, 7));
    auto old = std::filesystem::last_write_time(dir_ / "demo.hlp") - std::chrono::seconds(10);
    std::filesystem::last_write_time(dir_ / "demo.ndx", old);

    ASSERT_EQ(open_help("demo", 1), 1);
    close_help();
    const uint32_t at2 = static_cast<uint32_t>(v1.size());
    const uint32_t at1 = static_cast<uint32_t>(v1.size() + m2.size());
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(at1, 8) + ndx_rec(at2, 8))
        << "superseded versions skipped, the counter reset, the stray line end passed over";
    EXPECT_EQ(bytes("demo.hlp"), v1 + m2 + v2) << "the text file is only read";
}

TEST_F(HelpFiles, AMissingIndexIsBuiltFromTheTextAlone) {
    put("demo.hlp", default_msg("0001") + default_hdr_text("0002") + "\r\nab\r\n\f");
    ASSERT_EQ(open_help("demo", 2), 1);
    close_help();
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, 3) + ndx_rec(43, 7));
}

TEST_F(HelpFiles, AHelpFileThatCannotBeOpenedIsLeftAlone) {
    // A directory in the file's place: it exists, but no file can be opened there. Only a help
    // file that is not there at all is offered for creation.
    std::filesystem::create_directory(dir_ / "demo.hlp");
    EXPECT_EQ(open_help("demo", 1), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Unable to open help file demo.hlp");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "demo.hlp"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "demo.ndx"));
    EXPECT_EQ(key_ready(), 0) << "no question was asked";
}

// The line index of one message: the lengths of its line records, each line's text as read
// back, and the line count (records + 1).
struct line_case {
    const char* name;
    std::string text;  // after the header, form feed included
    std::vector<std::string> lines;
};

class LineIndex : public HelpTest, public ::testing::WithParamInterface<line_case> {};

TEST_P(LineIndex, RecordsHoldEachLinesStartLessTheHeader) {
    const line_case& c = GetParam();
    // Message 1 comes first, so the line records of message 2 start after it.
    put("demo.hlp", default_msg("0001") + default_hdr_text("0002") + c.text);
    ASSERT_EQ(open_help("demo", 2), 1);
    ASSERT_EQ(open_tdx(), 1);
    ASSERT_EQ(build_help_ndxfile(2), 1);
    EXPECT_EQ(help_lines, static_cast<int>(c.lines.size()) + 1);
    hlpndx r0;
    ASSERT_EQ(read_line_rec(0, &r0), 1);
    EXPECT_EQ(r0.offset, 43);
    int32_t start = 43 + HELP_HDRLEN;
    for (size_t k = 1; k <= c.lines.size(); ++k) {
        hlpndx r;
        ASSERT_EQ(read_line_rec(static_cast<int>(k), &r), 1) << "line " << k;
        EXPECT_EQ(r.offset, start - HELP_HDRLEN) << "line " << k;
        EXPECT_EQ(r.length, c.lines[k - 1].size()) << "line " << k;
        char buf[100];
        ASSERT_EQ(read_line(buf, sizeof buf, r), 1);
        EXPECT_EQ(std::string(buf), c.lines[k - 1]) << "line " << k;
        start += r.length;
    }
    hlpndx none;
    EXPECT_EQ(read_line_rec(static_cast<int>(c.lines.size()) + 1, &none), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LineIndex,
    ::testing::Values(line_case{"OnlyTheHeadersLineEnd", "\r\n\f", {"\r\n"}},
                      line_case{"TwoLines", "\r\nab\r\n\tc\r\n\f", {"\r\n", "ab\r\n", "\tc\r\n"}},
                      line_case{"LastLineWithoutLineEnd", "\r\nend\f", {"\r\n", "end"}},
                      line_case{"EmptiedByTheEditor", "\f", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpFiles, TheLineIndexIsPrivateAndLeavesNothingBehind) {
    std::filesystem::create_directory(dir_ / "tmp");
    tmp_.set((dir_ / "tmp").string());
    put("demo.hlp", default_msg("0001"));
    ASSERT_EQ(open_help("demo", 1), 1);
    ASSERT_EQ(open_tdx(), 1);
    ASSERT_EQ(build_help_ndxfile(1), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp")) << "its name is gone once it is open";
    struct stat st;
    ASSERT_EQ(fstat(help_tdx, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    drop_tdx();
    close_help();
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
}

// Header fields read from a file are brought within what the pop-up can draw.
struct hdr_case {
    const char* name;
    std::string text;
    hlphdr want;
};

class HeaderDecode : public ::testing::TestWithParam<hdr_case> {};

TEST_P(HeaderDecode, ValuesAreClampedToTheScreen) {
    const hdr_case& c = GetParam();
    hlphdr h = decode_hdr(c.text.data(), static_cast<int>(c.text.size()));
    const hlphdr& w = c.want;
    EXPECT_EQ(h.row, w.row);
    EXPECT_EQ(h.col, w.col);
    EXPECT_EQ(h.width, w.width);
    EXPECT_EQ(h.height, w.height);
    EXPECT_EQ(h.box_style, w.box_style);
    EXPECT_EQ(h.box_colour, w.box_colour);
    EXPECT_EQ(h.text_colour, w.text_colour);
    EXPECT_EQ(h.reserved, w.reserved);
    EXPECT_EQ(h.tab_setting, w.tab_setting);
    EXPECT_EQ(h.number, w.number);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderDecode,
    ::testing::Values(
        hdr_case{"AsWritten", hdr_text(3, 5, 40, 10, 2, 5, 1, 8, "002a"), {3, 5, 40, 10, 2, 5, 1, 0, 8, 42}},
        hdr_case{"TabZeroIsOne", hdr_text(3, 5, 40, 10, 0, 1, 1, 0, "0001"), {3, 5, 40, 10, 0, 1, 1, 0, 1, 1}},
        hdr_case{"BoxStyleAboveSix", hdr_text(3, 5, 40, 10, 9, 1, 1, 4, "0001"), {3, 5, 40, 10, 6, 1, 1, 0, 4, 1}},
        hdr_case{"TooSmall", hdr_text(0, 0, 2, 1, 0, 1, 1, 4, "0001"), {1, 1, 10, 4, 0, 1, 1, 0, 4, 1}},
        hdr_case{"TooLarge", hdr_text(255, 255, 255, 255, 0, 1, 1, 4, "0001"), {24, 80, 80, 23, 0, 1, 1, 0, 4, 1}},
        hdr_case{"Superseded", hdr_text(3, 5, 40, 10, 0, 1, 1, 4, "ffff"), {3, 5, 40, 10, 0, 1, 1, 0, 4, 0xFFFF}},
        hdr_case{"UpperCaseDigits", "0A0B1E0C0F10400000000000000000000000002B", {10, 11, 30, 12, 0, 15, 1, 0, 4, 43}},
        hdr_case{"OtherCharactersAreZero", "0z0b1e0c0110400000000000000000000000000g", {1, 11, 30, 12, 0, 1, 1, 0, 4, 0}},
        hdr_case{"ShortRead", "0a0b1e0c", {10, 11, 30, 12, 0, 0, 0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderEncode, FieldsAreLowerCaseHexRightAligned) {
    hlphdr h{3, 5, 40, 10, 2, 5, 1, 7, 8, 42};
    EXPECT_EQ(encode_hdr(h), "0305280a2517800000000000000000000000002a");
    h.number = HELP_SUPERSEDED;
    EXPECT_EQ(encode_hdr(h).substr(36), "ffff");
}

}  // namespace
}  // namespace korva::test

namespace korva::test {
namespace {

// Damaged text files (the index is rebuilt from them): every one gives a clear result and the
// program goes on; nothing is written to the text file.
struct damaged_case {
    const char* name;
    std::string text;
};

class DamagedText : public HelpTest, public ::testing::WithParamInterface<damaged_case> {};
using HelpFiles = HelpTest;

TEST_P(DamagedText, IsReadWithoutEndingTheProgram) {
    const std::string text = GetParam().text;
    put("demo.hlp", text);
    if (open_help("demo", 1) == 1) {
        for (int n = 0; n <= help_count() + 1 && n < 4; ++n) {
            if (!read_index(n)) continue;
            if (read_hdr(&help_rec) && open_tdx() && build_help_ndxfile(n)) {
                char buf[81];
                for (int k = 1; k < help_lines; ++k) {
                    hlpndx r;
                    if (read_line_rec(k, &r)) read_line(buf, sizeof buf, r);
                }
            }
            drop_tdx();
        }
    }
    close_help();
    EXPECT_EQ(bytes("demo.hlp"), text);
}

// Indexes that do not fit an intact text file (cut off, damaged, or left from before a
// compaction): each is rebuilt from the text before any message is looked up, with one message
// naming it, and the next opening finds it fit.
struct unfit_case {
    const char* name;
    std::string ndx;
};

class UnfitIndex : public HelpTest, public ::testing::WithParamInterface<unfit_case> {
protected:
    // Message 1 was edited once; message 2 follows the current version of 1.
    const std::string v1 = hdr_text(12, 1, 80, 12, 0, 1, 1, 4, "ffff") + "\r\nold\r\n\f";
    const std::string m1 = default_hdr_text("0001") + "\r\nnew\r\n\f";
    const std::string m2 = default_hdr_text("0002") + "\r\ntwo\r\n\f";
};

TEST_P(UnfitIndex, IsRebuiltFromTheTextBeforeAnyLookup) {
    put("demo.hlp", v1 + m1 + m2);
    put("demo.ndx", GetParam().ndx);
    const uint32_t at1 = static_cast<uint32_t>(v1.size()), at2 = static_cast<uint32_t>(v1.size() + m1.size());
    const std::string fit = ndx_rec(0, 0) + ndx_rec(at1, 8) + ndx_rec(at2, 8);
    ASSERT_EQ(open_help("demo", 2), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("demo.ndx"), std::string::npos) << reports[0];
    EXPECT_EQ(help_count(), 2);
    ASSERT_TRUE(read_index(1) && read_hdr(&help_rec));
    EXPECT_EQ(help_hdr.number, 1);
    close_help();
    EXPECT_EQ(bytes("demo.ndx"), fit);
    EXPECT_EQ(bytes("demo.hlp"), v1 + m1 + m2) << "the text file is only read";
    ASSERT_EQ(open_help("demo", 2), 1);
    close_help();
    EXPECT_EQ(reports.size(), 1u) << "a fit index is trusted: the message is given once";
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, UnfitIndex,
    ::testing::Values(
        unfit_case{"Empty", ""},
        unfit_case{"ShortOfRecordZero", std::string("\0\0\0", 3)},
        unfit_case{"NotWholeRecords", ndx_rec(0, 0) + ndx_rec(19, 8) + "x"},
        unfit_case{"RecordPastTheText", ndx_rec(0, 0) + ndx_rec(500, 3) + ndx_rec(62, 8)},
        unfit_case{"RecordAtTheSupersededVersion", ndx_rec(0, 0) + ndx_rec(0, 8) + ndx_rec(96, 8)},
        unfit_case{"RecordAtAnotherNumber", ndx_rec(0, 0) + ndx_rec(96, 8) + ndx_rec(48, 8)},
        unfit_case{"LengthShortOfTheFormFeed", ndx_rec(0, 0) + ndx_rec(48, 5) + ndx_rec(96, 8)},
        unfit_case{"LengthPastTheFormFeed", ndx_rec(0, 0) + ndx_rec(48, 60) + ndx_rec(96, 8)},
        unfit_case{"FewerMessagesThanTheText", ndx_rec(0, 0) + ndx_rec(48, 8)},
        unfit_case{"Random", std::string("\x8f\x13\xd2\x77\x01\xfe\x55\xaa\x00\x42\x99\x31", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpFiles, ARandomTextFileIsRefusedByName) {
    std::string junk;
    for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 7919 + 13) % 251);
    put("demo.hlp", junk);
    EXPECT_EQ(open_help("demo", 1), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("demo.hlp"), std::string::npos) << reports[0];
    EXPECT_EQ(bytes("demo.hlp"), junk);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "demo.ndx")) << "nothing is indexed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedText,
    ::testing::Values(damaged_case{"Empty", ""},
                      damaged_case{"NoHexDigitAtAll", "\r\n\r\nzz\f"},
                      damaged_case{"HeaderOfLetters", std::string(40, 'z') + "\r\n\f"},
                      damaged_case{"ShortHeader", "0c0150"},
                      damaged_case{"NoFormFeed", default_hdr_text("0001") + "\r\ntext without end"},
                      damaged_case{"NumberZero", default_hdr_text("0000") + "\r\n\f"},
                      damaged_case{"HighNumber", default_hdr_text("0fff") + "\r\nx\r\n\f"},
                      damaged_case{"StrayBytesAtTheEnd", default_hdr_text("0001") + "\r\n\f\r\n\x1a"},
                      damaged_case{"NulBytes", std::string(40, '\0') + "\r\n\f"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::test
