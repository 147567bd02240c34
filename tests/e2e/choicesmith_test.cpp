// choicesmith on a pseudo-terminal, driven as a user drives it: the start-up screen, a new menu
// with its header and prompts saved (both files byte for byte) and opened again, Copy, Rename and
// Delete of menus, the two questions of eXit handing over to a stand-in launcher that records its
// arguments, C Code handing the menu to the choicewright stand-in, and Generate Document.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "choicesmith_session.h"

namespace fs = std::filesystem;

namespace korva::e2e {
namespace {

// A 92-byte .mnu record from (offset, bytes) pieces.
std::string record(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string r(92, '\0');
    for (const auto& [at, s] : parts) r.replace(static_cast<size_t>(at), s.size(), s);
    return r;
}

std::string header(const std::string& name, uint16_t prompts) {
    return record({{0, u16(20)}, {4, u16(prompts + 1)}, {6, u16(1)}, {8, name}, {32, u16(0)},
                   {45, name}, {56, "KORVA"}, {68, u16(24)}, {70, u16(80)}});
}
std::string prompt(const std::string& program, const std::string& text, uint8_t row, char sub,
                   char ret, uint16_t order, uint16_t flags, const std::string& mask = "") {
    return record({{0, program}, {10, text}, {40, mask}, {60, std::string{1, char(row), 1}},
                   {64, u16(1)}, {66, std::string{sub, ret}}, {68, u16(1) + u16(1)},
                   {76, u16(order)}, {78, u16(flags)}});
}
std::string extras() {
    return prompt("Date", "MM/DD/YY", 1, 'N', 'N', 19998, 0, "MM/DD/YY") +
           prompt("Time", "HH:NN", 1, 'N', 'N', 19999, 0, "HH:NN");
}
std::string blank_screen_packed() {
    std::string s("RLE\0", 4);
    for (char b : {' ', '\1'}) {
        for (int i = 0; i < 7; ++i) s += std::string{b, '\xff'};
        s += std::string{b, '\x37'};
    }
    return s;
}

class Choicesmith : public choicesmith_test {
protected:
    static void keys_slowly(session& s, const std::string& keys) {
        s.send(keys);
        EXPECT_TRUE(s.idle()) << s.screen_text();
    }

    // New menu `name` with the header as offered: the title shows it, the bar stands on
    // Maintenance with the pull-down closed.
    static void new_menu(session& s, const std::string& name) {
        step(s, "N", "Menu Name .... :");
        step(s, name + keys::enter, "create it ?");
        step(s, "Y", "Help File Name : " + name);
        for (int i = 0; i < 5; ++i) keys_slowly(s, keys::enter);
        ASSERT_TRUE(s.wait_text("Menu Name: " + name)) << s.screen_text();
        s.idle();
        ASSERT_EQ(s.screen_text().find("Open ..."), std::string::npos) << s.screen_text();
    }

    // Maintenance on an empty menu: the first prompt is asked at once.
    static void add_prompt(session& s, const std::string& text, const std::string& program) {
        step(s, keys::enter, "Prompt");
        keys_slowly(s, text + keys::enter);
        keys_slowly(s, program + keys::enter);
        keys_slowly(s, "n");
        keys_slowly(s, "y");
        esc(s);  // no second prompt
        esc(s);  // out of the list
        ASSERT_TRUE(s.wait_text("Enter Select")) << s.screen_text();
    }

    static void exits_to_launcher(session& s, const launcher_stub& stub) {
        const int status = s.wait_exit();
        ASSERT_NE(status, -1) << s.screen_text();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(stub.args(), "$G{DOWN}$\n");
    }
};

TEST_F(Choicesmith, StartsWithTheFilePullDownOpenUnderTheTitle) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    const std::string title = s.row_text(0);
    EXPECT_EQ(title.find("Menu Name: "), 1u) << title;
    EXPECT_EQ(title.find("KORVA  2.0"), 69u) << title;
    // Document joins with its own module.
    EXPECT_EQ(s.row_text(1).substr(0, 49), " File   Maintenance   Design   eXtras   Generate ") << s.row_text(1);
    for (const char* item : {"New ...", "Save", "save As ...", "Copy ...", "Rename ...", "Delete ...",
                             "Header ...", "sheLl", "eXit"})
        EXPECT_NE(s.screen_text().find(item), std::string::npos) << item;
    EXPECT_NE(s.screen_text().find("Import ..."), std::string::npos);
}

TEST_F(Choicesmith, MenuActionsWithoutAMenuSaySo) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "H", "No Current Program Definition");
    s.send(keys::enter);
    s.idle();
    esc(s);
    step(s, "M", "No Current Program Definition");
}

