// scripts/guard, which scripts/run starts the programs through: a chain of programs killed with
// SIGKILL (which no program can answer) still leaves the terminal as it was found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "harness.h"

namespace korva::e2e {
namespace {

// The first child of a process, from /proc.
pid_t child_of(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = -1;
    in >> child;
    return child;
}

TEST(Guard, AChainKilledWithSigkillLeavesTheTerminalGivenBack) {
    session s({KORVA_SOURCE_DIR "/scripts/guard", KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY")) << s.screen_text();
    ASSERT_TRUE(s.alt_screen());
    const pid_t probe = child_of(s.pid());
    ASSERT_GT(probe, 0);
    kill(probe, SIGKILL);
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGKILL);
    const termios now = s.modes(), before = s.modes_before();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), before.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), before.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(now.c_oflag & OPOST, before.c_oflag & OPOST);
    EXPECT_FALSE(s.alt_screen());
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_TRUE(s.cursor_visible());
}

TEST(Guard, ANormalEndPassesTheStatusAndWritesNothingMore) {
    session s({KORVA_SOURCE_DIR "/scripts/guard", KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY")) << s.screen_text();
    s.send("q");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(s.transcript().find("korva: the programs ended"), std::string::npos);
}

}  // namespace
}  // namespace korva::e2e
