// File-size limits for the save-fault tests: a limit on how far any file may grow stands in for
// a full disk (the signal ignored: the write fails with an error) or for a crash in the middle
// of a save (the signal's default action: the process ends at the first byte past the limit).
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace korva::test {

// While it lives, no file of this process grows past `bytes`; writes past it fail (EFBIG).
class size_limit {
public:
    explicit size_limit(int64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_sig_ = signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~size_limit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_sig_);
    }
    size_limit(const size_limit&) = delete;
    size_limit& operator=(const size_limit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_sig_ = SIG_DFL;
};

// Runs fn in a child process that is killed by the first write that takes any file past
// `bytes`. The child's wait status: killed (WIFSIGNALED) or the save ran to its end (exit 0).
inline int killed_after(int64_t bytes, const std::function<void()>& fn) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit r;
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &r);
        fn();
        _exit(0);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return status;
}

}  // namespace korva::test
