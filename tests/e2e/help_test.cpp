// F1 in the programs on a pseudo-terminal: the shipped help message of the item under the bar
// or of the field being edited shows in its pop-up, Esc takes it away, and the help files
// beside the programs are only read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace korva::e2e {
namespace {

// Drives the help pop-up with keys and with the mouse. The parameterised test copies the bytes of
// a program's help files, starts it, types the keys of its help_case, opens and closes the
// message, and compares the files with the copies. file_bytes() gives an empty string for a file
// it cannot open, so the check that the text is not empty also catches one that is missing. The
// mouse test resizes the pop-up and looks for its corner on the emulated screen.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct help_case {
    const char* name;
    const char* program;
    std::vector<std::string> before;  // keys that reach the item
    const char* shown;                // a line of its message
};

class ProgramHelp : public ::testing::TestWithParam<help_case> {};

TEST_P(ProgramHelp, F1ShowsTheShippedMessageOfTheCurrentItem) {
    const help_case& c = GetParam();
    const std::string base = std::string(KORVA_BIN_DIR) + "/" + c.program;
    const std::string hlp = file_bytes(base + ".hlp"), ndx = file_bytes(base + ".ndx");
    ASSERT_FALSE(hlp.empty()) << "the help files are built beside the program";
    // exec keeps the program under the pid of the shell, which is the process that idle() looks
    // at.
    session s({"/bin/sh", "-c", std::string("mkdir -p records && exec ") + c.program});
    ASSERT_TRUE(s.wait_text("Open ..."));
    for (const std::string& k : c.before) s.send(k);
    // The keys must have taken effect before F1, or the message of an earlier item could show.
    ASSERT_TRUE(s.idle());
    s.send(keys::f(1));
    ASSERT_TRUE(s.wait_text(c.shown)) << s.screen_text();
    EXPECT_TRUE(s.wait_text("F2 Choices"));
    s.send(keys::esc);
    EXPECT_TRUE(s.wait_gone(c.shown)) << "Esc takes the pop-up away\n" << s.screen_text();
    ASSERT_TRUE(s.idle());
    // Compared after idle(), so that anything written while the pop-up closed would be seen.
    EXPECT_EQ(file_bytes(base + ".hlp"), hlp);
    EXPECT_EQ(file_bytes(base + ".ndx"), ndx);
}

// With no keys the bar is on Open; three Downs take it to save As. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Items, ProgramHelp,
    ::testing::Values(
        help_case{"FieldsmithOpen", "fieldsmith", {}, "Open loads an existing element file"},
        help_case{"FieldsmithSaveAs", "fieldsmith", {keys::down, keys::down, keys::down}, "save As writes the element list"},
        help_case{"FieldsmithNewNameField", "fieldsmith", {"n"}, "Type the name of the element file"},
        help_case{"RecordsmithOpen", "recordsmith", {}, "Open loads an existing table file"},
        help_case{"RecordsmithSaveAs", "recordsmith", {keys::down, keys::down, keys::down}, "save As writes the table"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::e2e

namespace korva::e2e {
namespace {

TEST(ProgramHelpMouse, AClickResizesThePopupToThePointer) {
    session s(fieldsmith_in_project());
    ASSERT_TRUE(s.wait_text("Open ..."));
    s.send(keys::f(1));
    ASSERT_TRUE(s.wait_text("Open loads an existing element file"));
    s.send(keys::f(2));
    ASSERT_TRUE(s.wait_text("Resize window"));
    s.send("R");
    ASSERT_TRUE(s.wait_text("Enter Accept"));
    ASSERT_TRUE(s.idle());
    s.press(20, 60);
    s.release(20, 60);
    ASSERT_TRUE(s.wait_text("Resize window")) << "the release accepts: the Choices menu is back";
    // Mouse positions count from 1 and cells from 0, so the click at 20, 60 puts the corner in
    // cell 19, 59. It is waited for because the menu's text may arrive before the frame is
    // redrawn.
    EXPECT_TRUE(s.wait_until([&] { return s.cell(19, 59).text == "┘"; })) << s.screen_text();
    // send() pauses after an Esc, so the second one is not read together with the first.
    s.send(keys::esc);
    s.send(keys::esc);
    ASSERT_TRUE(s.idle());
}

}  // namespace
}  // namespace korva::e2e
