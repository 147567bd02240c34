// The port table and the output streams of the printing routines (ports.h). A stream owns its
// descriptor, and for a print command the child and the descriptor of the child's error
// output, so that a failing command can say why. Writes block SIGPIPE, whose handler would end
// the program: a reader that went away is an ordinary write failure here.
#include "platform/ports.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/process.h"

namespace korva {

namespace {

// The ports in the order of the BIOS table, with the base address the PC gives each.
struct port_row {
    const char* name;
    const char* setting;  // the environment setting that configures it
    uint16_t base;
};
constexpr port_row port_table[PORT_WORDS] = {
    {"COM1", "KORVA_COM1", 0x3F8}, {"COM2", "KORVA_COM2", 0x2F8}, {"COM3", "KORVA_COM3", 0x3E8},
    {"COM4", "KORVA_COM4", 0x2E8}, {"LPT1", "KORVA_LPT1", 0x378}, {"LPT2", "KORVA_LPT2", 0x278},
    {"LPT3", "KORVA_LPT3", 0x3BC},
};
constexpr int FIRST_LPT = COM_PORTS;

std::string last_error;

void set_error(const std::string& text) { last_error = text; }
void set_errno_error(int e) { last_error = std::strerror(e); }

int port_index(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < PORT_WORDS; ++i)
        if (strcasecmp(name, port_table[i].name) == 0) return i;
    return -1;
}

std::string setting_of(int index) {
    const char* v = std::getenv(port_table[index].setting);
    if (v && *v) return v;
    // The system's print queue stands in for the PC's first parallel port.
    if (index == FIRST_LPT && !find_program("lp").empty()) return "|lp";
    return {};
}

// The words of a print command's setting (after the "|"), split at blanks and tabs.
std::vector<std::string> command_words(const std::string& setting) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 1; i <= setting.size(); ++i) {
        char c = i < setting.size() ? setting[i] : ' ';
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// What kind of device a stream writes to, for the errors it reports.
enum class dev_kind { file, lpt, com, command };

// A device or medium error as DOS reports it to the critical-error handler, by the kind of
// device: a printer out of paper (the USB printer driver's ENOSPC) or off line, a serial line
// that cannot send (the handler then reads the modem lines), a full or failing disk. Errors
// not in the table are no critical errors: they fail the write at once.
struct crit_row {
    int err;
    int16_t file_code, lpt_code, com_code;
};
constexpr crit_row crit_table[] = {
    {EIO, DOSERR_WRFAULT, DOSERR_NOTREADY, DOSERR_WRFAULT},
    {ENOSPC, DOSERR_WRFAULT, DOSERR_PAPER, DOSERR_WRFAULT},
    {EDQUOT, DOSERR_WRFAULT, DOSERR_WRFAULT, DOSERR_WRFAULT},
    {ENXIO, DOSERR_NOTREADY, DOSERR_NOTREADY, DOSERR_NOTREADY},
    {ENODEV, DOSERR_NOTREADY, DOSERR_NOTREADY, DOSERR_NOTREADY},
    {EROFS, DOSERR_WRPROTECT, DOSERR_WRPROTECT, DOSERR_WRPROTECT},
};

bool critical_error(int e, dev_kind kind, dos_exterr* x) {
    if (kind == dev_kind::command) return false;
    for (const auto& r : crit_table)
        if (r.err == e) {
            const int16_t code = kind == dev_kind::file ? r.file_code : kind == dev_kind::lpt ? r.lpt_code : r.com_code;
            *x = dos_exterr{code, 11, 7, kind == dev_kind::file ? uint8_t(LOCUS_BLOCK) : uint8_t(LOCUS_SERIAL)};
            return true;
        }
    return false;
}

// The SIGPIPE that a write to a closed pipe raises is held back while the write runs and taken
// away afterwards, so the write fails with EPIPE instead of ending the program.
class sigpipe_guard {
public:
    sigpipe_guard() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~sigpipe_guard() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            timespec none{0, 0};
            sigtimedwait(&set, nullptr, &none);
        }
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    sigpipe_guard(const sigpipe_guard&) = delete;
    sigpipe_guard& operator=(const sigpipe_guard&) = delete;

private:
    sigset_t old_;
};

port_stream* open_com = nullptr;  // the stream of the COM port open now, for the modem status

}  // namespace

struct port_stream {
    int fd = -1;
    pid_t child = -1;       // a print command
    int child_err = -1;     // the command's error output (a memory file)
    std::string command;    // its name, for messages
    int com = -1;           // 0-3 for a COM port
    dev_kind kind = dev_kind::file;
    bool failed = false;
    std::string error;      // why it failed
    std::string buf;        // bytes not yet written
};

