// The end-to-end harness over a pseudo-terminal and libvterm.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts a program on the slave end of a pseudo-terminal and plays the terminal at the master end.
// Input goes out through send(); output comes back through pump(), which adds the bytes to out_
// and feeds them to libvterm, whose screen and property callbacks give the tests their view.
// Nothing reads in the background, so the wait loops keep calling pump() between checks; otherwise
// the screen would stand still and a program could block on a full terminal buffer. The parent
// keeps slave_ open too, so that unread input can be counted and the modes read after the program
// has ended.
extern char** environ;

namespace korva::e2e {

namespace keys {
// Outside 1-12 the result is empty, and send() then writes nothing. f(5) takes seq[4], "\x1b[15~".
std::string f(int n) {
    static const char* const seq[12] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
                                        "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
    return n >= 1 && n <= 12 ? seq[n - 1] : "";
}
std::string alt(char c) { return std::string("\x1b") + c; }
}  // namespace keys

namespace {

using clock_type = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit. The cast drops fractions, so
// less than a millisecond left already counts as the deadline.
int ms_left(clock_type::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    return left < 0 ? 0 : int(left);
}

// The shifts bind tighter than the |. U+2518 takes the three-byte branch: 0xE0 | 0x2 is 0xE2, then
// 0x94 and 0x98.
void append_utf8(std::string& s, uint32_t u) {
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | u >> 6);
        s += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += char(0xE0 | u >> 12);
        s += char(0x80 | (u >> 6 & 0x3F));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xF0 | u >> 18);
        s += char(0x80 | (u >> 12 & 0x3F));
        s += char(0x80 | (u >> 6 & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
}

int colour_index(const VTermColor& c, bool fg) {
    // Asked first because a default colour in libvterm still carries an indexed or RGB type, and
    // would otherwise come out as a palette index or -2.
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return -2;  // a direct colour, which KORVA never sends
}

}  // namespace

// Runs inside libvterm while it handles the bytes that pump() passes on, so the three fields are
// as recent as the last pump. Returning 1 tells libvterm that the property was handled.
int session::on_termprop(int prop, void* val, void* user) {
    auto* s = static_cast<session*>(user);
    auto* v = static_cast<VTermValue*>(val);
    switch (prop) {
    case VTERM_PROP_ALTSCREEN: s->altscreen_ = v->boolean; break;
    case VTERM_PROP_MOUSE: s->mouse_ = v->number; break;
    case VTERM_PROP_CURSORVISIBLE: s->cursor_visible_ = v->boolean; break;
    default: break;
    }
    return 1;
}

session::session(std::vector<std::string> argv, int rows, int cols, std::vector<std::string> extra_env)
    : rows_(rows), cols_(cols) {
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    // The program gets the terminal as descriptors 0, 1 and 2 alone: dup2 does not copy the
    // close-on-exec flag, so those copies survive the exec and the two originals do not.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &before_);

    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vs_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer and not a copy. All sessions share the table; the
    // user pointer, this, tells them apart.
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks cb{};
        cb.settermprop = [](VTermProp p, VTermValue* v, void* u) { return on_termprop(int(p), v, u); };
        return cb;
    }();
    vterm_screen_set_callbacks(vs_, &callbacks, this);
    // Without an alternate buffer libvterm refuses the switch to it, and alt_screen() would stay
    // false.
    vterm_screen_enable_altscreen(vs_, 1);
    vterm_screen_reset(vs_, 1);

    // The environment: this one, with HOME the folder and the build's programs first on PATH.
    std::vector<std::string> env;
    const char* path = getenv("PATH");
    extra_env.insert(extra_env.begin(), {"HOME=" + dir_, "TERM=xterm-256color",
                                         std::string("PATH=") + KORVA_BIN_DIR + ":" + (path ? path : "/usr/bin:/bin")});
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // These names are not inherited, though extra_env can still set them. An inherited COLUMNS
        // or LINES could contradict the rows and cols given to the pseudo-terminal.
        bool replaced = name == "NO_COLOR" || name == "KORVA_SCREEN" || name == "COLUMNS" || name == "LINES";
        for (const auto& x : extra_env) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    // A test's own entry wins over the defaults above: keep the last entry of each name.
    for (size_t i = 0; i < extra_env.size(); ++i) {
        const std::string name = extra_env[i].substr(0, extra_env[i].find('='));
        bool later = false;
        // With the default PATH at index 2 and a test's PATH at index 3, index 2 finds a later
        // entry of its name and is left out; index 3 is kept.
        for (size_t j = i + 1; j < extra_env.size() && !later; ++j)
            later = extra_env[j].substr(0, extra_env[j].find('=')) == name;
        if (!later) env.push_back(extra_env[i]);
    }

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A new session has no controlling terminal yet, which TIOCSCTTY needs before it can make
        // the slave the controlling one.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        if (chdir(dir_.c_str()) != 0) _exit(126);
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // execvpe searches the PATH of the calling process, not the one in envp, so the new value
        // has to be set here too. The 5 skips "PATH=".
        for (const auto& e : env)
            if (e.rfind("PATH=", 0) == 0) setenv("PATH", e.c_str() + 5, 1);
        execvpe(args[0], args.data(), envp.data());
        // Reached when the exec fails. _exit leaves the stdio buffers and exit handlers copied
        // from the test process alone.
        _exit(127);
    }
}

