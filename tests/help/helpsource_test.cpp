// Help sources as shipped in data/help, and the help files the build writes from them.
#include <map>
#include <string>

#include "help/helpsource.h"
#include "help_fixture.h"

namespace korva::test {
namespace {

struct bad_source {
    const char* name;
    const char* text;
    const char* error;
};

class HelpSourceErrors : public ::testing::TestWithParam<bad_source> {};

TEST_P(HelpSourceErrors, NameTheLine) {
    std::map<int, help_source_msg> msgs;
    std::string error;
    EXPECT_FALSE(parse_help_source(GetParam().text, &msgs, &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, HelpSourceErrors,
    ::testing::Values(bad_source{"NoNumber", "# c\n@ Open\ntext\n", "line 2: bad message number"},
                      bad_source{"Zero", "@0\ntext\n", "line 1: bad message number"},
                      bad_source{"NotANumber", "@4x\n", "line 1: bad message number"},
                      bad_source{"Twice", "@4 a\nx\n@4 b\n", "line 3: message 4 given twice"},
                      bad_source{"TextFirst", "text\n@4\n", "line 1: text before the first message"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpSource, MessagesRunToTheNextNumberWithoutTrailingBlankLines) {
    std::map<int, help_source_msg> msgs;
    std::string error;
    ASSERT_TRUE(parse_help_source("# comment\n\n@3 Save\nline one\r\n\n  line ^two^\n\n\n@1\nfirst\n", &msgs, &error));
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[3].lines, (std::vector<std::string>{"line one", "", "  line ^two^"}));
    EXPECT_EQ(msgs[1].lines, (std::vector<std::string>{"first"}));
}

using HelpSet = HelpTest;

TEST_F(HelpSet, TheFilesHoldEveryNumberUpToTheLastByteForByte) {
    std::map<int, help_source_msg> msgs;
    std::string error;
    ASSERT_TRUE(parse_help_source("@2 Two\nab\n\ncd\n", &msgs, &error));
    ASSERT_EQ(write_help_set("demo", msgs), 1);
    // Message 1 has no source: the default. Message 2: 3 text lines, so 8 rows (the header's
    // line end, the text, one row for the end mark, the frame), 30 wide (the least), centred.
    const std::string m1 = default_hdr_text("0001") + "\r\n\f";
    const std::string t2 = "\r\n ab\r\n\r\n cd\r\n\f";
    EXPECT_EQ(bytes("demo.hlp"), m1 + hdr_text(8, 26, 30, 8, 0, 5, 1, 4, "0002") + t2);
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, 3) + ndx_rec(43, static_cast<uint16_t>(t2.size())));
    EXPECT_GE(std::filesystem::last_write_time(dir_ / "demo.ndx"), std::filesystem::last_write_time(dir_ / "demo.hlp"))
        << "the index is never older, so the programs do not rebuild it";
}

}  // namespace
}  // namespace korva::test
