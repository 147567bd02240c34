// Starting programs: PATH-only lookup, argument vectors passed exactly, exit statuses, no
// descriptor reaching the child, the command interpreter. The child is this test program itself
// under another name: started with KORVA_ECHO_OUT set, it writes its argument vector and its
// open descriptors to that file before any test runs.
#include "platform/console.h"
#include "platform/process.h"
#include "support/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Echo mode: "[arg0][arg1]...\nfds:<descriptors above 2>\n" into $KORVA_ECHO_OUT, then exit with
// $KORVA_ECHO_STATUS (a negative value: raise that signal).
const bool echo_mode = [] {
    // This runs while the program's globals are set up. The tests set the variable later, so the
    // parent has already passed this point and only the children it starts see it.
    const char* out = std::getenv("KORVA_ECHO_OUT");
    if (!out) return false;
    std::string text;
    {
        // The kernel separates the arguments with zero bytes, so reading up to each zero keeps an
        // empty argument as "[]". The block closes the file before the descriptors are listed, or
        // it would be counted.
        std::ifstream cmd("/proc/self/cmdline", std::ios::binary);
        std::string arg;
        while (std::getline(cmd, arg, '\0')) text += "[" + arg + "]";
    }
    text += "\nfds:";
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            int fd = std::atoi(e->d_name);
            // The listing itself needs a descriptor, which is left out. The output file is opened
            // only after the loop for the same reason.
            if (fd > 2 && fd != dirfd(d)) text += " " + std::to_string(fd);
        }
        closedir(d);
    }
    text += "\n";
    int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n = write(fd, text.data(), text.size());
    (void)n;
    close(fd);
    const char* st = std::getenv("KORVA_ECHO_STATUS");
    int status = st ? std::atoi(st) : 0;
    if (status < 0) {
        // An ignored signal stays ignored across exec, so the default action is put back to make
        // sure that raise ends the process.
        signal(-status, SIG_DFL);
        raise(-status);
    }
    // Leaves at once, without exit handlers or destructors, since the program's start-up is not
    // finished and the tests must not run in the child.
    _exit(status);
}();

std::string self_exe() { return fs::read_symlink("/proc/self/exe").string(); }

constexpr auto& slurp = korva::test::read_bytes;

class ProcessTest : public ::testing::Test {
protected:
    // top refers into tmp_, so tmp_ must be declared first. Members are destroyed in reverse
    // order, so the guards for PATH and the current directory go before the folder.
    const korva::test::temp_dir tmp_{"proc"};
    const fs::path& top = tmp_.path();
    fs::path bin, cwd, out;
    const korva::test::env_guard path_{"PATH"};
    const korva::test::cwd_guard cwd_;

    void SetUp() override {
        (void)echo_mode;
        korva::console_use(korva::backend::memory);
        bin = top / "bin";
        cwd = top / "work";
        fs::create_directories(bin);
        fs::create_directories(cwd);
        fs::create_symlink(self_exe(), bin / "echoargs");
        // This one lies only in the current directory, so finding it without PATH naming that
        // directory would show that it was searched.
        fs::create_symlink(self_exe(), cwd / "localprog");
        out = top / "echo.txt";
        cwd_.enter(cwd);
        path_.set(bin);
        setenv("KORVA_ECHO_OUT", out.c_str(), 1);
        unsetenv("KORVA_ECHO_STATUS");
    }
    void TearDown() override {
        // Left set, these would turn any later start of this test program into an echo child.
        unsetenv("KORVA_ECHO_OUT");
        unsetenv("KORVA_ECHO_STATUS");
    }
};

struct lookup_case {
    const char* what;
    const char* path;   // PATH, with @B for the bin folder and @W for the current one
    const char* name;
    const char* found;  // expected, relative to the top folder; "" = not found
};
const lookup_case lookup_cases[] = {
    {"found along PATH", "@B", "echoargs", "bin/echoargs"},
    {"name found without regard to case", "@B", "ECHOARGS", "bin/echoargs"},
    {"current directory not searched", "@B", "localprog", ""},
    {"empty PATH entries do not mean the current directory", ":@B::", "localprog", ""},
    {"no PATH at all", "", "echoargs", ""},
    {"current directory when PATH names it", "@B:@W", "localprog", "work/localprog"},
    {"a name with a directory part stands for itself", "@B", "./localprog", "./localprog"},
    {"missing program", "@B", "nosuch", ""},
    {"empty name", "@B", "", ""},
};

TEST_F(ProcessTest, FindProgramLooksAlongPathOnly) {
    // Not executable, and a directory: both are passed over.
    std::ofstream(bin / "plain") << "x";
    // Both names exist in a folder on PATH, so an empty result here means they were rejected for
    // what they are.
    fs::create_directory(bin / "adir");
    EXPECT_EQ(korva::find_program("plain"), "");
    EXPECT_EQ(korva::find_program("adir"), "");

    for (const auto& c : lookup_cases) {
        std::string p = c.path;
        // Each mark is replaced wherever it stands, so "@B:@W" becomes the bin folder, a colon and
        // the work folder. The search starts over after each replacement, so neither folder's own
        // path may contain a mark.
        for (auto [mark, dir] : {std::pair{"@B", bin.string()}, std::pair{"@W", cwd.string()}})
            for (size_t at; (at = p.find(mark)) != std::string::npos;) p.replace(at, 2, dir);
        setenv("PATH", p.c_str(), 1);
        // A name with a directory part is expected back unchanged and "" stays empty; the others
        // are put under the top folder. For ECHOARGS the answer has the spelling of the file, not
        // of the request.
        std::string want = c.found[0] == '.' ? c.found : *c.found ? (top / c.found).string() : "";
        EXPECT_EQ(korva::find_program(c.name), want) << c.what;
    }
}

