// Kill points of a run: every call of a program run that changes a file, each reached in turn
// with the process killed there. strace's fault injection delivers SIGKILL at the entry of the
// n-th invocation of one system call, so that call is never made and the files hold exactly
// what every earlier call left: killing at each changing call in turn, plus the run that ends,
// covers every state a crash can leave.
//
// The run marks where the work starts and ends with kill_mark() (an access() of a name no file
// has), so that what the process does to start and to end is no kill point.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korva::test {

inline const char* const KILL_BEGIN = "korva-kill-begin";
inline const char* const KILL_END = "korva-kill-end";
inline void kill_mark(const char* mark) { (void)access(mark, F_OK); }

struct kill_point {
    std::string call;  // the system call, as strace names it
    int nth = 0;       // its invocation number in the run, from 1
    std::string line;  // what strace showed of it, for the failure report
};

// The calls strace is asked to follow: those that change files, and the marks.
inline const char* const KILL_TRACED =
    "write,pwrite64,writev,pwritev,rename,renameat,renameat2,fsync,fdatasync,ftruncate,unlink,unlinkat,"
    "fchmod,openat,open,creat,access,faccessat,faccessat2";

// Runs argv in dir with env added ("NAME=value"), under strace when trace is not empty (strace's
// own arguments); the wait status.
inline int run_in(const std::string& dir, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::vector<std::string>& trace) {
    std::vector<std::string> all = trace;
    all.insert(all.end(), argv.begin(), argv.end());
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char*> v;
        for (std::string& a : all) v.push_back(a.data());
        v.push_back(nullptr);
        execvp(v[0], v.data());
        _exit(127);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return status;
}

// The changing calls of one whole run, in order, between its marks (writes to the standard
// output and error aside).
inline std::vector<kill_point> kill_points(const std::string& dir, const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env, const std::string& log) {
    run_in(dir, argv, env, {"strace", "-qq", "-o", log, "-e", std::string("trace=") + KILL_TRACED});
    static const std::set<std::string> marks = {"access", "faccessat", "faccessat2"};
    std::ifstream in(log);
    std::map<std::string, int> seen;
    std::vector<kill_point> out;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        const size_t paren = line.find('(');
        if (paren == std::string::npos) continue;
        const std::string call = line.substr(0, paren);
        const int nth = ++seen[call];
        if (marks.count(call)) {
            if (line.find(KILL_BEGIN) != std::string::npos) inside = true;
            if (line.find(KILL_END) != std::string::npos) inside = false;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("write(1,", 0) == 0 || line.rfind("write(2,", 0) == 0) continue;
        // An open changes a file only when it creates or empties one.
        if ((call == "openat" || call == "open") && line.find("O_CREAT") == std::string::npos &&
            line.find("O_TRUNC") == std::string::npos)
            continue;
        out.push_back(kill_point{call, nth, line});
    }
    return out;
}

// Runs argv in dir killed at the entry of the point's call; the wait status.
inline int run_killed_at(const std::string& dir, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const kill_point& p) {
    const std::string n = std::to_string(p.nth);
    return run_in(dir, argv, env,
                  {"strace", "-qq", "-o", "/dev/null", "-e", "trace=" + p.call,
                   "-e", "inject=" + p.call + ":signal=SIGKILL:when=" + n});
}

inline bool have_strace() { return access("/usr/bin/strace", X_OK) == 0; }

// A driver that is a test of this binary (run only when KORVA_KILL_RUN is set, skipped
// otherwise), doing its work in the folder its fixture made: it names that folder in the file
// KORVA_KILL_DIR names, marks its work, and ends at once after it (_exit, so the fixture leaves
// the folder for the parent to look at).
inline bool kill_driver() { return std::getenv("KORVA_KILL_RUN") != nullptr; }
inline void kill_driver_begin() {
    if (const char* f = std::getenv("KORVA_KILL_DIR")) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) std::ofstream(f) << cwd;
    }
    kill_mark(KILL_BEGIN);
}
[[noreturn]] inline void kill_driver_end() {
    kill_mark(KILL_END);
    _exit(0);
}

// Runs the driver test `filter` of this binary whole, then killed at each of its kill points in
// turn, and gives check the folder each run left (removed afterwards) and the point (null for
// the whole run, which comes first). The number of kill points.
inline size_t for_each_kill(const std::string& filter,
                            const std::function<void(const std::string& dir, const kill_point* p)>& check) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    self[n] = 0;
    char where[] = "/tmp/korva-killdir-XXXXXX";
    const int fd = mkstemp(where);
    if (fd < 0) return 0;
    close(fd);
    const std::vector<std::string> argv = {self, "--gtest_filter=" + filter};
    const std::vector<std::string> env = {"KORVA_KILL_RUN=1", std::string("KORVA_KILL_DIR=") + where,
                                          "ASAN_OPTIONS=detect_leaks=0"};
    auto left = [&] {
        std::ifstream in(where);
        std::string dir;
        std::getline(in, dir);
        return dir;
    };
    auto done = [&](const std::string& dir) {
        std::error_code ec;
        if (dir.rfind("/tmp/korva-", 0) == 0) std::filesystem::remove_all(dir, ec);
        std::ofstream(where, std::ios::trunc);
    };
    const std::string log = std::string(where) + ".trace";
    const std::vector<kill_point> points = kill_points("/tmp", argv, env, log);
    std::remove(log.c_str());
    done(left());
    for (size_t i = 0; i <= points.size(); ++i) {
        const kill_point* p = i == 0 ? nullptr : &points[i - 1];
        const int status = p ? run_killed_at("/tmp", argv, env, *p) : run_in("/tmp", argv, env, {});
        const bool as_meant = p ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                                : WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const std::string dir = left();
        if (as_meant && !dir.empty()) check(dir, p);
        else check("", p);
        done(dir);
    }
    std::remove(where);
    return points.size();
}

}  // namespace korva::test
