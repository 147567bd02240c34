// choicesmith on a pseudo-terminal importing a 1.3 menu: the old menu and screen files written
// from their record layouts, File > Import with a new name, the header form, Save, and the new
// .mnu and packed .mxt checked byte for byte; a damaged old file refused with a message while
// the program goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "choicesmith_session.h"

namespace fs = std::filesystem;

namespace korva::e2e {
namespace {

std::string record(size_t len, std::initializer_list<std::pair<int, std::string>> parts) {
    std::string r(len, '\0');
    for (const auto& [at, s] : parts) r.replace(static_cast<size_t>(at), s.size(), s);
    return r;
}

// The 1.3 menu: header (version 13, 2 records, 1 screen, help, type 3, next program) and one
// prompt on screen 1 at row 4, column 6, attribute 2, a sub-menu, preview at (8, 30).
std::string old_menu() {
    return record(68, {{0, u16(13)}, {4, u16(2)}, {6, u16(1)}, {8, "oldhelp"}, {20, u16(3)},
                       {22, "nextprog"}}) +
           record(68, {{0, "payroll"}, {10, "Run the Payroll"}, {40, std::string{1, 4, 6}},
                       {44, u16(2)}, {46, "YN"}, {48, u16(8) + u16(30)}});
}
// Its one screen: a title on the first row, underlined.
std::string old_screen_chars() {
    std::string c(1840, ' ');
    c.replace(10, 13, "OLD MAIN MENU");
    return c;
}
std::string old_screen_attrs() {
    std::string a(1840, '\1');
    a.replace(10, 13, std::string(13, '\3'));
    return a;
}

// The packed form of records: "RLE\0", then per record runs of (byte, count), a run ending at a
// different byte, after 255 bytes or at the record's end.
std::string packed(std::initializer_list<std::string> records) {
    std::string s("RLE\0", 4);
    for (const std::string& r : records)
        for (size_t i = 0; i < r.size();) {
            size_t n = 1;
            while (i + n < r.size() && r[i + n] == r[i] && n < 255) ++n;
            s += std::string{r[i], static_cast<char>(n)};
            i += n;
        }
    return s;
}

// The suite's own name, on the shared set-up.
class Import13 : public choicesmith_test {};

TEST_F(Import13, AnOldMenuImportedAndSavedGivesTheNewFiles) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Import ...")) << s.screen_text();
    put_file(menus(s) / "old.mnu", old_menu());
    put_file(menus(s) / "old.mxt", old_screen_chars() + old_screen_attrs());

    step(s, "I", "OLD");
    step(s, keys::enter, "New Menu Name:");
    step(s, "fresh" + keys::enter, "create it ?");
    step(s, "Y", "Designed by .. : 1.3 Import");
    EXPECT_TRUE(s.wait_text("Help File Name : oldhelp")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("D: Single Digit")) << s.screen_text();
    for (int i = 0; i < 5; ++i) {
        s.send(keys::enter);
        s.idle();
    }
    ASSERT_TRUE(s.wait_text("Menu Name: fresh")) << s.screen_text();
    s.idle();

    // Maintenance lists the imported prompt.
    step(s, keys::enter, "Run the Payroll");
    s.send(keys::esc);
    s.idle();
    step(s, "F", "Open ...");
    s.send("S");
    s.idle();

    const std::string header =
        record(92, {{0, u16(20)}, {4, u16(2)}, {6, u16(1)}, {8, "oldhelp"}, {32, u16(3)},
                    {34, "nextprog"}, {45, "fresh"}, {56, "1.3 Import"}, {68, u16(24)},
                    {70, u16(80)}});
    const std::string prompt =
        record(92, {{0, "payroll"}, {10, "Run the Payroll"}, {60, std::string{1, 4, 6}},
                    {64, u16(2)}, {66, "YN"}, {68, u16(8) + u16(30)}, {76, u16(1)},
                    {78, u16(0x200)}});
    auto extra = [](const std::string& name, const std::string& mask, uint16_t order) {
        return record(92, {{0, name}, {10, mask}, {40, mask}, {60, std::string{1, 1, 1}},
                           {64, u16(1)}, {66, "NN"}, {68, u16(1) + u16(1)}, {76, u16(order)}});
    };
    EXPECT_EQ(file_bytes(menus(s) / "fresh.mnu"),
              header + prompt + extra("Date", "MM/DD/YY", 19998) + extra("Time", "HH:NN", 19999));
    EXPECT_EQ(file_bytes(menus(s) / "fresh.mxt"), packed({old_screen_chars(), old_screen_attrs()}));
    EXPECT_EQ(file_bytes(menus(s) / "old.mnu"), old_menu());

