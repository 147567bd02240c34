// The sub-menu preview: a sub-menu's first screen and prompts drawn from its own files (plain
// and packed), the not-defined box for a missing or damaged one, the window dragged and its
// place kept in the prompt's option words, and the open menu left exactly as it was.
#include <filesystem>

#include "choicesmith/design.h"
#include "choicesmith/preview.h"
#include "menu_fixture.h"

namespace korva::test {
namespace {

constexpr int PLANE = 23 * 80;

// A plain screen file of one screen: "TITLE" in bold at page cell (2, 10) and an upper left
// corner box cell at (6, 20).
std::string plain_screen() {
    std::string chars(PLANE, ' '), attrs(PLANE, '\1');
    chars.replace(1 * 80 + 9, 5, "TITLE");
    attrs.replace(1 * 80 + 9, 5, std::string(5, '\5'));
    chars[5 * 80 + 19] = 2;
    attrs[5 * 80 + 19] = 0x11;
    return chars + attrs;
}

void write_submenu(const std::string& name, int16_t type, const std::string& mxt) {
    write_bytes("menus/" + name + ".mnu", header_bytes(name, 2, 1, type) +
                                              prompt_bytes({"a", "Alpha", 1, 3, 5}) +
                                              prompt_bytes({"b", "Beta", 1, 4, 5}) + extras_bytes());
    write_bytes("menus/" + name + ".mxt", mxt);
}

class PreviewTest : public MenuTest {
protected:
    prmnode* opener(const char* program) {
        new_menu("main");
        return add_prompt({program, "Open it", 1, 5, 5, 'Y', 'N', 1});
    }
    // Screen row r from column c, n cells, while the preview window is current.
    static std::string row_text(int r, int c, int n) {
        refresh_w();
        return screen_text(r, c, n);
    }
};

TEST_F(PreviewTest, DrawsTheSubMenusScreenAndPrompts) {
    write_submenu("sub", 0, plain_screen());
    prmnode* p = opener("sub");
    ASSERT_EQ(open_preview(p), 1);
    // The box is rows 2-6, columns 5-20 of the sub-menu's page, at screen row 2, column 1.
    EXPECT_EQ(p->opts[2], 16);
    EXPECT_EQ(p->opts[3], 5);
    EXPECT_EQ(row_text(2, 6, 5), "TITLE");
    EXPECT_NE(screen_attr(2, 6), screen_attr(2, 11)) << "TITLE in bold";
    EXPECT_EQ(row_text(3, 1, 6), "Alpha ");
    EXPECT_EQ(row_text(4, 1, 5), "Beta ");
    EXPECT_EQ(screen_ch(6, 16), 0xDA);
    delete_w();
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreviewTest, NumberedSubMenuWidensTheBoxForTheNumbers) {
    write_submenu("num", 3, packed_blank_screens(1));
    prmnode* p = opener("num");
    ASSERT_EQ(open_preview(p), 1);
    // Prompts only (the screen is blank): rows 3-4, columns 5 to 5 + 5 - 1 + 4.
    EXPECT_EQ(p->opts[2], 9);
    EXPECT_EQ(p->opts[3], 2);
    EXPECT_EQ(row_text(2, 1, 9), "### Alpha");
    EXPECT_EQ(row_text(3, 1, 8), "### Beta");
    delete_w();
}

struct missing_case {
    const char* what;
    const char* program;
    bool write_menu;
    std::string mxt;  // written when not empty
    bool message;     // a message says what was wrong
};

class NotDefined : public PreviewTest, public ::testing::WithParamInterface<missing_case> {};

TEST_P(NotDefined, ShowsTheProgramName) {
    const missing_case& t = GetParam();
    if (t.write_menu) write_submenu(t.program, 0, t.mxt);
    if (t.write_menu && t.mxt.empty()) std::filesystem::remove(std::string("menus/") + t.program + ".mxt");
    prmnode* p = opener(t.program);
    EXPECT_EQ(open_preview(p), 0);
    EXPECT_EQ(row_text(3, 2, 7), std::string(t.program) + std::string(7 - strlen(t.program), ' '));
    EXPECT_EQ(row_text(4, 2, 6), "IS NOT");
    EXPECT_EQ(row_text(5, 2, 7), "DEFINED");
    EXPECT_EQ(p->opts[2], 9);
    EXPECT_EQ(p->opts[3], 5);
    EXPECT_EQ(!messages.empty(), t.message);
    if (t.message) {
        // One message, naming the screen file.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(std::string(t.program) + ".mxt"), std::string::npos) << messages[0];
    }
    delete_w();
}

INSTANTIATE_TEST_SUITE_P(
    Preview, NotDefined,
    ::testing::Values(missing_case{"no_menu_file", "nosuch", false, "", false},
                      missing_case{"no_screen_file", "noscr", true, "", false},
                      missing_case{"damaged_packed_screen", "bad", true, std::string("RLE\0 \x05 ", 7), true},
                      missing_case{"packed_screen_shorter_than_a_screen", "few", true, std::string("RLE\0 \x05 \x07", 8), true},
                      missing_case{"short_plain_screen", "short", true, std::string(100, ' '), true}),
    case_name);

TEST_F(PreviewTest, WrongVersionSaysSo) {
    write_submenu("old", 0, plain_screen());
    std::string mnu = read_bytes("menus/old.mnu");
    mnu[0] = 13;
    write_bytes("menus/old.mnu", mnu);
    prmnode* p = opener("old");
    EXPECT_EQ(open_preview(p), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"File is Not in v 2.0 Format, please convert"});
    delete_w();
}

TEST_F(PreviewTest, DraggedPlaceIsKeptAndTheOpenMenuIsUntouched) {
    write_submenu("sub", 0, packed_blank_screens(1));
    prmnode* p = opener("sub");
    ASSERT_EQ(ready_work_file(), 1);
    const int16_t fd = pages.work_fd;
    const std::string page(reinterpret_cast<char*>(pages.cur_page), static_cast<size_t>(2 * pages.page_size));
    const std::string work = menus("120000.tmp");
    keys({K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ENTER});
    preview_prompt(p);
    EXPECT_EQ(p->opts[0], 3);
    EXPECT_EQ(p->opts[1], 4);
    EXPECT_EQ(pages.work_fd, fd);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pages.cur_page), static_cast<size_t>(2 * pages.page_size)), page);
    EXPECT_EQ(menus("120000.tmp"), work);
    EXPECT_STREQ(menu_name, "main");
    for (const auto& e : std::filesystem::directory_iterator("menus"))
        EXPECT_NE(e.path().filename().string().substr(0, 2), "pv") << e.path();
    // The next Popup opens it there.
    ASSERT_EQ(open_preview(p), 1);
    EXPECT_EQ(cur_w->row0, 3);
    EXPECT_EQ(cur_w->col0, 3);
    delete_w();
}

