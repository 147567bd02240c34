// End-to-end harness: runs a program on a pseudo-terminal in a fresh project folder, feeds its
// output to a terminal emulator (libvterm) and lets a test type keys, click, read the screen
// (text and colours), and check the terminal's modes and the exit status afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/tempdir.h"

struct VTerm;
struct VTermScreen;

namespace korva::e2e {

// Keys as xterm sends them.
namespace keys {
inline const std::string enter = "\r", esc = "\x1b", tab = "\t", backspace = "\x7f";
inline const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D";
inline const std::string home = "\x1b[H", end = "\x1b[F", pgup = "\x1b[5~", pgdn = "\x1b[6~";
inline const std::string ins = "\x1b[2~", del = "\x1b[3~", shift_tab = "\x1b[Z";
std::string f(int n);           // F1-F12
std::string alt(char c);        // Esc + key
}  // namespace keys

struct screen_cell {
    std::string text;            // UTF-8, a blank for an empty cell
    int fg = -1, bg = -1;        // palette index 0-15, -1 for the terminal's default colour
    bool bold = false, underline = false, reverse = false;
};

class session {
public:
    // Starts argv[0] (found along PATH, whose first entry is the build's program folder) in a
    // new temporary folder that is also HOME. extra_env: "NAME=value" entries added or replaced.
    explicit session(std::vector<std::string> argv, int rows = 24, int cols = 80,
                     std::vector<std::string> extra_env = {});
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    const std::string& folder() const { return dir_; }
    pid_t pid() const { return pid_; }

    void send(const std::string& bytes);
    // A click as xterm reports it with SGR coordinates: press and release (1-based cell).
    void click(int row, int col, int button = 0);
    void press(int row, int col, int button = 0);
    void release(int row, int col, int button = 0);

    // Reads output until text shows anywhere on the screen; false at the deadline.
    bool wait_text(const std::string& text, int timeout_ms = 5000);
    // Reads output until text shows nowhere on the screen (a closed window); false at the deadline.
    bool wait_gone(const std::string& text, int timeout_ms = 5000);
    // Reads output for a while, then until the program is idle. A fixed wait: prefer idle(),
    // wait_text() or wait_until(), which wait for the program and not the clock.
    void settle(int ms = 100);
    // Reads output for exactly this long, whatever the program does (for timing tests).
    void pause(int ms);
    // Waits until the program has read every key sent and is blocked waiting for more, with
    // its output read (at most timeout_ms; false at the deadline): what it does with the keys
    // is then done, however slow the machine. A program that has ended counts as idle.
    bool idle(int timeout_ms = 5000);
    // Reads output until done() holds (checked between reads); false at the deadline.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);
    // Reads output until a file shows in the session's folder (a path relative to it).
    bool wait_file(const std::string& rel, int timeout_ms = 5000);

    std::string row_text(int row);          // 0-based row, every column
    std::string screen_text();              // every row, '\n' after each
    screen_cell cell(int row, int col);     // 0-based

    // Waits for the program's end: the wait status (as waitpid), or -1 at the deadline.
    int wait_exit(int timeout_ms = 5000);

    // The pseudo-terminal's modes now, and as they were before the program started.
    termios modes() const;
    const termios& modes_before() const { return before_; }
    // What the terminal emulator was left in.
    bool alt_screen() const { return altscreen_; }
    int mouse_mode() const { return mouse_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Everything the program wrote, byte for byte.
    const std::string& transcript() const { return out_; }

private:
    void pump(int timeout_ms);
    void drain();  // reads what output is there already, without waiting
    static int on_termprop(int prop, void* val, void* user);

    test::temp_dir tmp_{"e2e"};
    std::string dir_ = tmp_.str();
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
    int rows_, cols_;
    termios before_{};
    VTerm* vt_ = nullptr;
    VTermScreen* vs_ = nullptr;
    std::string out_;
    bool altscreen_ = false;
    int mouse_ = 0;
    bool cursor_visible_ = true;
};

// A folder with a `korva` that writes its arguments, one a line, into args.txt there: put first
// on PATH, it stands in for the launcher that the programs start when they end.
class launcher_stub {
public:
    launcher_stub();
    ~launcher_stub();
    launcher_stub(const launcher_stub&) = delete;
    launcher_stub& operator=(const launcher_stub&) = delete;
    const std::string& dir() const { return dir_; }
    std::string path_entry() const;  // "PATH=" this folder, the build's programs, then PATH
    std::string args() const;        // what the stand-in was given, or "" before it ran

private:
    test::temp_dir tmp_{"stub"};
    std::string dir_ = tmp_.str();
};

// Sends keys and waits for a text that they bring up.
inline void step(session& s, const std::string& keys, const std::string& shows) {
    s.send(keys);
    ASSERT_TRUE(s.wait_text(shows)) << "after " << keys << ":\n" << s.screen_text();
}

// Esc alone is told from the start of a key sequence by a short wait: idle() waits it out.
inline void esc(session& s) {
    s.send(keys::esc);
    EXPECT_TRUE(s.idle()) << s.screen_text();
}

// fieldsmith started in the session's project folder, its records directory made first.
inline std::vector<std::string> fieldsmith_in_project() {
    return {"/bin/sh", "-c", "mkdir -p records && exec fieldsmith"};
}

// fieldsmith's New from the File pull-down that start-up shows: the element file `name` created
// and loaded, the program waiting for keys.
inline void new_element_file(session& s, const std::string& name) {
    step(s, "N", "Element File Name :");
    step(s, name + keys::enter, "create it ?");
    step(s, "Y", name + ".elt");
    ASSERT_TRUE(s.idle());
}

}  // namespace korva::e2e
