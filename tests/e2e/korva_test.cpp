// The launcher's stand-in on a real pseudo-terminal: its screen, a program started through chain
// that comes back with its return argument, a program that is missing or cannot be started, and
// Quit by key and by click. The programs it starts are small scripts in a folder of the test's
// own, which with the system folders is the whole PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace korva::e2e {
namespace {

class StandIn : public ::testing::Test {
protected:
    test::temp_dir bin_dir{"launch"};
    const fs::path& bin = bin_dir.path();

    void SetUp() override {
        fs::create_symlink(fs::path(KORVA_BIN_DIR) / "korva", bin / "korva");
        // Stands in for a definition program: notes how it was started, then ends as they do.
        script("recordsmith",
               "#!/bin/sh\n"
               "echo \"recordsmith $#:$*\" >> \"$HOME/started.txt\"\n"
               "exec korva '$D{DOWN}$'\n");
        // Found along PATH, but no interpreter can run it.
        script("choicesmith", "#!/nonexistent/interpreter\n");
    }

    void script(const char* name, const char* text) {
        std::ofstream(bin / name) << text;
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    // The launcher with PATH set by env(1), so that the build's own program folder, which the
    // harness puts first, is not searched.
    std::vector<std::string> launcher() const {
        return {"env", "PATH=" + bin.string() + ":/usr/bin:/bin", "korva"};
    }

    static std::string slurp(const fs::path& p) { return test::read_bytes(p); }
    // The cell where text starts on the screen (0-based), or {-1, -1}.
    static std::pair<int, int> find(session& s, const std::string& text) {
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c + int(text.size()) <= 80; ++c) {
                bool all = true;
                for (size_t i = 0; all && i < text.size(); ++i) all = s.cell(r, c + int(i)).text == std::string(1, text[i]);
                if (all) return {r, c};
            }
        return {-1, -1};
    }
    static void expect_given_back(const session& s) {
        EXPECT_FALSE(s.alt_screen());
        EXPECT_EQ(s.mouse_mode(), 0);
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.modes().c_lflag & (ICANON | ECHO), s.modes_before().c_lflag & (ICANON | ECHO));
    }
};

TEST_F(StandIn, ShowsTheProgramsAndQuits) {
    session s(launcher());
    ASSERT_TRUE(s.wait_text("Choose a program")) << s.screen_text();
    EXPECT_NE(s.row_text(0).find("Launcher"), std::string::npos);
    EXPECT_NE(s.row_text(0).find("KORVA  2.0"), std::string::npos);
    for (const char* label : {"Fieldsmith", "Recordsmith", "Choicesmith", "Quit"})
        EXPECT_NE(find(s, label).first, -1) << label << "\n" << s.screen_text();
    s.send("Q");
    int st = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(st)) << st;
    EXPECT_EQ(WEXITSTATUS(st), 0);
    expect_given_back(s);
}

TEST_F(StandIn, StartsTheChosenProgramWhichComesBack) {
    session s(launcher());
    ASSERT_TRUE(s.wait_text("Choose a program"));
    s.send("R");
    ASSERT_TRUE(s.wait_file("started.txt")) << s.screen_text();
    EXPECT_EQ(slurp(fs::path(s.folder()) / "started.txt"), "recordsmith 0:\n") << "no arguments of its own";
    // The launcher is back (started with "$D{DOWN}$"), on the screen as it was left, and
    // answers the mouse: a click on Quit ends it.
    ASSERT_TRUE(s.wait_text("Quit")) << s.screen_text();
    s.idle();
    auto [row, col] = find(s, "Quit");
    ASSERT_NE(row, -1) << s.screen_text();
    s.click(row + 1, col + 1);
    int st = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(st)) << st;
    EXPECT_EQ(WEXITSTATUS(st), 0);
    expect_given_back(s);
}

TEST_F(StandIn, AMissingProgramIsReportedAndTheChoiceStays) {
    session s(launcher());
    ASSERT_TRUE(s.wait_text("Choose a program"));
    s.send("F");
    ASSERT_TRUE(s.wait_text("cannot be found along PATH.")) << s.screen_text();
    EXPECT_NE(find(s, "fieldsmith").first, -1);
    s.send(keys::enter);
    s.idle();
    EXPECT_EQ(s.screen_text().find("cannot be found"), std::string::npos);
    s.send("Q");
    int st = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST_F(StandIn, AProgramThatCannotStartEndsWithStatusOne) {
    session s(launcher());
    ASSERT_TRUE(s.wait_text("Choose a program"));
    s.send("C");
    ASSERT_TRUE(s.wait_text("Error EXECing choicesmith")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Press Return"));
    EXPECT_FALSE(s.alt_screen()) << "the message stands on the normal screen";
    s.send(keys::enter);
    int st = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(st)) << st;
    EXPECT_EQ(WEXITSTATUS(st), 1);
    expect_given_back(s);
}

}  // namespace
}  // namespace korva::e2e