TEST_F(Choicesmith, NewMenuWithAPromptSavedOpenedAgainAndLeft) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "mainmenu");
    add_prompt(s, "Run payroll", "payroll");
    step(s, "F", "Open ...");
    keys_slowly(s, "S");
    s.idle();
    EXPECT_EQ(file_bytes(menus(s) / "mainmenu.mnu"),
              header("mainmenu", 1) + prompt("payroll", "Run payroll", 1, 'N', 'Y', 1, 0x200) + extras());
    EXPECT_EQ(file_bytes(menus(s) / "mainmenu.mxt"), blank_screen_packed());

    // Open shows it again; Maintenance lists the prompt.
    step(s, "O", "MAINMENU");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Menu Name: mainmenu")) << s.screen_text();
    s.idle();
    step(s, keys::enter, "Run payroll");
    EXPECT_NE(s.screen_text().find("payroll            NO           YES"), std::string::npos)
        << s.screen_text();
    esc(s);

    // Maintenance marked the menu changed: eXit asks to save; Cancel stays, Yes saves and leaves.
    step(s, "F", "Open ...");
    step(s, "X", "Save Changes ?");
    EXPECT_TRUE(s.wait_text("Cancel")) << s.screen_text();
    esc(s);
    s.idle();
    EXPECT_EQ(waitpid(s.pid(), nullptr, WNOHANG), 0) << "still running";
    step(s, "F", "Open ...");
    step(s, "X", "Save Changes ?");
    s.send("Y");
    exits_to_launcher(s, stub);
    // Only the menu's files remain: the work file went with the menu.
    int files = 0;
    for (const auto& e : fs::directory_iterator(menus(s))) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(Choicesmith, ANewMenuLeftWithNoLeavesNoFiles) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "scratch");
    EXPECT_TRUE(fs::exists(menus(s) / "scratch.mnu"));
    step(s, "F", "Open ...");
    step(s, "X", "Save Changes ?");
    s.send("N");
    exits_to_launcher(s, stub);
    EXPECT_TRUE(fs::is_empty(menus(s)));
}

TEST_F(Choicesmith, ExitWithNothingChangedAsksToLeave) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "X", "Exit Menu Definition ?");
    s.send("N");
    s.idle();
    EXPECT_EQ(s.screen_text().find("Exit Menu Definition ?"), std::string::npos);
    step(s, "F", "Open ...");
    step(s, "X", "Exit Menu Definition ?");
    s.send("Y");
    exits_to_launcher(s, stub);
}

TEST_F(Choicesmith, CopyRenameAndDeleteMenus) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "orig");
    step(s, "F", "Open ...");
    keys_slowly(s, "S");
    const std::string mnu = file_bytes(menus(s) / "orig.mnu");

    step(s, "C", "Copy:");
    step(s, keys::enter, "To:");
    keys_slowly(s, "twin" + keys::enter);
    s.idle();
    EXPECT_EQ(file_bytes(menus(s) / "twin.mnu"), mnu);
    EXPECT_EQ(file_bytes(menus(s) / "twin.mxt"), blank_screen_packed());

    step(s, "F", "Open ...");
    step(s, "R", "Rename:");
    step(s, keys::down + keys::enter, "To:");  // ORIG, TWIN: the second
    keys_slowly(s, "moved" + keys::enter);
    s.idle();
    EXPECT_FALSE(fs::exists(menus(s) / "twin.mnu"));
    EXPECT_EQ(file_bytes(menus(s) / "moved.mnu"), mnu);
    EXPECT_TRUE(fs::exists(menus(s) / "moved.mxt"));

    step(s, "F", "Open ...");
    step(s, "D", "Delete:");
    keys_slowly(s, " " + keys::enter);  // MOVED, the first
    s.idle();
    EXPECT_FALSE(fs::exists(menus(s) / "moved.mnu"));
    EXPECT_FALSE(fs::exists(menus(s) / "moved.mxt"));
    EXPECT_TRUE(fs::exists(menus(s) / "orig.mnu"));

    // The renamed menu opens under its new name.
    step(s, "F", "Open ...");
    step(s, "O", "ORIG");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Menu Name: orig")) << s.screen_text();
}

TEST_F(Choicesmith, CCodeHandsTheMenuToTheGenerator) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "gen");
    esc(s);
    step(s, "G", "C Code");
    step(s, "C", "Save Changes ?");
    s.send("Y");
    ASSERT_TRUE(s.wait_text("Menu: gen")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("outside KORVA")) << s.screen_text();
    EXPECT_TRUE(fs::exists(menus(s) / "gen.mnu"));
    s.send(keys::enter);
    exits_to_launcher(s, stub);
}

