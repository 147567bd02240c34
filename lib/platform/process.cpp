// Program replacement and child programs (process.h). Lookup goes through the DOS name layer so
// that a program is found without regard to case, as DOS found it; the current directory is
// searched only when PATH names it.
#include "platform/process.h"

#include "platform/console.h"
#include "platform/dosfile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korva {

namespace {

bool is_program(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Marks every descriptor above the standard three close-on-exec, whoever opened it. Marking
// rather than closing keeps them usable when the exec fails. Async-signal-safe.
void seal_descriptors() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    long max = sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; ++fd) {
        int fl = fcntl(fd, F_GETFD);
        if (fl >= 0 && !(fl & FD_CLOEXEC)) fcntl(fd, F_SETFD, fl | FD_CLOEXEC);
    }
}

// Ignores a signal for the duration of a wait and puts the old action back.
struct ignored_signal {
    int sig;
    struct sigaction old {};
    explicit ignored_signal(int s) : sig(s) {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(sig, &ign, &old);
    }
    ~ignored_signal() { sigaction(sig, &old, nullptr); }
    ignored_signal(const ignored_signal&) = delete;
    ignored_signal& operator=(const ignored_signal&) = delete;
};

}  // namespace

std::string find_program(const char* name) {
    if (!name || !*name) return {};
    if (std::strchr(name, '/') || std::strchr(name, '\\') || (name[0] && name[1] == ':')) {
        std::string path = dos_path(name);
        return is_program(path) ? path : std::string();
    }
    for (const std::string& dir : dos_path_dirs()) {
        std::string path = dos_path((dir + "/" + name).c_str());
        if (is_program(path)) return path;
    }
    return {};
}

void proc_replace(const std::string& path, const char* const* argv) {
    seal_descriptors();
    console_handoff();
    execv(path.c_str(), const_cast<char* const*>(argv));
    int e = errno;
    console_restore();
    errno = e;
}

int proc_run(const std::vector<std::string>& argv, const char* notice) {
    if (argv.empty()) return -1;
    std::string path = find_program(argv[0].c_str());
    if (path.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child reports a failed exec through a pipe that the exec itself closes.
    int errpipe[2];
    if (pipe2(errpipe, O_CLOEXEC) != 0) return -1;

    console_suspend();
    if (notice) {
        std::fputs(notice, stderr);
        std::fflush(stderr);
    }
    std::fflush(stdout);
    int status = -1;
    {
        ignored_signal keep_int(SIGINT), keep_quit(SIGQUIT);
        pid_t pid = fork();
        if (pid == 0) {
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            sigaction(SIGINT, &dfl, nullptr);
            sigaction(SIGQUIT, &dfl, nullptr);
            seal_descriptors();
            execv(path.c_str(), args.data());
            int e = errno;
            ssize_t n = write(errpipe[1], &e, sizeof e);
            (void)n;
            _exit(127);
        }
        close(errpipe[1]);
        if (pid > 0) {
            int e = 0;
            ssize_t n;
            do n = read(errpipe[0], &e, sizeof e);
            while (n < 0 && errno == EINTR);
            int ws = 0;
            pid_t w;
            do w = waitpid(pid, &ws, 0);
            while (w < 0 && errno == EINTR);
            if (n <= 0 && w == pid) {
                if (WIFEXITED(ws)) status = WEXITSTATUS(ws);
                else if (WIFSIGNALED(ws)) status = 128 + WTERMSIG(ws);
            }
        }
        close(errpipe[0]);
    }
    console_resume();
    return status;
}

std::string command_interpreter() {
    for (const char* var : {"COMSPEC", "SHELL"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "/bin/sh";
}

}  // namespace korva