TEST_F(ProcessTest, RunPassesTheArgumentVectorExactly) {
    // A shell would alter these: drop the empty one, expand $HOME and *, split at ; and |, and
    // strip the quotes. The first is the name as given, not the path where it was found.
    std::vector<std::string> argv = {"echoargs", "two words", "", "$HOME", "a;b|c", "'q'\"", "*"};
    EXPECT_EQ(korva::proc_run(argv), 0);
    EXPECT_EQ(slurp(out), "[echoargs][two words][][$HOME][a;b|c]['q'\"][*]\nfds:\n");
}

TEST_F(ProcessTest, RunGivesTheExitStatus) {
    setenv("KORVA_ECHO_STATUS", "3", 1);
    EXPECT_EQ(korva::proc_run({"echoargs"}), 3);
    // The child raises signal 15 on itself, and the result follows the shells' convention: 128 +
    // 15 = 143.
    setenv("KORVA_ECHO_STATUS", "-15", 1);
    EXPECT_EQ(korva::proc_run({"echoargs"}), 128 + SIGTERM);
    // A program that could not be started gives -1, which no exit status from 0 to 255 can be
    // confused with.
    EXPECT_EQ(korva::proc_run({"nosuch"}), -1);
    EXPECT_EQ(korva::proc_run({"localprog"}), -1) << "the current directory is not searched";
    EXPECT_EQ(korva::proc_run({}), -1);
}

TEST_F(ProcessTest, NoDescriptorReachesTheChild) {
    int plain = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    // The echo child does not report 0 to 2, so a lower number would let the test pass without
    // proving anything.
    ASSERT_GT(plain, 2);
    EXPECT_EQ(korva::proc_run({"echoargs", "x"}), 0);
    EXPECT_EQ(slurp(out), "[echoargs][x]\nfds:\n");
    // The descriptors must be closed in the child alone; the caller goes on using its own.
    EXPECT_EQ(fcntl(plain, F_GETFD) >= 0, true) << "still open in this program";
    close(plain);
}

TEST_F(ProcessTest, RunWritesTheNoticeAndKeepsSignalsForTheChild) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(korva::proc_run({"echoargs"}, "\nType EXIT\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\nType EXIT\n");
    struct sigaction now {};
    // With no new action given, this only reads the current one.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN) << "the old action is put back after the wait";
}

TEST_F(ProcessTest, ReplaceRunsTheProgramInThisProcess) {
    std::string path = korva::find_program("echoargs");
    int plain = open("/dev/null", O_RDONLY);
    const char* argv[] = {"echoargs", "$D{DOWN}$", "last arg", nullptr};
    // The statement runs in a process of its own, because a successful call does not come back.
    // Status 0 is the echo child's; 99 would mean that proc_replace returned.
    EXPECT_EXIT(
        {
            korva::proc_replace(path, argv);
            _exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    close(plain);
    EXPECT_EQ(slurp(out), "[echoargs][$D{DOWN}$][last arg]\nfds:\n");
}

TEST_F(ProcessTest, ReplaceReturnsWhenTheProgramCannotStart) {
    // Without execute permission the system refuses to start it. The full path is passed directly,
    // since find_program would have turned this file down.
    std::ofstream(bin / "plain") << "x";
    const char* argv[] = {"plain", nullptr};
    // Cleared first, so that EACCES below can only come from this call, which must return with
    // errno still intact.
    errno = 0;
    korva::proc_replace((bin / "plain").string(), argv);
    EXPECT_EQ(errno, EACCES);
}

TEST(CommandInterpreter, ComspecThenShellThenBinSh) {
    struct {
        const char* what;
        const char* comspec;  // null: unset
        const char* shell;
        const char* want;
    } cases[] = {
        {"COMSPEC first", "/usr/bin/comspec", "/bin/bash", "/usr/bin/comspec"},
        {"SHELL when COMSPEC is unset", nullptr, "/bin/bash", "/bin/bash"},
        {"an empty COMSPEC is skipped", "", "/bin/bash", "/bin/bash"},
        {"/bin/sh when neither is set", nullptr, nullptr, "/bin/sh"},
    };
    // The values are copied because setenv and unsetenv may invalidate the pointers from getenv.
    // The flags tell an unset variable from an empty one, as both are stored as "".
    std::string old_comspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    std::string old_shell = std::getenv("SHELL") ? std::getenv("SHELL") : "";
    bool had_comspec = std::getenv("COMSPEC"), had_shell = std::getenv("SHELL");
    for (const auto& c : cases) {
        c.comspec ? setenv("COMSPEC", c.comspec, 1) : unsetenv("COMSPEC");
        c.shell ? setenv("SHELL", c.shell, 1) : unsetenv("SHELL");
        EXPECT_EQ(korva::command_interpreter(), c.want) << c.what;
    }
    had_comspec ? setenv("COMSPEC", old_comspec.c_str(), 1) : unsetenv("COMSPEC");
    had_shell ? setenv("SHELL", old_shell.c_str(), 1) : unsetenv("SHELL");
}

}  // namespace
