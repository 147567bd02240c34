// The terminal backend seen from outside: a program on a pseudo-terminal draws, reads keys and a
// click, and leaves the terminal as it found it however it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "harness.h"

namespace korva::e2e {
namespace {

// The terminal is given back: modes as before, mouse reporting off, alternate screen left.
void expect_given_back(const session& s) {
    const termios now = s.modes(), before = s.modes_before();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), before.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), before.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(now.c_oflag & OPOST, before.c_oflag & OPOST);
    EXPECT_FALSE(s.alt_screen());
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_TRUE(s.cursor_visible());
    const std::string& t = s.transcript();
    EXPECT_GT(t.rfind("\x1b[?1006l"), t.rfind("\x1b[?1006h"));
}

TEST(Terminal, DrawsCp437BoxAndColours) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY")) << s.screen_text();
    EXPECT_TRUE(s.alt_screen());
    EXPECT_EQ(s.mouse_mode(), 2);  // button-event tracking
    EXPECT_FALSE(s.cursor_visible());
    EXPECT_EQ(s.row_text(2).substr(0, 12), "┌──┐");
    EXPECT_EQ(s.row_text(3).substr(0, 12), "│☺☻│");
    EXPECT_EQ(s.row_text(4).substr(0, 12), "└──┘");
    EXPECT_EQ(s.row_text(6).substr(0, 6), "é½ß");
    const screen_cell title = s.cell(0, 0), box = s.cell(2, 0), blink = s.cell(6, 0);
    EXPECT_EQ(title.fg, 15);  // PC bright white on blue
    EXPECT_EQ(title.bg, 4);
    EXPECT_EQ(box.fg, 11);    // PC yellow (bright brown) on red
    EXPECT_EQ(box.bg, 1);
    EXPECT_EQ(blink.fg, 11);  // the blink bit gives a bright background
    EXPECT_EQ(blink.bg, 12);
    EXPECT_EQ(s.cell(1, 0).bg, 0);  // blank cells in attribute 07h
    EXPECT_EQ(s.cell(1, 0).fg, 7);
}

TEST(Terminal, KeysArriveAsBiosPairs) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {keys::up, "KEY 4800"},       {keys::f(12), "KEY 8600"}, {keys::alt('x'), "KEY 2D00"},
        {keys::backspace, "KEY 0E08"}, {"\xc3\xa9", "KEY 0082"}, {keys::esc, "KEY 011B"},
    };
    for (const auto& c : cases) {
        s.send(c.bytes);
        ASSERT_TRUE(s.wait_text(c.shown)) << c.shown << "\n" << s.screen_text();
    }
    s.send("\x1b[1;5");  // a sequence split across two writes is one key
    s.pause(5);
    s.send("D");
    EXPECT_TRUE(s.wait_text("KEY 7300")) << s.screen_text();
}

// Idle is the program waiting for the next key, not any sleep: a program asleep in the middle
// of its work is waited for, and what it shows after the work is there once idle returns.
TEST(Terminal, IdleWaitsForTheProgramToWaitForInput) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    s.send("w");
    ASSERT_TRUE(s.idle());
    EXPECT_NE(s.screen_text().find("WORK DONE"), std::string::npos) << s.screen_text();
    EXPECT_NE(s.screen_text().find("KEY 1177"), std::string::npos) << s.screen_text();
}

TEST(Terminal, QuickClickIsSeen) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    s.send("m");
    ASSERT_TRUE(s.wait_text("CLICK?"));
    s.click(6, 11);
    EXPECT_TRUE(s.wait_text("CLICK 5 10 x1")) << s.screen_text();
}

TEST(Terminal, NormalExitGivesTheTerminalBack) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    s.send("q");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_given_back(s);
}

TEST(Terminal, SigtermGivesTheTerminalBack) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    kill(s.pid(), SIGTERM);
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    expect_given_back(s);
}

TEST(Terminal, CrashGivesTheTerminalBack) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    s.send("s");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << s.transcript();
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    expect_given_back(s);
}

TEST(Terminal, TooSmallIsRefusedBeforeTouchingIt) {
    for (const auto& size : {std::pair{23, 80}, std::pair{24, 79}}) {
        session s({KORVA_PROBE}, size.first, size.second);
        const int status = s.wait_exit();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(s.transcript().find("it must be at least 80 by 24"), std::string::npos) << s.transcript();
        EXPECT_EQ(s.transcript().find("\x1b["), std::string::npos);
        EXPECT_EQ(s.modes().c_lflag, s.modes_before().c_lflag);
    }
}

TEST(Terminal, LargerTerminalShowsTheSameScreen) {
    session s({KORVA_PROBE}, 40, 132);
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    EXPECT_EQ(s.row_text(2).substr(0, 12), "┌──┐");
    s.send("q");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

TEST(Terminal, MonochromeWhenNoColorIsSet) {
    session s({KORVA_PROBE}, 24, 80, {"NO_COLOR=1"});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    EXPECT_EQ(s.cell(0, 0).fg, -1);  // no colour is ever sent
    EXPECT_EQ(s.cell(0, 0).bg, -1);
    EXPECT_TRUE(s.cell(0, 0).bold);
    const std::string& t = s.transcript();
    for (size_t at = t.find("\x1b["); at != std::string::npos; at = t.find("\x1b[", at + 1)) {
        const size_t end = t.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || t[end] != 'm') continue;
        // only 0 (plain), 1 (bold), 4 (underline) and 7 (reverse)
        EXPECT_EQ(t.substr(at + 2, end - at - 2).find_first_not_of("0147;"), std::string::npos)
            << t.substr(at + 1, end - at);
    }
}

TEST(Terminal, ChainKeepsTheScreenWithoutAClear) {
    session s({KORVA_PROBE});
    ASSERT_TRUE(s.wait_text("PROBE READY"));
    s.send("h");
    ASSERT_TRUE(s.wait_text("SECOND")) << s.screen_text();
    EXPECT_TRUE(s.alt_screen());
    EXPECT_NE(s.screen_text().find("PROBE READY"), std::string::npos);
    EXPECT_EQ(s.row_text(2).substr(0, 12), "┌──┐");
    const std::string t = s.transcript();
    EXPECT_EQ(t.find("\x1b[2J", t.find("KEY 2368")), std::string::npos);  // nothing cleared after 'h'
    s.send("q");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

// scripts/guard, which scripts/run starts the programs through: a chain of programs killed with
// SIGKILL (which no program can answer) still leaves the terminal as it was found.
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
    expect_given_back(s);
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