session::~session() {
    // Once wait_exit() has reaped the child, its pid may belong to another process and must not be
    // signalled. A program that idle() found ended is not reaped yet, so it is collected here.
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (vt_) vterm_free(vt_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// The timeout limits the wait for the first bytes. After that it reads on while more is ready,
// asking poll before each read because the master is a blocking descriptor.
void session::pump(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        out_.append(buf, size_t(n));
        vterm_input_write(vt_, buf, size_t(n));
        if (poll(&p, 1, 0) <= 0) return;
    }
}

void session::send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return;
        at += size_t(n);
    }
    // A lone Esc is told from the start of a sequence by a short pause: give it one, as a person
    // does, so that the next key sent is not read together with it as an Alt key.
    if (!bytes.empty() && bytes.back() == '\x1b') {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
        // pump() returns early when output arrives, hence the loop. The + 1 makes up for the
        // truncated count: with 0.4 ms left it waits 1 ms instead of spinning on a zero timeout.
        for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
            pump(int(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1);
    }
}

// The report puts the column before the row: press(20, 60) sends "\x1b[<0;60;20M". A release
// differs in its final letter, m.
void session::press(int row, int col, int button) {
    send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "M");
}

void session::release(int row, int col, int button) {
    send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "m");
}

void session::click(int row, int col, int button) {
    press(row, col, button);
    release(row, col, button);
}

// Looks before it waits, so text already on the screen succeeds at once. Rows are joined with
// '\n', so a text that wraps onto the next row is not found.
bool session::wait_text(const std::string& text, int timeout_ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (screen_text().find(text) != std::string::npos) return true;
        if (ms_left(deadline) == 0) return false;
        pump(std::min(ms_left(deadline), 50));
    }
}

// Also true at once when the text has not shown yet: wait for it to appear first.
bool session::wait_gone(const std::string& text, int timeout_ms) {
    return wait_until([&] { return screen_text().find(text) == std::string::npos; }, timeout_ms);
}

void session::pause(int ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
    while (ms_left(deadline) > 0) pump(ms_left(deadline));
}

void session::settle(int ms) {
    pause(ms);
    idle();
}

namespace {

// What the program is doing, as /proc tells: ended, blocked waiting for input with no time
// limit (poll with a negative timeout, ppoll without one: get_key's wait), or anything else
// (running, or waiting with a limit such as the short wait that tells a lone Esc). Where the
// system does not show a process's system call, sleeping counts as waiting for input.
enum class doing { ended, waiting_for_input, busy };

doing what_it_does(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    char state = 'Z';  // gone counts as ended
    if (FILE* f = std::fopen((proc + "/stat").c_str(), "r")) {
        char line[512] = {};
        if (std::fgets(line, sizeof line, f)) {
            // The name in brackets may itself hold spaces or brackets, so the last ')' is the one
            // that ends it. In "12 (a b) S 1" the state is two characters after it.
            const char* close = std::strrchr(line, ')');
            if (close && close[1] == ' ') state = close[2];
        }
        std::fclose(f);
    }
    if (state == 'Z' || state == 'X') return doing::ended;
    if (state != 'S') return doing::busy;
    long nr = -1;
    unsigned long long a1 = 0, a2 = 0, a3 = 0;
    FILE* f = std::fopen((proc + "/syscall").c_str(), "r");
    if (!f) return doing::waiting_for_input;  // the system hides it: sleeping must do
    // A process that is running or outside a system call gives fewer than four values here, and
    // then counts as busy.
    if (std::fscanf(f, "%ld %llx %llx %llx", &nr, &a1, &a2, &a3) < 4) nr = -1;
    std::fclose(f);
#ifdef SYS_poll
    // The third argument is poll's timeout, shown as unsigned hex; the cast to int brings the sign
    // back, so 0xffffffff is -1 and waits without limit. For ppoll it is a pointer to the limit,
    // null for none.
    if (nr == SYS_poll) return int(a3) < 0 ? doing::waiting_for_input : doing::busy;
#endif
#ifdef SYS_ppoll
    if (nr == SYS_ppoll) return a3 == 0 ? doing::waiting_for_input : doing::busy;
#endif
    return doing::busy;
}

}  // namespace

