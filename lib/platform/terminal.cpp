// The terminal backend: the video memory shown on the terminal of standard input and output, and
// the terminal's input turned into BIOS keys and mouse states. It owns the terminal's modes
// (raw input, alternate screen, mouse reporting), their restoration on every way out, and the
// repaint after a size change. What the bytes mean is termdecode.cpp's; which bytes go out is
// render.cpp's; the signals that end a program are signals.cpp's; the screen handed from one
// KORVA program to the next is handoff.cpp's; holding a refresh while the program works is
// outputhold.cpp's.
#include "platform/terminal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/handoff.h"
#include "platform/machine.h"
#include "platform/outputhold.h"
#include "platform/render.h"
#include "platform/signals.h"
#include "platform/termdecode.h"

// Sanitizer builds end a faulty program from inside the sanitizer, past atexit; its death
// callback gives the terminal back there too. Absent (null) in ordinary builds.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace korva {

namespace {

constexpr int TTY_IN = STDIN_FILENO, TTY_OUT = STDOUT_FILENO;
constexpr int SCREEN_CELLS = VIDEO_ROWS * VIDEO_COLS;
constexpr auto ESC_WAIT = std::chrono::milliseconds(25);
// The longest a refresh is held while the program works before it is written anyway.
constexpr auto HOLD_LIMIT = std::chrono::milliseconds(50);

// Entering: alternate screen, no auto-wrap (the last column is written without scrolling),
// cursor hidden until a shape shows it, button-event mouse tracking with SGR coordinates.
constexpr char ENTER_SEQ[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1002h\x1b[?1006h";
// Clearing in attribute 07h: grey on black, or the plain look of the monochrome adapter.
constexpr char CLEAR_SEQ[] = "\x1b[37;40m\x1b[2J";
constexpr char CLEAR_MONO_SEQ[] = "\x1b[0m\x1b[2J";
// Leaving undoes each of them; the alternate screen goes last so the shell's screen comes back.
constexpr char LEAVE_SEQ[] = "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the signal handlers touch: plain data, set before the handlers are installed.
termios saved_modes;
volatile sig_atomic_t modes_taken = 0;  // the terminal is in our modes and must be given back
std::atomic<int> restored{0};
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;

struct terminal {
    bool opened = false;
    int rows = VIDEO_ROWS, cols = VIDEO_COLS;
    uint16_t shown[SCREEN_CELLS];
    render_state rs;
    std::string input;  // bytes not yet decoded
    std::chrono::steady_clock::time_point input_time;
    term_flavour flavour = term_flavour::xterm;
    int buttons = 0;        // mouse buttons down, as the reports say
    unsigned queued = 0;    // keys and mouse states queued so far
    bool cleared = false;   // shown was cleared: the next flush compares every cell
} tty;

void write_all(const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(TTY_OUT, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= size_t(w);
    }
}

void write_text(const std::string& s) { write_all(s.data(), s.size()); }

void say(const char* msg) {
    if (write(STDERR_FILENO, msg, strlen(msg)) < 0) {
        // the error stream is gone: nothing else can be told
    }
}

termios raw_modes(const termios& t) {
    termios raw = t;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// The one restore routine: async-signal-safe (write and tcsetattr only), and done once.
void give_back() {
    if (!modes_taken) return;
    if (restored.exchange(1)) return;
    write_all(LEAVE_SEQ, sizeof LEAVE_SEQ - 1);
    tcsetattr(TTY_IN, TCSADRAIN, &saved_modes);
    modes_taken = 0;
}

void on_resize(int) {
    const int kept = errno;
    resized = 1;
    if (wake_pipe[1] >= 0 && write(wake_pipe[1], "w", 1) < 0) {
        // the pipe is full: a wake-up is already pending
    }
    errno = kept;
}

void leave_at_exit();
void settle_output();

void install_handlers() {
    signals_install(give_back, on_resize);
    std::atexit(leave_at_exit);
    pthread_atfork(settle_output, nullptr, nullptr);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(give_back);
}

void read_size() {
    winsize ws{};
    if (ioctl(TTY_OUT, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        tty.rows = ws.ws_row;
        tty.cols = ws.ws_col;
    }
}

int rows_shown() { return tty.rows < VIDEO_ROWS ? tty.rows : VIDEO_ROWS; }

// The terminal cleared to blanks in attribute 07h, as the next flush will find it.
void clear_screen(bool mono, std::string& out) {
    out += mono ? CLEAR_MONO_SEQ : CLEAR_SEQ;
    for (auto& c : tty.shown) c = 0x0720;
    tty.cleared = true;
    tty.rs = render_state{};
    tty.rs.attr = 0x07;
    tty.rs.cursor_shown = 0;
}

term_flavour flavour_of(const char* term) {
    if (!term) return term_flavour::xterm;
    if (strncmp(term, "rxvt", 4) == 0) return term_flavour::rxvt;
    if (strcmp(term, "linux") == 0) return term_flavour::linux_console;
    return term_flavour::xterm;
}

// ---- The screen handed across execv ----------------------------------------------------------

handoff_screen screen_to_hand() {
    handoff_screen h;
    h.mode = video.mode;
    h.cursor_shape = video.cursor_shape;
    h.cursor_row = video.cursor_row;
    h.cursor_col = video.cursor_col;
    h.modes = saved_modes;
    memcpy(h.cells, shown_cells(), sizeof h.cells);
    return h;
}

// Takes the screen a previous program handed over; false when there is none (or it is unusable).
bool take_handoff() {
    handoff_screen h;
    if (!handoff_take(h)) return false;
    video_reset(h.mode);
    video.cursor_shape = h.cursor_shape;
    video.cursor_row = h.cursor_row;
    video.cursor_col = h.cursor_col;
    saved_modes = h.modes;
    uint16_t* cells = shown_cells();
    for (int i = 0; i < SCREEN_CELLS; ++i) cells[i] = tty.shown[i] = h.cells[i];
    return true;
}

// ---- Input -----------------------------------------------------------------------------------

void queue_event(const input_event& ev) {
    if (ev.kind == input_event::key && ev.bios_key != 0) {
        key_queue_push(ev.bios_key);
        ++tty.queued;
    } else if (ev.kind == input_event::mouse) {
        int after = 0;
        if (!sgr_buttons(tty.buttons, ev, after)) return;
        tty.buttons = after;
        mouse_queue_push(after, (ev.col - 1) * 8, (ev.row - 1) * 8);
        ++tty.queued;
    }
}

// Decodes what has arrived; an unfinished sequence older than the Esc wait is settled.
void decode_pending() {
    const bool late = std::chrono::steady_clock::now() - tty.input_time >= ESC_WAIT;
    size_t at = 0;
    while (at < tty.input.size()) {
        input_event ev;
        const auto* b = reinterpret_cast<const uint8_t*>(tty.input.data()) + at;
        size_t used = decode_input(b, tty.input.size() - at, false, tty.flavour, ev);
        if (used == 0 && late) used = decode_input(b, tty.input.size() - at, true, tty.flavour, ev);
        if (used == 0) break;
        queue_event(ev);
        at += used;
    }
    tty.input.erase(0, at);
}

// Reads the bytes waiting on the terminal; false when it has gone.
bool read_input() {
    char buf[512];
    const ssize_t n = read(TTY_IN, buf, sizeof buf);
    if (n > 0) {
        tty.input.append(buf, size_t(n));
        tty.input_time = std::chrono::steady_clock::now();
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

void terminal_gone() {
    give_back();
    say("korva: the terminal has gone\n");
    std::exit(1);
}

// Reads and decodes what has arrived, without waiting.
void take_input() {
    pollfd p{TTY_IN, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        if (!read_input()) terminal_gone();
        if (tty.input.size() > 4096) break;
    }
    decode_pending();
}

// ---- Output ----------------------------------------------------------------------------------

screen_snapshot snapshot_now() {
    screen_snapshot s;
    memcpy(s.cells, shown_cells(), sizeof s.cells);
    s.mono = video.mode == 7;
    s.cursor_visible = cursor_visible();
    s.cursor_row = video.cursor_row;
    s.cursor_col = video.cursor_col;
    s.stored = video_take_stored();
    return s;
}

// Brings the terminal to the snapshot; after a size change the whole screen is cleared and
// written again. Called with the hold's lock taken, from this thread or the timer thread.
void write_snapshot(const screen_snapshot& s) {
    if (!modes_taken || restored) return;
    std::string out;
    if (resized) {
        resized = 0;
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
        read_size();
        clear_screen(s.mono, out);
    }
    cell_spans stored = s.stored;
    if (tty.cleared) stored.all();
    tty.cleared = false;
    const bool visible = s.cursor_visible && s.cursor_row < rows_shown();
    render_frame(s.cells, tty.shown, rows_shown(), s.mono, stored, visible, s.cursor_row,
                 s.cursor_col, tty.rs, out);
    if (!restored) write_text(out);  // a signal may have given the terminal back meanwhile
}

output_hold held(write_snapshot, HOLD_LIMIT);

// Before a fork and at exit: what is held is written and the timer thread ends, so that no
// thread runs in a child or past the end.
void settle_output() { held.stop(); }

void leave_at_exit() {
    settle_output();
    give_back();
}

}  // namespace

void terminal_open() {
    if (tty.opened) return;
    tty.opened = true;
    const bool handed = take_handoff();
    if (!isatty(TTY_IN) || !isatty(TTY_OUT)) {
        say("korva: standard input and output must be a terminal\n");
        std::exit(1);
    }
    read_size();
    if (tty.cols < VIDEO_COLS || tty.rows < VIDEO_ROWS - 1) {
        if (handed) {
            modes_taken = 1;
            give_back();
        }
        char msg[160];
        snprintf(msg, sizeof msg,
                 "korva: the terminal is %d columns by %d rows; it must be at least %d by %d\n",
                 tty.cols, tty.rows, VIDEO_COLS, VIDEO_ROWS - 1);
        say(msg);
        std::exit(1);
    }
    if (!handed) {
        const char* nc = getenv("NO_COLOR");
        video_reset(nc && *nc ? 7 : 3);
        if (tcgetattr(TTY_IN, &saved_modes) != 0) {
            say("korva: cannot read the terminal's modes\n");
            std::exit(1);
        }
    }
    tty.flavour = flavour_of(getenv("TERM"));
    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    install_handlers();
    // Marked before the modes change, so that a signal arriving in between still gives them back.
    modes_taken = 1;
    const termios raw = raw_modes(saved_modes);
    tcsetattr(TTY_IN, TCSADRAIN, &raw);
    if (handed) {
        tty.rs = render_state{};  // the screen shows the cells; colours and cursor are unknown
    } else {
        std::string out = ENTER_SEQ;
        clear_screen(video.mode == 7, out);
        write_text(out);
    }
}

// A refresh while the program works: held, and written at the next wait for input or when the
// hold's time is up, whichever comes first.
void terminal_flush() {
    if (!tty.opened || !modes_taken) return;
    held.hold(snapshot_now());
}

// Typed ahead: while a key waits, or input has just come, the program is about to read on and
// what it shows now would be replaced at once, so the wait and the poll leave the screen to the
// next wait that finds nothing (the hold's bound still shows a long burst). Mouse states queued
// earlier do not count: a loop that reads only keys never takes them.
void terminal_gather() {
    if (!tty.opened || !modes_taken) return;
    const unsigned before = tty.queued;
    take_input();
    if (key_queue_empty() && tty.queued == before) held.release();
}

void terminal_wait() {
    if (!tty.opened || !modes_taken) {
        say("korva: no terminal to read from\n");
        std::exit(1);
    }
    const unsigned before = tty.queued;
    take_input();
    if (tty.queued != before) {
        held.hold(snapshot_now());
        return;
    }
    held.write_now(snapshot_now());
    for (;;) {
        decode_pending();
        if (tty.queued != before) return;
        int timeout = -1;
        if (!tty.input.empty()) {
            const auto left = ESC_WAIT - (std::chrono::steady_clock::now() - tty.input_time);
            timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
            if (timeout < 1) timeout = 1;
        }
        pollfd p[2] = {{TTY_IN, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int n = poll(p, wake_pipe[0] >= 0 ? 2 : 1, timeout);
        const int poll_errno = errno;  // the repaint below may change errno
        if (resized) held.write_now(snapshot_now());
        if (n < 0 && poll_errno != EINTR) terminal_gone();
        if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !read_input()) terminal_gone();
    }
}

void terminal_restore() {
    settle_output();
    give_back();
}

void terminal_suspend() {
    if (!tty.opened || !modes_taken) return;
    held.write_now(snapshot_now());
    settle_output();
    write_all(LEAVE_SEQ, sizeof LEAVE_SEQ - 1);
    tcsetattr(TTY_IN, TCSADRAIN, &saved_modes);
}

void terminal_resume() {
    if (!tty.opened || !modes_taken) return;
    const termios raw = raw_modes(saved_modes);
    tcsetattr(TTY_IN, TCSADRAIN, &raw);
    read_size();
    std::string out = ENTER_SEQ;
    clear_screen(video.mode == 7, out);
    write_text(out);
    tty.buttons = 0;
    held.write_now(snapshot_now());
}

void terminal_handoff() {
    if (!tty.opened || !modes_taken) return;
    held.write_now(snapshot_now());
    settle_output();
    handoff_publish(handoff_pack(screen_to_hand()));
}

}  // namespace korva
