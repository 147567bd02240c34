// The ending signals in a child process: the terminal's restore runs, a handler installed before
// still runs after it, a crash ends by its own signal with the default action, a signal that
// was ignored stays ignored, and a write past the file-size limit fails instead of killing.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "support/tempdir.h"

namespace korva {
namespace {

int report_fd = -1;
void restore() {
    if (write(report_fd, "r", 1) < 0) {
    }
}
void earlier(int) {
    if (write(report_fd, "e", 1) < 0) {
    }
}

struct outcome {
    int status;
    std::string said;  // what restore ('r') and the earlier handler ('e') wrote, in order
};

outcome in_child(const std::function<void()>& body) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        report_fd = p[1];
        body();
        _exit(0);
    }
    close(p[1]);
    outcome o{-1, {}};
    char buf[16];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) o.said.append(buf, size_t(n));
    close(p[0]);
    waitpid(pid, &o.status, 0);
    return o;
}

TEST(Signals, ATerminationRestoresThenRunsTheEarlierHandler) {
    outcome o = in_child([] {
        signal(SIGTERM, earlier);
        signals_install(restore, nullptr);
        raise(SIGTERM);
        _exit(3);  // the earlier handler returned: the program goes on as it decided
    });
    ASSERT_TRUE(WIFEXITED(o.status));
    EXPECT_EQ(WEXITSTATUS(o.status), 3);
    EXPECT_EQ(o.said, "re");
}

// Signals that end the process by their own default action, after the restore: one with no
// earlier handler, and a crash even with one (so that its core dump still happens).
TEST(Signals, EndByTheirOwnSignalAfterTheRestore) {
    struct {
        const char* what;
        int sig;
        void (*before)(int);
    } cases[] = {
        {"a hang-up without an earlier handler", SIGHUP, SIG_DFL},
        {"a crash, though a handler was there before", SIGABRT, earlier},
    };
    for (const auto& c : cases) {
        outcome o = in_child([&] {
            signal(c.sig, c.before);
            signals_install(restore, nullptr);
            raise(c.sig);
        });
        ASSERT_TRUE(WIFSIGNALED(o.status)) << c.what;
        EXPECT_EQ(WTERMSIG(o.status), c.sig) << c.what;
        EXPECT_EQ(o.said, "r") << c.what;
    }
}

TEST(Signals, AnIgnoredSignalStaysIgnoredAndTheFileSizeSignalIsIgnored) {
    test::temp_dir d("signals");
    const std::string file = (d / "big").string();
    outcome o = in_child([&] {
        signal(SIGPIPE, SIG_IGN);
        signals_install(restore, nullptr);
        raise(SIGPIPE);
        rlimit r;
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &r);
        FILE* f = fopen(file.c_str(), "w");
        const bool failed = f && fwrite("0123456789abcdef", 1, 16, f) == 16 && fflush(f) != 0 && errno == EFBIG;
        if (f) fclose(f);
        _exit(failed ? 4 : 5);
    });
    ASSERT_TRUE(WIFEXITED(o.status)) << o.status;
    EXPECT_EQ(WEXITSTATUS(o.status), 4) << "the write past the limit fails with EFBIG";
    EXPECT_EQ(o.said, "");
}

}  // namespace
}  // namespace korva
