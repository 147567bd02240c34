// chain and run_shell: the program started with exactly the arguments given, the 15-argument
// cut, the failure texts and exit statuses, the screen hooks in their order, and the record files
// closed first. The program started is this test program under another name: with
// KORVA_CHAIN_OUT set it writes its argument vector to that file and exits before any test runs.
#include "foundation/chain.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "platform/console.h"
#include "support/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// "[arg0][arg1]...", exit status $KORVA_CHAIN_STATUS.
const bool echo_mode = [] {
    // This initialiser runs during program start-up, so the variable is read before main. In the
    // test process it is still unset at that point, because SetUp sets it later, and the lambda
    // returns false.
    const char* out = std::getenv("KORVA_CHAIN_OUT");
    if (!out) return false;
    std::ifstream cmd("/proc/self/cmdline", std::ios::binary);
    // The kernel ends each argument with a NUL, so splitting on it keeps spaces inside an argument
    // and shows an empty one as "[]". A start with "help.txt" and "two words" gives
    // "[korva][help.txt][two words]".
    std::string text, arg;
    while (std::getline(cmd, arg, '\0')) text += "[" + arg + "]";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before _exit, which runs no destructors or exit handlers.
    std::ofstream(out, std::ios::binary) << text;
    const char* st = std::getenv("KORVA_CHAIN_STATUS");
    _exit(st ? std::atoi(st) : 0);
}();

constexpr auto& slurp = korva::test::read_bytes;

std::string stages;  // what the screen hooks were called with, in order
// chain runs in the child of a death test, whose changes to globals the parent never sees. The
// mode and the state of the record files therefore travel as text on the error stream, which
// EXPECT_EXIT matches.
void record_chain(int mode) {
    bool closed = true;  // also when no file was ever opened (the table is not set up yet)
    if (korva::ftab_set != -1)
        for (const auto& e : korva::ftab) closed = closed && e.fd == -1;
    // Written to the error stream too, for the death tests to see.
    std::fprintf(stderr, "<end_w %d, files %s>", mode, closed ? "closed" : "open");
}
// run_shell returns to its caller inside the test process, so a plain string is enough to collect
// its stages.
void record_shell(int stage) { stages += "<" + std::to_string(stage) + ">"; }
std::string errors;
void record_error(const char* text) { errors += text; }

// Two links to this test program tell the lookups apart: "korva" lies in the directory that PATH
// names, "choicewright" only in the current directory. A test can then see from the argument file
// whether, and under which name, the program was started.
class ChainTest : public ::testing::Test {
protected:
    // The order of the members matters: top refers into tmp_, so tmp_ must be built first, and the
    // two guards are destroyed before it.
    const korva::test::temp_dir tmp_{"chain"};
    const fs::path& top = tmp_.path();
    fs::path bin, out;
    const korva::test::env_guard path_{"PATH"};
    const korva::test::cwd_guard cwd_;

    void SetUp() override {
        (void)echo_mode;
        korva::console_use(korva::backend::memory);
        bin = top / "bin";
        fs::create_directories(bin);
        fs::create_directories(top / "work");
        // The link is resolved here, in the test process. A link to /proc/self/exe itself would
        // mean whichever process opened it.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        fs::create_symlink(self, bin / "korva");
        fs::create_symlink(self, top / "work" / "choicewright");
        out = top / "argv.txt";
        cwd_.enter(top / "work");
        path_.set(bin);
        // From here on a program started through either link inherits the variable, echoes its
        // arguments and exits instead of running the tests.
        setenv("KORVA_CHAIN_OUT", out.c_str(), 1);
        korva::chain_screen_hook = record_chain;
        korva::shell_screen_hook = record_shell;
        korva::error_fn = nullptr;
        stages.clear();
        errors.clear();
    }
    // Single tests set KORVA_CHAIN_STATUS; left in place, it would give the echo of a later test a
    // wrong exit status.
    void TearDown() override {
        korva::chain_screen_hook = nullptr;
        korva::shell_screen_hook = nullptr;
        korva::error_fn = nullptr;
        unsetenv("KORVA_CHAIN_OUT");
        unsetenv("KORVA_CHAIN_STATUS");
    }
    // A record file left open, which chain must close before the screen is ended.
    void open_a_record_file() {
        int16_t h;
        ASSERT_GE(korva::openf((top / "t.tbl").c_str(), korva::OPEN_CREATE, 78, &h), 0);
    }
};

TEST_F(ChainTest, StartsTheProgramWithItsArguments) {
    // EXPECT_EXIT runs the statement in a child process, which the started program takes over, so
    // the status checked is that of the echo. The anchored pattern also demands that nothing but
    // the hook's line reaches the error stream. "$D{DOWN}$" must arrive unchanged, which a shell
    // expanding $D would not allow.
    EXPECT_EXIT(
        {
            open_a_record_file();
            korva::chain("korva", "$D{DOWN}$", nullptr);
        },
        ::testing::ExitedWithCode(0), "^<end_w 0, files closed>$");
    EXPECT_EQ(slurp(out), "[korva][$D{DOWN}$]");
}