TEST_F(Choicesmith, ExtrasSwitchTheTimeOnAndTheSaveKeepsIt) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "clock");
    step(s, "X", "<Extra Options>");
    ASSERT_TRUE(s.wait_text("MM/DD/YY")) << s.screen_text();
    keys_slowly(s, keys::down);
    keys_slowly(s, " ");
    esc(s);
    step(s, "F", "Open ...");
    keys_slowly(s, "S");
    s.idle();
    const std::string mnu = file_bytes(menus(s) / "clock.mnu");
    ASSERT_EQ(mnu.size(), 3u * 92);
    EXPECT_EQ(mnu.substr(2 * 92, 92), prompt("Time", "HH:NN", 1, 'N', 'N', 19999, 0x200, "HH:NN"));
    EXPECT_EQ(mnu.substr(92, 92), prompt("Date", "MM/DD/YY", 1, 'N', 'N', 19998, 0, "MM/DD/YY"));
}

// The menu type letter is edited without a label beside it (it would be the label of the type
// before); a letter that names no type is refused, and the label shows once a type is taken.
TEST_F(Choicesmith, AWrongMenuTypeLetterShowsNoOtherTypesLabel) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "N", "Menu Name .... :");
    step(s, "typed" + keys::enter, "create it ?");
    step(s, "Y", "Help File Name : typed");
    for (int i = 0; i < 3; ++i) keys_slowly(s, keys::enter);  // help, password, designer
    keys_slowly(s, "X");
    EXPECT_EQ(s.screen_text().find("Single Key Auto"), std::string::npos) << s.screen_text();
    step(s, keys::enter, "Allowable menu types are S, A, D, N, or P");
    keys_slowly(s, keys::enter);
    EXPECT_EQ(s.screen_text().find("Single Key Auto"), std::string::npos) << s.screen_text();
    step(s, "P" + keys::enter, "P: Pop-Up Bar");
}

// The eXtras list's key bar is the same after a mask was changed with F7 as before.
TEST_F(Choicesmith, ExtrasKeyBarStaysAfterAnEdit) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "clock");
    step(s, "X", "<Extra Options>");
    ASSERT_TRUE(s.wait_text("MM/DD/YY")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    const std::string before = s.row_text(23);
    EXPECT_NE(before.find("Toggle"), std::string::npos) << before;
    keys_slowly(s, keys::f(7));
    keys_slowly(s, keys::enter);
    EXPECT_EQ(s.row_text(23), before) << s.screen_text();
    esc(s);
}

TEST_F(Choicesmith, LittleMemoryPaintsWithoutTheSaveScreen) {
    // Room for the page and the preview, not for the undo copies and the save buffer.
    session s(choicesmith(), 24, 80, {stub.path_entry(), "KORVA_MEMORY=6000"});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "small");
    add_prompt(s, "Only", "");
    esc(s);
    step(s, "D", "Not Enough Memory !");
    EXPECT_TRUE(s.wait_text("Save Screen NOT Active")) << s.screen_text();
}

TEST_F(Choicesmith, TheLaunchersEntryStartsItAndItsExitComesBack) {
    // The real launcher stand-in, found first on PATH as the harness sets it.
    session s({"/bin/sh", "-c", "mkdir -p menus && exec korva"});
    ASSERT_TRUE(s.wait_text("Choose a program")) << s.screen_text();
    s.send("C");
    ASSERT_TRUE(s.wait_text("Menu Name: ")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "X", "Exit Menu Definition ?");
    s.send("Y");
    ASSERT_TRUE(s.wait_text("Choose a program")) << s.screen_text();
    s.send("Q");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Generate Document: the print dialog, the program definition document built into File and
// shown in the viewer, its sections in the file.
TEST_F(Choicesmith, DocumentToFileThenViewIt) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_menu(s, "docm");
    esc(s);
    step(s, "G", "C Code");
    step(s, "D", "Check paper alignment");
    step(s, "P", "View Document");
    step(s, "Y", "KORVA Menu Module  -  Program Definition Document");
    esc(s);
    ASSERT_TRUE(s.wait_text("Check paper alignment")) << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();

    const std::string doc = file_bytes(fs::path(s.folder()) / "file");
    size_t at = 0;
    for (const char* text : {"Menu Name - docm", "Menu Header Information", "Designed By     - ",
                             "Positioning of Menu Prompts", "No Prompts Defined", "Menu Extras",
                             "Menu Layouts", "1234567890"}) {
        at = doc.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << doc;
    }
}

// Screen files that cannot be read as the settings say (packed by default): File > Open gives
// one message naming the file and the reason, the menu is not opened, the file is left as it
// was, and the program goes on.
struct unreadable_screens {
    const char* name;
    std::string mxt;
    const char* why;
};

class DamagedScreens : public Choicesmith, public ::testing::WithParamInterface<unreadable_screens> {};

