// A help edit that compacts, killed at every call that changes a file (tests/support/killpoints.h):
// afterwards F1 finds every message with its last saved text, the edited one old or new, and
// an index that does not fit the text is rebuilt once, with one message.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "help/helpedit.h"
#include "help_fixture.h"
#include "platform/dosfile.h"
#include "support/killpoints.h"

namespace korva::test {
namespace {

// Message 1 of 100 bytes, then message 2: the edit of message 1 supersedes a fifth of the text,
// so it compacts.
const std::string old_text = "\r\n" + std::string(95, 'a') + "\r\n\f";
const std::string new_text = "\r\nNew text\r\n\f";
const std::string two_text = "\r\nSecond\r\n\f";

std::string text_file() { return default_hdr_text("0001") + old_text + default_hdr_text("0002") + two_text; }
std::string index_file() {
    return ndx_rec(0, 0) + ndx_rec(0, static_cast<uint16_t>(old_text.size())) +
           ndx_rec(static_cast<uint32_t>(HELP_HDRLEN + old_text.size()), static_cast<uint16_t>(two_text.size()));
}

// The run that is killed: the stored edit of message 1, as the pop-up's Edit text makes it once
// the editor has ended. Only when the parent test starts this binary for it.
TEST(HelpKillDriver, StoresTheEditedMessage) {
    if (!std::getenv("KORVA_KILL_RUN")) GTEST_SKIP() << "run by HelpKilled";
    start_memscreen();
    init_screen("Test");
    error_fn = [](const char*) {};
    ASSERT_EQ(open_help("demo", 1), 1);
    help_msg = 1;
    ASSERT_TRUE(read_index(1));
    kill_mark(KILL_BEGIN);
    const int stored = filetohelp("edited");
    kill_mark(KILL_END);
    close_help();
    ASSERT_EQ(stored, 1);
}

// The text F1 shows of message n: the bytes after its header up to and including the form feed.
std::string shown(int n) {
    if (!read_index(n) || !read_hdr(&help_rec)) return "<none>";
    std::string out(help_rec.length, '\0');
    if (dos_fseek(help_fp, help_rec.offset + HELP_HDRLEN, DOS_SEEK_SET) != 0) return "<seek>";
    out.resize(dos_fread(out.data(), out.size(), help_fp));
    return out;
}

using HelpKilled = HelpTest;

TEST_F(HelpKilled, AtEveryFileCallF1ShowsTheLastSavedText) {
    if (!have_strace()) GTEST_SKIP() << "strace is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> argv = {self, "--gtest_filter=HelpKillDriver.StoresTheEditedMessage"};
    const std::filesystem::path run = dir_ / "run";
    const std::vector<std::string> env = {"KORVA_KILL_RUN=1", "HOME=" + run.string(), "ASAN_OPTIONS=detect_leaks=0"};
    auto fresh = [&] {
        std::filesystem::remove_all(run);
        std::filesystem::create_directory(run);
        write_bytes(run / "demo.hlp", text_file());
        write_bytes(run / "demo.ndx", index_file());
        write_bytes(run / "edited", "\nNew text\n");
    };

    fresh();
    const std::vector<kill_point> points = kill_points(run.string(), argv, env, (dir_ / "trace").string());
    RecordProperty("kill_points", static_cast<int>(points.size()));
    ASSERT_GT(points.size(), 10u) << "the edit's calls were seen";
    int renames = 0;
    for (const kill_point& p : points) renames += p.call.rfind("rename", 0) == 0;
    EXPECT_EQ(renames, 2) << "the compaction puts two files in place";

    int rebuilt = 0;
    std::vector<std::string> texts;
    for (size_t i = 0; i <= points.size(); ++i) {
        const bool last = i == points.size();
        SCOPED_TRACE(last ? std::string("the whole run") : "killed at " + points[i].line);
        fresh();
        const int status = last ? run_in(run.string(), argv, env, {}) : run_killed_at(run.string(), argv, env, points[i]);
        if (last)
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        else
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        cwd_.enter(run);
        reports.clear();
        ASSERT_EQ(open_help("demo", 1), 1) << (reports.empty() ? "" : reports[0]);
        const std::string one = shown(1), two = shown(2);
        close_help();
        EXPECT_TRUE(one == old_text || one == new_text) << one;
        EXPECT_EQ(two, two_text);
        EXPECT_LE(reports.size(), 1u);
        rebuilt += !reports.empty();
        texts.push_back(one);
        // Once rebuilt, the index fits: the next F1 says nothing.
        reports.clear();
        ASSERT_EQ(open_help("demo", 1), 1);
        EXPECT_EQ(shown(1), one);
        close_help();
        EXPECT_TRUE(reports.empty()) << reports[0];
        cwd_.enter(dir_.path());
    }
    EXPECT_EQ(texts.front(), old_text);
    EXPECT_EQ(texts.back(), new_text);
    EXPECT_GE(rebuilt, 1) << "the kill between the two renames leaves an index that does not fit";
}

}  // namespace
}  // namespace korva::test
