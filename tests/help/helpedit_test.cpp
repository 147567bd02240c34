// Editing a help message with an outside editor (stub editors written as shell scripts) and
// compacting the help files, byte for byte.
#include <sys/stat.h>

#include <cstring>
#include <map>

#include "foundation/envfile.h"
#include "foundation/paths.h"
#include "help/helpedit.h"
#include "help/helpsource.h"
#include "help_fixture.h"

namespace korva::test {
namespace {

// A message text of exactly n bytes after the header: the header's line end, filler, a line end
// and the form feed.
std::string body(size_t n, char fill) { return "\r\n" + std::string(n - 5, fill) + "\r\n\f"; }

class HelpEdit : public HelpTest {
protected:
    // A stub editor named name in the test folder: it keeps a copy of the file it was given as
    // "seen", then runs the shell commands given on it ("$1").
    void editor(const char* name, const std::string& commands) {
        put(name, "#!/bin/sh\ncp \"$1\" seen\n" + commands + "\n");
        chmod((dir_ / name).c_str(), 0755);
    }
    // Three default messages, as a program makes them.
    void three_defaults() {
        keys({K_ENTER});
        ASSERT_EQ(open_help("demo", 3), 1);
        close_help();
    }
    // Edits message n through the pop-up's Edit text (the Choices menu starts on it).
    int edit(int n) {
        keys({K_F2, K_ENTER, K_ESC});
        return callhelp("demo.hlp", n);
    }
};

// What the editor does to the text, and what the help file then keeps.
struct edit_case {
    const char* name;
    const char* commands;
    std::string stored;  // the new version's text after its header
};

class HelpEditStores : public HelpEdit, public ::testing::WithParamInterface<edit_case> {};

TEST_P(HelpEditStores, AnEditAppendsAVersionAndMarksTheOldOne) {
    const edit_case& c = GetParam();
    three_defaults();
    editor("ed", c.commands);
    std::strcpy(env_editor, "./ed");
    ASSERT_EQ(edit(2), 1);
    EXPECT_EQ(bytes("seen"), "\n") << "the editor gets the text with Linux line ends";
    const std::string d = "\r\n\f";
    EXPECT_EQ(bytes("demo.hlp"), default_hdr_text("0001") + d + default_hdr_text("ffff") + d + default_hdr_text("0003") +
                                     d + default_hdr_text("0002") + c.stored);
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 3) + ndx_rec(0, 3) + ndx_rec(129, static_cast<uint16_t>(c.stored.size())) +
                                     ndx_rec(86, 3))
        << "the old version's length is counted as garbage";
    std::vector<std::string> left = strays({"demo.hlp", "demo.ndx", "ed", "seen"});
    EXPECT_TRUE(left.empty()) << "the temporary text file is removed: " << (left.empty() ? "" : left[0]);
    EXPECT_TRUE(reports.empty()) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(
    Edits, HelpEditStores,
    ::testing::Values(edit_case{"AddsALine", "printf 'Added\\n' >> \"$1\"", "\r\nAdded\r\n\f"},
                      edit_case{"UnchangedSaveStillAppends", ":", "\r\n\f"},
                      edit_case{"EmptiedIsOnlyTheFormFeed", ": > \"$1\"", "\f"},
                      edit_case{"DosLineEndsStayOne", "printf 'a\\r\\nb\\r\\n' > \"$1\"", "a\r\nb\r\n\f"},
                      edit_case{"FormFeedAndCtrlZAreDropped", "printf 'a\\fb\\032c\\n' > \"$1\"", "abc\r\n\f"},
                      edit_case{"NoFinalLineEnd", "printf 'last' > \"$1\"", "last\f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpEdit, AnEditThatMakesAFifthGarbageCompacts) {
    put("demo.hlp", default_hdr_text("0001") + body(100, 'a'));
    put("demo.ndx", ndx_rec(0, 0) + ndx_rec(0, 100));
    editor("ed", ":");
    std::strcpy(env_editor, "./ed");
    ASSERT_EQ(edit(1), 1);
    // 100 of 240 bytes superseded: only the new version is left, and the counter is 0.
    const std::string text = "\r\n" + std::string(95, 'a') + "\r\n\f";
    EXPECT_EQ(bytes("demo.hlp"), default_hdr_text("0001") + text);
    EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, 100));
    EXPECT_TRUE(strays({"demo.hlp", "demo.ndx", "ed", "seen"}).empty());
}

TEST_F(HelpEdit, AnEditorThatCannotStartChangesNothing) {
    three_defaults();
    const std::string hlp = bytes("demo.hlp"), ndx = bytes("demo.ndx");
    std::strcpy(env_editor, "./nothere");
    ASSERT_EQ(edit(2), 1);
    EXPECT_EQ(bytes("demo.hlp"), hlp);
    EXPECT_EQ(bytes("demo.ndx"), ndx);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Cannot run ./nothere");
    EXPECT_TRUE(strays({"demo.hlp", "demo.ndx"}).empty());
}

TEST_F(HelpEdit, AnEmptyEditorSettingIsAskedForAndEscCancels) {
    three_defaults();
    const std::string hlp = bytes("demo.hlp");
    keys({K_F2, K_ENTER, K_ESC, K_ESC});
    ASSERT_EQ(callhelp("demo.hlp", 2), 1);
    EXPECT_EQ(env_editor[0], 0);
    EXPECT_EQ(bytes("demo.hlp"), hlp);
    EXPECT_TRUE(strays({"demo.hlp", "demo.ndx"}).empty());
}

TEST_F(HelpEdit, TheEditorSelectionShowsItsOwnKeyBar) {
    three_defaults();
    keys({K_F2, K_ENTER, K_F1, K_ESC, K_ESC});
    ASSERT_EQ(callhelp("demo.hlp", 2), 1);
    ASSERT_EQ(shots.size(), 1u);
    std::string bar;
    for (int c = 0; c < 30; ++c) bar += static_cast<char>(shots[0].screen.at(23 * 80 + c) & 0xFF);
    EXPECT_EQ(bar, " Enter Accept Esc Exit        ");
}

TEST_F(HelpEdit, ANameTypedForTheEditorIsKeptForTheRun) {
    three_defaults();
    editor("hedit", ":");
    env_guard path("PATH");
    path.set(dir_.str() + ":/usr/bin:/bin");
    keys({K_F2, K_ENTER});
    type("hedit");
    keys({K_ENTER, K_ESC});
    ASSERT_EQ(callhelp("demo.hlp", 2), 1);
    EXPECT_STREQ(env_editor, "hedit");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "seen")) << "the editor ran";
    EXPECT_EQ(bytes("demo.hlp").size(), 129u + 43u);
}