TEST_P(DamagedScreens, OpenNamesTheFileAndTheProgramGoesOn) {
    const unreadable_screens& c = GetParam();
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    put_file(menus(s) / "damaged.mnu", header("damaged", 1) + prompt("payroll", "Run payroll", 1, 'N', 'Y', 1, 0x200) + extras());
    put_file(menus(s) / "damaged.mxt", c.mxt);
    step(s, "O", "DAMAGED");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("damaged.mxt cannot be read:")) << s.screen_text();
    EXPECT_TRUE(s.wait_text(c.why)) << s.screen_text();
    EXPECT_TRUE(s.wait_text("The menu is not opened"));
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_gone("cannot be read")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.screen_text().find("Decompression Failed"), std::string::npos);
    EXPECT_EQ(waitpid(s.pid(), nullptr, WNOHANG), 0) << "still running";
    EXPECT_EQ(s.row_text(0).find("Menu Name: damaged"), std::string::npos) << s.row_text(0);
    EXPECT_EQ(file_bytes(menus(s) / "damaged.mxt"), c.mxt);
    // The program goes on: another menu is made and saved.
    step(s, "F", "Open ...");
    new_menu(s, "fresh");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedScreens,
    ::testing::Values(unreadable_screens{"Random", std::string("\x8e\x21\xf0\x07\x33\x9a\x00\x5d\xc4\x18", 10), "not in the packed form"},
                      unreadable_screens{"PlainScreens", std::string(1840, ' ') + std::string(1840, '\1'), "not in the packed form"},
                      unreadable_screens{"OddLength", blank_screen_packed() + "x", "ends inside a pair"}),
    [](const auto& info) { return std::string(info.param.name); });

// A menu file that counts more screens than its screen file holds (the two saved apart): the menu
// opens, the missing screens blank, after one message.
TEST_F(Choicesmith, FewerScreensThanCountedOpenWithTheRestBlank) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    std::string h = header("few", 1);
    h.replace(6, 2, u16(3));
    put_file(menus(s) / "few.mnu", h + prompt("payroll", "Run payroll", 1, 'N', 'Y', 1, 0x200) + extras());
    put_file(menus(s) / "few.mxt", blank_screen_packed());
    step(s, "O", "FEW");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("few.mxt holds 1 of the 3 screens")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("the missing screens are blank"));
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Menu Name: few")) << s.screen_text();
    s.idle();
    step(s, keys::enter, "Run payroll");
}

// The work file of a run that ends without closing its menu (killed, its terminal closed) is
// gone once choicesmith starts again in that folder; a running one's stays.
struct ending {
    const char* name;
    int signal;
};

class WorkFileLeft : public Choicesmith, public ::testing::WithParamInterface<ending> {};

TEST_P(WorkFileLeft, IsRemovedAtTheNextStart) {
    session first(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(first.wait_text("Open ...")) << first.screen_text();
    put_file(menus(first) / "work.mnu", header("work", 1) + prompt("payroll", "Run payroll", 1, 'N', 'Y', 1, 0x200) + extras());
    put_file(menus(first) / "work.mxt", blank_screen_packed());
    step(first, "O", "WORK");
    first.send(keys::enter);
    ASSERT_TRUE(first.wait_text("Menu Name: work")) << first.screen_text();
    auto work_files = [&] {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(menus(first)))
            if (e.path().extension() == ".tmp") v.push_back(e.path().filename().string());
        return v;
    };
    char mine[16];
    std::snprintf(mine, sizeof mine, "ks%06lx.tmp", static_cast<unsigned long>(first.pid()));
    ASSERT_EQ(work_files(), std::vector<std::string>{mine}) << "one work file, named for the run";

    // A second run in the same folder leaves the first one's work file while it runs.
    const std::string here = "cd '" + first.folder() + "' && exec choicesmith";
    {
        session other({"/bin/sh", "-c", here}, 24, 80, {stub.path_entry(), "HOME=" + first.folder()});
        ASSERT_TRUE(other.wait_text("Open ...")) << other.screen_text();
        EXPECT_TRUE(fs::exists(menus(first) / mine));
    }
    kill(first.pid(), GetParam().signal);
    ASSERT_NE(first.wait_exit(), -1);
    EXPECT_TRUE(fs::exists(menus(first) / mine)) << "a killed run cannot remove it itself";

    session next({"/bin/sh", "-c", here}, 24, 80, {stub.path_entry(), "HOME=" + first.folder()});
    ASSERT_TRUE(next.wait_text("Open ...")) << next.screen_text();
    EXPECT_TRUE(work_files().empty()) << work_files()[0];
}

INSTANTIATE_TEST_SUITE_P(Endings, WorkFileLeft,
                         ::testing::Values(ending{"Killed", SIGKILL}, ending{"Terminated", SIGTERM},
                                           ending{"TerminalClosed", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::e2e