TEST_F(PreviewTest, PlaceAtTheBottomRightComesBackToTheCorner) {
    write_submenu("sub", 0, plain_screen());
    prmnode* p = opener("sub");
    p->opts[0] = 22;
    p->opts[1] = 70;
    ASSERT_EQ(open_preview(p), 1);
    // 5 rows from row 23 and 16 columns from column 70 do not fit: both go back to 1.
    EXPECT_EQ(p->opts[0], 1);
    EXPECT_EQ(p->opts[1], 1);
    delete_w();
}

TEST_F(PreviewTest, PopupInDesignStoresThePlaceInTheMenuFile) {
    write_submenu("sub", 0, plain_screen());
    opener("sub");
    keys({K_F10, K_RIGHT, K_DOWN, K_ENTER, K_ESC});
    act_design();
    EXPECT_TRUE(messages.empty()) << messages[0];
    ASSERT_EQ(save_menu_file("main"), 1);
    const std::string mnu = menus("main.mnu");
    ASSERT_GE(mnu.size(), 2u * 92);
    auto word = [&mnu](int at) { return static_cast<uint8_t>(mnu[92 + at]) | static_cast<uint8_t>(mnu[92 + at + 1]) << 8; };
    EXPECT_EQ(word(68), 2);   // top screen row - 1
    EXPECT_EQ(word(70), 2);   // left column
    EXPECT_EQ(word(72), 16);  // width
    EXPECT_EQ(word(74), 5);   // height
}

}  // namespace
}  // namespace korva::test