// ---- Port table -----------------------------------------------------------------------------

int count_ports(uint16_t* ports) {
    int n = 0;
    for (int i = 0; i < PORT_WORDS; ++i) {
        ports[i] = setting_of(i).empty() ? 0 : port_table[i].base;
        if (ports[i]) ++n;
    }
    return n;
}

std::vector<std::string> device_names(int count, const uint16_t* ports) {
    std::vector<std::string> names{"File"};
    char name[16];
    for (int i = 0; i < COM_PORTS && int(names.size()) <= count; ++i)
        if (ports[i]) {
            std::snprintf(name, sizeof name, "com%d", i + 1);
            names.push_back(name);
        }
    int listed = 0;
    for (int i = 0; i < LPT_PORTS && int(names.size()) <= count; ++i)
        if (ports[FIRST_LPT + i]) {
            std::snprintf(name, sizeof name, "lpt%d", i + 1);
            name[listed] = char(name[listed] - 'a' + 'A');
            ++listed;
            names.push_back(name);
        }
    return names;
}

std::string port_setting(const char* name) {
    int i = port_index(name);
    return i < 0 ? std::string() : setting_of(i);
}

// ---- Output streams -------------------------------------------------------------------------

namespace {

// Opens a device path for writing without waiting: a FIFO with no reader fails (ENXIO) instead
// of blocking, and a serial line opens without carrier; writes block again afterwards. A plain
// file as the port is made or emptied, so that it holds the last document printed there.
int open_device(const std::string& path) {
    int fd;
    do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Starts the print command with its input on a pipe; its standard output is dropped and its
// error output kept for the message of a failure.
bool start_command(port_stream* s, const std::vector<std::string>& words) {
    if (words.empty()) {
        set_error("No print command given");
        return false;
    }
    std::string path = find_program(words[0].c_str());
    if (path.empty()) {
        set_error("Cannot run " + words[0]);
        return false;
    }
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        set_errno_error(errno);
        return false;
    }
    int errfd = memfd_create("korva-print-errors", MFD_CLOEXEC);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(p[0], 0);
        if (devnull >= 0) dup2(devnull, 1);
        dup2(errfd >= 0 ? errfd : devnull, 2);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(path.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(p[0]);
    if (pid < 0) {
        set_errno_error(errno);
        close(p[1]);
        if (errfd >= 0) close(errfd);
        return false;
    }
    s->fd = p[1];
    s->child = pid;
    s->child_err = errfd;
    s->command = words[0];
    s->kind = dev_kind::command;
    return true;
}

// Sends the buffered bytes. A critical error goes to the DOS file layer's hook; its retry
// writes again.
bool drain(port_stream* s) {
    if (s->failed) return false;
    sigpipe_guard guard;
    size_t done = 0;
    while (done < s->buf.size()) {
        ssize_t n = write(s->fd, s->buf.data() + done, s->buf.size() - done);
        if (n >= 0) {
            done += size_t(n);
            continue;
        }
        int e = errno;
        if (e == EINTR) continue;
        dos_exterr x;
        if (critical_error(e, s->kind, &x) && criterr_fn && criterr_fn(x) == CRIT_RETRY) continue;
        s->failed = true;
        s->error = e == EPIPE && s->child > 0 ? s->command + " stopped reading the document"
                                              : std::string(std::strerror(e));
        set_error(s->error);
        s->buf.clear();
        return false;
    }
    s->buf.clear();
    return true;
}

// The first line of what the command wrote to its error output, or its exit status.
std::string command_failure(port_stream* s, int status) {
    std::string text;
    if (s->child_err >= 0) {
        char line[256];
        ssize_t n = pread(s->child_err, line, sizeof line - 1, 0);
        if (n > 0) {
            line[n] = 0;
            text = line;
            auto nl = text.find_first_of("\r\n");
            if (nl != std::string::npos) text.resize(nl);
        }
    }
    if (!text.empty()) return text;
    char buf[96];
    if (WIFSIGNALED(status))
        std::snprintf(buf, sizeof buf, " ended by signal %d", WTERMSIG(status));
    else if (WEXITSTATUS(status) == 127)
        std::snprintf(buf, sizeof buf, " could not be started");
    else
        std::snprintf(buf, sizeof buf, " ended with status %d", WEXITSTATUS(status));
    return s->command + buf;
}

constexpr size_t PORT_BUFFER = 4096;

}  // namespace

port_stream* port_open(const char* name) {
    if (!name || !*name) {
        set_errno_error(ENOENT);
        return nullptr;
    }
    auto* s = new port_stream;
    int index = port_index(name);
    if (index >= 0) {
        std::string setting = setting_of(index);
        if (setting.empty()) {
            set_error(std::string(port_table[index].name) + " is not configured");
            delete s;
            return nullptr;
        }
        if (setting[0] == '|') {
            if (!start_command(s, command_words(setting))) {
                delete s;
                return nullptr;
            }
        } else {
            s->fd = open_device(setting);
            if (s->fd < 0) {
                set_errno_error(errno);
                delete s;
                return nullptr;
            }
            // A plain file given as the port fails as a file does.
            struct stat st;
            const bool plain = fstat(s->fd, &st) == 0 && S_ISREG(st.st_mode);
            s->kind = plain ? dev_kind::file : index < COM_PORTS ? dev_kind::com : dev_kind::lpt;
        }
        if (index < COM_PORTS) {
            s->com = index;
            open_com = s;
        }
        return s;
    }
    std::string path = dos_path(name);
    if (path.empty()) {
        set_errno_error(ENOENT);
        delete s;
        return nullptr;
    }
    do s->fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    while (s->fd < 0 && errno == EINTR);
    if (s->fd < 0) {
        set_errno_error(errno);
        delete s;
        return nullptr;
    }
    return s;
}

int port_write(port_stream* s, const void* buf, size_t n) {
    if (!s || s->failed) return -1;
    const char* p = static_cast<const char*>(buf);
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == '\n') s->buf += '\r';
        s->buf += p[i];
    }
    if (s->buf.size() >= PORT_BUFFER && !drain(s)) return -1;
    return 0;
}