TEST_F(ChainTest, FifteenArgumentsPassWithoutComplaint) {
    EXPECT_EXIT(korva::chain("korva", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                             "14", "15", nullptr),
                ::testing::ExitedWithCode(0), Not(HasSubstr("overflow")));
    EXPECT_EQ(slurp(out), "[korva][1][2][3][4][5][6][7][8][9][10][11][12][13][14][15]");
}

TEST_F(ChainTest, SixteenArgumentsAreCutToFifteen) {
    // The limit counts the arguments after the program name: "1" to "15" pass, "16" is dropped
    // with a message, and the program is started all the same.
    EXPECT_EXIT(korva::chain("korva", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                             "14", "15", "16", nullptr),
                ::testing::ExitedWithCode(0), HasSubstr("var arg overflow in chain()...\n"));
    EXPECT_EQ(slurp(out), "[korva][1][2][3][4][5][6][7][8][9][10][11][12][13][14][15]");
}

TEST_F(ChainTest, TheProgramsExitStatusIsTheProcesss) {
    // The child inherits this variable, and the echo turns it into its exit status, which must
    // come out as the status of the process that called chain.
    setenv("KORVA_CHAIN_STATUS", "7", 1);
    EXPECT_EXIT(korva::chain("korva", nullptr), ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(slurp(out), "[korva]");
}

TEST_F(ChainTest, AProgramThatCannotStartEndsWithStatusOne) {
    struct {
        const char* what;
        const char* prog;
    } cases[] = {
        {"missing everywhere", "nosuch"},
        {"present only in the current directory", "choicewright"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (!std::freopen("/dev/null", "r", stdin)) std::abort();
                korva::chain(c.prog, "MENU1", nullptr);
            },
            ::testing::ExitedWithCode(1),
            "^<end_w 0, files closed>\nError EXECing " + std::string(c.prog) + "\n\nPress Return $")
            << c.what;
        // No argument file means that the link in the current directory was not started either.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

TEST_F(ChainTest, NoProgramEndsWithStatusZero) {
    // A null or empty name and a null, empty or empty-named list all count as no program. The hook
    // then gets 1 instead of 0, nothing is started, and arguments after an empty name are
    // disregarded.
    const char* empty_list[] = {nullptr};
    const char* empty_name[] = {"", nullptr};
    EXPECT_EXIT(
        {
            open_a_record_file();
            korva::chain(nullptr);
        },
        ::testing::ExitedWithCode(0), "^<end_w 1, files closed>$");
    EXPECT_EXIT(korva::chain("", "ignored", nullptr), ::testing::ExitedWithCode(0), "^<end_w 1, files closed>$");
    EXPECT_EXIT(korva::chain_exec(nullptr), ::testing::ExitedWithCode(0), "^<end_w 1, files closed>$");
    EXPECT_EXIT(korva::chain_exec(empty_list), ::testing::ExitedWithCode(0), "^<end_w 1, files closed>$");
    EXPECT_EXIT(korva::chain_exec(empty_name), ::testing::ExitedWithCode(0), "^<end_w 1, files closed>$");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ChainTest, RunShellRunsTheCommandAndComesBack) {
    setenv("KORVA_CHAIN_STATUS", "4", 1);
    // run_shell hands back the exit status of the command. The hook sees stage 0 before and 3
    // after; stages 1 and 2 appear only when no command is given, as the next test shows.
    EXPECT_EQ(korva::run_shell("korva", "help.txt", "two words", nullptr), 4);
    EXPECT_EQ(slurp(out), "[korva][help.txt][two words]");
    EXPECT_EQ(stages, "<0><3>");
    EXPECT_EQ(fs::current_path(), top / "work");
}

TEST_F(ChainTest, RunShellWithoutCommandRunsTheInterpreter) {
    // The value is copied because setenv may invalidate the pointer that getenv returned. The
    // separate flag keeps an unset variable apart from an empty one when it is put back.
    std::string old = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    bool had = std::getenv("COMSPEC");
    setenv("COMSPEC", (bin / "korva").c_str(), 1);
    ::testing::internal::CaptureStderr();
    int rc = korva::run_shell(nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    had ? setenv("COMSPEC", old.c_str(), 1) : unsetenv("COMSPEC");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(slurp(out), "[" + (bin / "korva").string() + "]");
    EXPECT_EQ(err, "\nType EXIT to return to Korva ...\n");
    EXPECT_EQ(stages, "<0><1><2><3>");
}

TEST_F(ChainTest, RunShellReportsACommandThatCannotStart) {
    korva::error_fn = record_error;
    // A failed start gives -1 and one message through error_fn. The program does exist in the
    // current directory, so this also shows that only PATH is searched.
    EXPECT_EQ(korva::run_shell("choicewright", "x", nullptr), -1) << "not looked for in the current directory";
    EXPECT_EQ(errors, "Cannot run choicewright");
    EXPECT_EQ(stages, "<0><3>") << "the screen comes back all the same";
}

}  // namespace
