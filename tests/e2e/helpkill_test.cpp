// A help edit killed while it compacts, in a real terminal: fieldsmith runs under strace, which
// kills it (SIGKILL) at one of the two renames that put the compacted help files in place; the
// next fieldsmith's F1 shows the message's last saved text, and an index left from before the
// compaction is rebuilt from the text with one message. The same edit past a size limit keeps
// the old text with one message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "support/tempdir.h"

namespace korva::e2e {
namespace {

// A help message header on the 24 x 80 screen (row 12, 80 wide, 12 high) with its number.
std::string header(unsigned number) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "0c01500c0110400000000000000000000000%04x", number);
    return buf;
}
std::string rec(uint32_t offset, uint16_t length) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(offset >> (8 * i) & 0xFF);
    return s + static_cast<char>(length & 0xFF) + static_cast<char>(length >> 8);
}

constexpr unsigned OPEN_HELP = 41;  // the message of File > Open

// fieldsmith's help files in a folder of their own, first on PATH: messages 1-40 empty, 41 long
// enough that replacing it supersedes a fifth of the text (so the edit compacts), and an
// editor that writes the new text.
struct help_folder {
    test::temp_dir dir{"helpkill"};
    std::string old_line = "Open reads an element file from the records folder.";
    std::string new_line = "Edited: this text was saved by the editor.";
    help_folder() {
        // The text ends 20 bytes short of a whole 512-byte block, for the size-limit test.
        auto build = [&](size_t extra, std::string& text, std::string& index) {
            text.clear();
            index = rec(0, 0);
            for (unsigned n = 1; n <= OPEN_HELP; ++n) {
                std::string body = "\r\n\f";
                if (n == OPEN_HELP) {
                    body = "\r\n" + old_line + "\r\n";
                    for (int i = 0; i < 30; ++i) body += "Filler line " + std::to_string(i) + " of the open help.\r\n";
                    body += std::string(extra, '.') + "\r\n\f";
                }
                index += rec(static_cast<uint32_t>(text.size()), static_cast<uint16_t>(body.size()));
                text += header(n) + body;
            }
        };
        std::string text, index;
        build(0, text, index);
        build((512 - (text.size() + 20) % 512) % 512, text, index);
        put("fieldsmith.hlp", text);
        put("fieldsmith.ndx", index);
        put("kved", "#!/bin/sh\nprintf '\\n" + new_line + "\\n' > \"$1\"\n");
        chmod((dir / "kved").c_str(), 0755);
    }
    void put(const char* name, const std::string& bytes) const { std::ofstream(dir / name, std::ios::binary) << bytes; }
    std::string path_entry() const {
        const char* path = getenv("PATH");
        return "PATH=" + dir.str() + ":" + KORVA_BIN_DIR + ":" + (path ? path : "/usr/bin:/bin");
    }
};

struct kill_case {
    const char* name;
    int rename;           // the rename the run is killed at (1: the text's, 2: the index's)
    bool shows_new;       // the text F1 shows afterwards
    bool rebuilt;         // the index does not fit the text and is built again
};

class KilledHelpEdit : public ::testing::TestWithParam<kill_case> {};

TEST_P(KilledHelpEdit, F1ShowsTheLastSavedTextAfterwards) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const kill_case& c = GetParam();
    help_folder help;
    {
        const std::string inject = "inject=rename:signal=SIGKILL:when=" + std::to_string(c.rename);
        session s({"/bin/sh", "-c",
                   "mkdir -p records && exec strace -qq -o /dev/null -e trace=rename -e " + inject + " fieldsmith"},
                  24, 80, {help.path_entry()});
        step(s, "", "Open ...");
        step(s, keys::f(1), help.old_line);
        step(s, keys::f(2), "Edit text");
        step(s, keys::enter, "Editor Selection");
        s.send("kved" + keys::enter);
        const int status = s.wait_exit(10000);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status << "\n" << s.screen_text();
    }
    session s(fieldsmith_in_project(), 24, 80, {help.path_entry()});
    step(s, "", "Open ...");
    s.send(keys::f(1));
    if (c.rebuilt) {
        ASSERT_TRUE(s.wait_text("did not fit its text file")) << s.screen_text();
        EXPECT_TRUE(s.wait_text("fieldsmith.ndx"));
        s.send(keys::enter);
    }
    const std::string& want = c.shows_new ? help.new_line : help.old_line;
    ASSERT_TRUE(s.wait_text(want)) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("help does not exist"), std::string::npos);
    esc(s);
    ASSERT_TRUE(s.wait_gone(want));
    // Once rebuilt the index fits: the next F1 shows the text straight away.
    s.send(keys::f(1));
    ASSERT_TRUE(s.wait_text(want)) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("did not fit"), std::string::npos);
    esc(s);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, KilledHelpEdit,
    ::testing::Values(kill_case{"BeforeTheCompactedTextIsInPlace", 1, true, false},
                      kill_case{"BetweenTheTextAndItsIndex", 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same edit past a file-size limit (ulimit -f, as a full disk): the new version cannot be
// appended, one message names the help file and the reason (no critical-error box), the pop-up goes on with the old
// text, and the next F1 shows it too, without a message.
TEST(HelpEditLimit, PastTheSizeLimitTheOldTextStaysWithOneMessage) {
    help_folder help;
    const auto size = std::filesystem::file_size(help.dir / "fieldsmith.hlp");
    // A limit in 512-byte blocks just above the text file: the edit's new version does not fit.
    const std::string blocks = std::to_string((size + 511) / 512);
    ASSERT_EQ((size + 511) / 512 * 512 - size, 20u) << "the new version must cross the limit";
    session s({"/bin/sh", "-c", "mkdir -p records && ulimit -f " + blocks + " && exec fieldsmith"}, 24, 80,
              {help.path_entry()});
    step(s, "", "Open ...");
    step(s, keys::f(1), help.old_line);
    step(s, keys::f(2), "Edit text");
    step(s, keys::enter, "Editor Selection");
    s.send("kved" + keys::enter);
    // A size limit is no device fault: no critical-error question, the edit's own message only.
    EXPECT_TRUE(s.wait_text("fieldsmith.hlp was not changed:")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Write Fault"), std::string::npos) << s.screen_text();
    EXPECT_TRUE(s.wait_text("the file is larger than the system allows")) << s.screen_text();
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text(help.old_line)) << s.screen_text();
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.screen_text().find("failed"), std::string::npos) << "one message\n" << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_gone(help.old_line));
    s.send(keys::f(1));
    ASSERT_TRUE(s.wait_text(help.old_line)) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("did not fit"), std::string::npos);
    esc(s);
}

}  // namespace
}  // namespace korva::e2e