    step(s, "F", "Open ...");
    step(s, "X", "Exit Menu Definition ?");
    s.send("Y");
    ASSERT_NE(s.wait_exit(), -1) << s.screen_text();
    EXPECT_EQ(stub.args(), "$G{DOWN}$\n");
}

TEST_F(Import13, ADamagedOldMenuIsRefusedAndTheProgramGoesOn) {
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Import ...")) << s.screen_text();
    // The header counts five records; the file holds two.
    std::string bad = old_menu();
    bad.replace(4, 2, u16(5));
    put_file(menus(s) / "old.mnu", bad);
    step(s, "I", "OLD");
    step(s, keys::enter, "The 1.3 menu file old.mnu is damaged:");
    EXPECT_TRUE(s.wait_text("it holds fewer records than its header counts")) << s.screen_text();
    s.send(keys::enter);  // the box closed: the chooser again
    step(s, "", "OLD");
    s.send(keys::esc);
    s.idle();
    EXPECT_EQ(waitpid(s.pid(), nullptr, WNOHANG), 0) << "still running";
    step(s, "F", "Open ...");
    step(s, "X", "Exit Menu Definition ?");
    s.send("Y");
    ASSERT_NE(s.wait_exit(), -1) << s.screen_text();
    EXPECT_FALSE(fs::exists(menus(s) / "fresh.mnu"));
}

// Old menu files that cannot be imported, through File > Import: one message naming the file,
// nothing imported (no new menu), and the program goes on.
struct bad_old_menu {
    const char* name;
    std::string mnu;
    const char* named;  // how the one message names the file
    const char* said;   // and why
};

class Import13Damaged : public choicesmith_test, public ::testing::WithParamInterface<bad_old_menu> {};

TEST_P(Import13Damaged, OneMessageNamingTheFileAndNothingImported) {
    const bad_old_menu& c = GetParam();
    session s(choicesmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Import ...")) << s.screen_text();
    put_file(menus(s) / "old.mnu", c.mnu);
    put_file(menus(s) / "old.mxt", old_screen_chars() + old_screen_attrs());
    step(s, "I", "OLD");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text(c.named)) << s.screen_text();
    EXPECT_TRUE(s.wait_text(c.said)) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("New Menu Name:"), std::string::npos) << s.screen_text();
    s.send(keys::enter);
    step(s, "", "OLD");
    s.send(keys::esc);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(waitpid(s.pid(), nullptr, WNOHANG), 0) << "still running";
    step(s, "F", "Open ...");
    step(s, "X", "Exit Menu Definition ?");
    s.send("Y");
    ASSERT_NE(s.wait_exit(), -1) << s.screen_text();
    int files = 0;
    for (const auto& e : fs::directory_iterator(menus(s))) files += e.is_regular_file();
    EXPECT_EQ(files, 2) << "only the old menu's two files";
    EXPECT_EQ(file_bytes(menus(s) / "old.mnu"), c.mnu);
}

std::string version_20_menu() {
    return record(92, {{0, u16(20)}, {4, u16(1)}, {6, u16(1)}, {45, "old"}, {68, u16(24)}, {70, u16(80)}}) +
           record(92, {{0, "Date"}}) + record(92, {{0, "Time"}});
}

INSTANTIATE_TEST_SUITE_P(
    Files, Import13Damaged,
    ::testing::Values(bad_old_menu{"Empty", "", "old.mnu", "damaged"},
                      bad_old_menu{"Random", std::string("\x9c\x41\x07\xe2\x5a\x00\x13\xfe\x88\x21\x6b\xd0\x3c", 13), "old.mnu", "damaged"},
                      bad_old_menu{"HeaderOnly", old_menu().substr(0, 68), "old.mnu", "damaged"},
                      bad_old_menu{"AVersion20Menu", version_20_menu(), "Cannot import old", "(version 2.0)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::e2e