// With the editor setting empty the field starts with $VISUAL, else $EDITOR, as one program
// name that fits the setting; Enter takes it as it stands.
struct user_editor_case {
    const char* name;
    const char* visual;  // null: not set
    const char* editor;
    const char* taken;   // the setting afterwards; "" when nothing was there to take
};

class HelpEditUserEditor : public HelpEdit, public ::testing::WithParamInterface<user_editor_case> {};

TEST_P(HelpEditUserEditor, StartsTheEditorField) {
    const user_editor_case& c = GetParam();
    three_defaults();
    editor("hedit", ":");
    env_guard path("PATH");
    path.set(dir_.str() + ":/usr/bin:/bin");
    if (c.visual) visual_.set(c.visual);
    if (c.editor) editor_.set(c.editor);
    keys({K_F2, K_ENTER, K_ENTER, K_ESC});
    if (!*c.taken) keys({K_ESC});  // an empty name asks again: Esc gives up
    ASSERT_EQ(callhelp("demo.hlp", 2), 1);
    EXPECT_STREQ(env_editor, c.taken);
    EXPECT_EQ(std::filesystem::exists(dir_ / "seen"), *c.taken != 0) << "the editor ran";
    EXPECT_TRUE(reports.empty()) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HelpEditUserEditor,
    ::testing::Values(user_editor_case{"VisualFirst", "hedit", "other", "hedit"},
                      user_editor_case{"EditorWithoutVisual", nullptr, "hedit", "hedit"},
                      user_editor_case{"EmptyVisualCountsAsNone", "", "hedit", "hedit"},
                      user_editor_case{"ACommandWithArgumentsIsPassedOver", "hedit --wait", "hedit", "hedit"},
                      user_editor_case{"ALongPathGivesItsName", "/usr/local/lib/editors/hedit", nullptr, "hedit"},
                      user_editor_case{"NeitherSet", nullptr, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpEdit, EscInTheStartedFieldLeavesTheSettingEmpty) {
    three_defaults();
    const std::string hlp = bytes("demo.hlp");
    visual_.set("hedit");
    keys({K_F2, K_ENTER, K_ESC, K_ESC});
    ASSERT_EQ(callhelp("demo.hlp", 2), 1);
    EXPECT_EQ(env_editor[0], 0);
    EXPECT_EQ(bytes("demo.hlp"), hlp);
}

// F1 in the editor field shows its own message over the one being edited; afterwards the edit
// goes on with the message it started with, which is the one stored again.
TEST_F(HelpEdit, F1InTheEditorFieldShowsItsMessageAndTheEditGoesOn) {
    std::map<int, help_source_msg> msgs;
    std::string error;
    ASSERT_TRUE(parse_help_source("@2 Second\nThe second message.\n@200 Editor\nName the ^editor^.\n", &msgs, &error))
        << error;
    ASSERT_EQ(write_help_set("demo", msgs), 1);
    editor("hedit", "printf 'Edited\\n' > \"$1\"");
    env_guard path("PATH");
    path.set(dir_.str() + ":/usr/bin:/bin");
    init_help("demo", prog_help);
    // The Esc after F1 closes the message over the field (were nothing shown, it would end the
    // field and no editor would run); the name is then typed into the field.
    keys({K_F2, K_ENTER, K_F1, K_ESC});
    type("hedit");
    keys({K_ENTER, K_ESC});
    prog_help(2);
    EXPECT_EQ(bytes("seen"), "\n The second message.\n") << "the editor got the message being edited";
    help_fn = nullptr;
    ASSERT_EQ(open_help("demo", 2), 1);
    ASSERT_EQ(read_index(2), 1);
    ASSERT_EQ(read_hdr(&help_rec), 1);
    EXPECT_EQ(help_hdr.number, 2);
    ASSERT_EQ(read_index(200), 1);
    ASSERT_EQ(read_hdr(&help_rec), 1);
    EXPECT_EQ(help_hdr.number, 200) << "message 200 is as it was";
    close_help();
    EXPECT_NE(bytes("demo.hlp").find("Edited\r\n\f"), std::string::npos);
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// Compaction at a fifth of the text file: 1000 bytes, of which 200 are an old version.
struct garbage_case {
    const char* name;
    uint16_t counter;
    bool compacted;
};

class HelpCompaction : public HelpTest, public ::testing::WithParamInterface<garbage_case> {};

TEST_P(HelpCompaction, OnlyCurrentVersionsAreKeptFromAFifthOn) {
    const garbage_case& c = GetParam();
    const std::string v1 = default_hdr_text("ffff") + body(200, 'o');
    const std::string v2 = default_hdr_text("0001") + body(300, 'n');
    const std::string m2 = default_hdr_text("0002") + body(380, 't');
    // Message 2 lies between the versions of message 1, so compaction also reorders.
    const std::string text = v1 + m2 + v2;
    ASSERT_EQ(text.size(), 1000u);
    const std::string index = ndx_rec(0, c.counter) + ndx_rec(660, 300) + ndx_rec(240, 380);
    put("demo.hlp", text);
    put("demo.ndx", index);
    ASSERT_EQ(open_help("demo", 1), 1);
    EXPECT_EQ(eat_garbage("demo"), 1);
    EXPECT_EQ(help_count(), 2) << "the files are open again";
    close_help();
    if (c.compacted) {
        EXPECT_EQ(bytes("demo.hlp"), v2 + m2);
        EXPECT_EQ(bytes("demo.ndx"), ndx_rec(0, 0) + ndx_rec(0, 300) + ndx_rec(340, 380));
    } else {
        EXPECT_EQ(bytes("demo.hlp"), text);
        EXPECT_EQ(bytes("demo.ndx"), index);
    }
    EXPECT_TRUE(strays({"demo.hlp", "demo.ndx"}).empty()) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(Counters, HelpCompaction,
                         ::testing::Values(garbage_case{"BelowAFifth", 199, false},
                                           garbage_case{"AtAFifth", 200, true},
                                           garbage_case{"AboveAFifth", 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::test
