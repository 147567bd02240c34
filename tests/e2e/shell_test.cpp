// The terminal handed over and taken back: sheLl runs the command interpreter on a terminal in
// its normal modes with the program's screen put away, and the screen comes back whole
// afterwards; a change of the window's size repaints the screen and the program goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/tempdir.h"

namespace korva::e2e {
namespace {

// A folder holding a command interpreter: a script that says how the terminal looks to it,
// prints a line and waits for one line of input before it exits.
class interpreter {
public:
    interpreter() : tmp_("shell"), dir_(tmp_.str()) {
        path_ = dir_ + "/shell";
        std::ofstream(path_) << "#!/bin/sh\n"
                             << "stty -a > " << dir_ << "/stty.txt\n"
                             << "echo SHELL-RAN-HERE\n"
                             << "read line\n"
                             << "echo \"$line\" > " << dir_ << "/line.txt\n";
        chmod(path_.c_str(), 0755);
    }
    const std::string& path() const { return path_; }
    std::string read(const char* name) const { return test::read_bytes(dir_ + "/" + name); }

private:
    test::temp_dir tmp_;
    std::string dir_, path_;
};

TEST(Shell, RunsOnANormalTerminalAndTheScreenComesBackWhole) {
    interpreter sh;
    session s(fieldsmith_in_project(), 24, 80, {"COMSPEC=" + sh.path()});
    ASSERT_TRUE(s.wait_text("sheLl")) << s.screen_text();
    s.idle();
    const std::string before = s.screen_text();
    ASSERT_TRUE(s.alt_screen());

    s.send("L");
    ASSERT_TRUE(s.wait_text("SHELL-RAN-HERE")) << s.screen_text();
    // The program's screen is put away, the mouse is not reported, the cursor shows, and the
    // interpreter reads lines with echo.
    EXPECT_FALSE(s.alt_screen());
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_TRUE(s.cursor_visible());
    const termios t = s.modes();
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_lflag & ISIG);
    EXPECT_TRUE(t.c_oflag & OPOST);
    const std::string stty = sh.read("stty.txt");
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo"), std::string::npos) << stty;
    EXPECT_EQ(s.screen_text().find("Element Definition File:"), std::string::npos);

    s.send("typed line\r");  // a cooked terminal: CR becomes the line's end
    ASSERT_TRUE(s.wait_text("Element Definition File:")) << s.screen_text();
    s.idle();
    EXPECT_EQ(sh.read("line.txt"), "typed line\n");
    EXPECT_TRUE(s.alt_screen());
    EXPECT_NE(s.mouse_mode(), 0);
    EXPECT_EQ(s.screen_text(), before);

    // Keys work again: the program is back in its own modes.
    EXPECT_FALSE(s.modes().c_lflag & ICANON);
    s.send("X");
    EXPECT_TRUE(s.wait_text("Exit Element Definition ?")) << s.screen_text();
}

TEST(Shell, AWindowSizeChangeRepaintsTheScreen) {
    session s(fieldsmith_in_project(), 24, 80);
    ASSERT_TRUE(s.wait_text("sheLl")) << s.screen_text();
    s.idle();
    const std::string before = s.screen_text();
    const size_t sent = s.transcript().size();

    // The pseudo-terminal is reached through the program's standard input; setting its size
    // sends the program SIGWINCH. The emulator keeps 80 x 24, which the program fills anyway.
    const std::string tty = "/proc/" + std::to_string(s.pid()) + "/fd/0";
    const int fd = open(tty.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << tty;
    for (const auto& [rows, cols] : {std::pair{30, 100}, std::pair{24, 80}}) {
        winsize ws{};
        ws.ws_row = uint16_t(rows);
        ws.ws_col = uint16_t(cols);
        ASSERT_EQ(ioctl(fd, TIOCSWINSZ, &ws), 0);
        s.idle();
        ASSERT_EQ(s.wait_exit(0), -1) << "the program ended on a size change:\n" << s.screen_text();
    }
    close(fd);

    // The whole screen was cleared and drawn again.
    const std::string repaint = s.transcript().substr(sent);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(repaint.find("Element Definition File:"), std::string::npos);
    EXPECT_EQ(s.screen_text(), before);

    s.send("X");
    EXPECT_TRUE(s.wait_text("Exit Element Definition ?")) << s.screen_text();
}

}  // namespace
}  // namespace korva::e2e