int port_putc(int c, port_stream* s) {
    char ch = char(c);
    return port_write(s, &ch, 1) == 0 ? c & 0xFF : -1;
}

int port_puts(const char* text, port_stream* s) { return port_write(s, text, std::strlen(text)); }

int port_close(port_stream* s) {
    if (!s) return -1;
    bool ok = drain(s);
    std::string why = s->error;
    if (s->fd >= 0 && close(s->fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (s->child > 0) {
        int status = 0;
        pid_t r;
        do r = waitpid(s->child, &status, 0);
        while (r < 0 && errno == EINTR);
        if (ok && (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            ok = false;
            why = command_failure(s, status);
        }
    }
    if (s->child_err >= 0) close(s->child_err);
    if (open_com == s) open_com = nullptr;
    delete s;
    if (!ok) set_error(why);
    return ok ? 0 : -1;
}

const char* port_error() { return last_error.c_str(); }

bool port_is_serial(const port_stream* s) { return s && s->fd >= 0 && isatty(s->fd); }

namespace {

struct rate_row {
    int baud;
    speed_t speed;
};
constexpr rate_row rate_table[8] = {{110, B110},   {150, B150},   {300, B300},   {600, B600},
                                    {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}};
constexpr char parity_table[4] = {'N', 'O', 'N', 'E'};
constexpr tcflag_t size_table[4] = {CS5, CS6, CS7, CS8};

}  // namespace

line_params line_of(uint8_t code) {
    return line_params{rate_table[code >> 5].baud, 5 + (code & 3), parity_table[(code >> 3) & 3],
                       code & 0x04 ? 2 : 1};
}

int port_line(port_stream* s, uint8_t code) {
    if (!port_is_serial(s)) return -1;
    termios t;
    if (tcgetattr(s->fd, &t) != 0) return -1;
    const line_params line = line_of(code);
    cfmakeraw(&t);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | size_table[line.data_bits - 5];
    if (line.stop_bits == 2) t.c_cflag |= CSTOPB;
    if (line.parity != 'N') t.c_cflag |= PARENB;
    if (line.parity == 'O') t.c_cflag |= PARODD;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF);
    speed_t speed = rate_table[code >> 5].speed;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(s->fd, TCSANOW, &t) != 0) {
        set_errno_error(errno);
        return -1;
    }
    return 0;
}

uint8_t port_modem_status(int16_t com) {
    constexpr uint8_t ready = 0x20 | 0x10;
    if (!open_com || open_com->com != com) return ready;
    int lines = 0;
    if (ioctl(open_com->fd, TIOCMGET, &lines) != 0) return ready;
    return uint8_t((lines & TIOCM_DSR ? 0x20 : 0) | (lines & TIOCM_CTS ? 0x10 : 0));
}

}  // namespace korva