bool session::idle(int timeout_ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    // Idle twice running, with every key read and nothing more written in between: the keys
    // have had their effect and the screen shows it.
    int quiet = 0;
    while (quiet < 2) {
        if (exited_) return true;
        // Size, unread input and state are taken before drain(), so output that drain() finds
        // changes the size and sets quiet back to 0. At least two passes in a row must find
        // nothing new.
        const size_t seen = out_.size();
        int pending = 0;
        if (ioctl(slave_, FIONREAD, &pending) != 0) pending = 0;
        const doing now = what_it_does(pid_);
        if (now == doing::ended) {
            drain();
            return true;
        }
        drain();
        quiet = pending == 0 && now == doing::waiting_for_input && out_.size() == seen ? quiet + 1 : 0;
        if (quiet < 2) {
            if (ms_left(deadline) == 0) return false;
            pump(std::min(ms_left(deadline), 5));
        }
    }
    return true;
}

// The POLLIN test ends the loop on a bare hang-up or error, which poll reports unasked and which
// reading would not clear.
void session::drain() {
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) pump(0);
}

// The wait is cut into steps of at most 20 ms because done() may depend on something that brings
// no output, such as a file appearing.
bool session::wait_until(const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (done()) return true;
        if (ms_left(deadline) == 0) return false;
        pump(std::min(ms_left(deadline), 20));
    }
}

bool session::wait_file(const std::string& rel, int timeout_ms) {
    const std::filesystem::path p = std::filesystem::path(dir_) / rel;
    return wait_until([&] { return std::filesystem::exists(p); }, timeout_ms);
}

screen_cell session::cell(int row, int col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(vs_, VTermPos{row, col}, &c);
    screen_cell out;
    // An empty cell still yields a blank, which keeps row_text() in step with the columns. The
    // loop adds a base character and the combining ones after it.
    if (c.chars[0] == 0) out.text = " ";
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) append_utf8(out.text, c.chars[i]);
    out.fg = colour_index(c.fg, true);
    out.bg = colour_index(c.bg, false);
    out.bold = c.attrs.bold;
    out.underline = c.attrs.underline != 0;
    out.reverse = c.attrs.reverse;
    return out;
}

// The result is UTF-8, so a byte offset in it equals the column only while the cells before it are
// ASCII.
std::string session::row_text(int row) {
    std::string s;
    for (int c = 0; c < cols_; ++c) s += cell(row, c).text;
    return s;
}

std::string session::screen_text() {
    std::string s;
    for (int r = 0; r < rows_; ++r) s += row_text(r) + "\n";
    return s;
}

// Polls with WNOHANG so that output is still read meanwhile; a plain wait could hang on a program
// stuck writing. Later calls return the stored status.
int session::wait_exit(int timeout_ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (!exited_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
            break;
        }
        if (ms_left(deadline) == 0) return -1;
        pump(std::min(ms_left(deadline), 20));
    }
    // What was written just before the end: the terminal may still be passing it on, so read
    // until it has been quiet for a moment.
    for (size_t seen = SIZE_MAX; seen != out_.size();) {
        seen = out_.size();
        pump(20);
    }
    return status_;
}

termios session::modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

launcher_stub::launcher_stub() {
    const std::string script = dir_ + "/korva";
    // printf repeats its format for each argument, giving one line apiece, and > empties the file
    // first, so args.txt holds the latest run. The temporary stream closes at the end of the
    // statement, before chmod.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir_ << "/args.txt\n";
    chmod(script.c_str(), 0755);
}

launcher_stub::~launcher_stub() = default;

// Meant for a session's extra_env, where it replaces the default PATH. The stub's folder comes
// first, so its korva is found before one in the build's folder.
std::string launcher_stub::path_entry() const {
    const char* path = getenv("PATH");
    return "PATH=" + dir_ + ":" + KORVA_BIN_DIR + ":" + (path ? path : "/usr/bin:/bin");
}

std::string launcher_stub::args() const { return test::read_bytes(dir_ + "/args.txt"); }

}  // namespace korva::e2e
