// The ending signals: restore, then the earlier handler or the default action.
#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace korva {

namespace {

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int SIGNALS = 65;

bool is_crash(int sig) {
    for (int c : crash_signals)
        if (c == sig) return true;
    return false;
}

void (*restore_fn)() = nullptr;
struct sigaction before[SIGNALS];
bool installed = false;

void on_ending_signal(int sig, siginfo_t* info, void* context) {
    const int kept = errno;
    if (restore_fn) restore_fn();
    errno = kept;
    const struct sigaction& old = before[sig];
    if (is_crash(sig)) {
        // A crash ends here with the default action, so that its core dump still happens.
    } else if (old.sa_flags & SA_SIGINFO) {
        if (old.sa_sigaction) {
            old.sa_sigaction(sig, info, context);
            return;
        }
    } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && old.sa_handler) {
        old.sa_handler(sig);
        return;
    }
    // The default action, with the signal raised again: the process ends as it would have.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void signals_install(void (*restore)(), void (*resized)(int)) {
    if (installed) return;
    installed = true;
    restore_fn = restore;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_sigaction = on_ending_signal;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (int sig : ending_signals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0) continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
        before[sig] = old;
        sigaction(sig, &sa, nullptr);
    }
    struct sigaction ign;
    memset(&ign, 0, sizeof ign);
    sigemptyset(&ign.sa_mask);
    ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ign, nullptr);
    if (resized) {
        struct sigaction rs;
        memset(&rs, 0, sizeof rs);
        sigemptyset(&rs.sa_mask);
        rs.sa_handler = resized;
        rs.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &rs, nullptr);
    }
}

}  // namespace korva
