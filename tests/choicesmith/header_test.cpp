// The menu header form through the memory backend as a table of typed keys: the menu type step
// (its letters, its refusal, Tab keeping the type, the F2 choice), the name step of New with the
// unique-name rule, and the program picker over the project's directories.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "choicesmith/header.h"
#include "menu_fixture.h"
#include "screen/choice.h"

namespace korva::test {
namespace {

struct type_case {
    const char* what;
    int16_t start;            // the header's type before the form
    std::vector<int> keys;    // typed in the type step
    int16_t type;             // the header's type afterwards
    bool refused;             // the type message was shown
};

class TypeStepTest : public MenuTest, public ::testing::WithParamInterface<type_case> {};

TEST_P(TypeStepTest, TypedKeys) {
    const type_case& c = GetParam();
    std::strcpy(menu_hdr.help, "main");
    menu_hdr.type = c.start;
    // Help, password and designer steps accepted as they are; the type keys; Esc in the next
    // program step (the form ends, the type stays).
    keys({K_ENTER, K_ENTER, K_ENTER});
    keys(c.keys);
    keys({K_ESC});
    header_form(FORM_EDIT);
    EXPECT_EQ(menu_hdr.type, c.type);
    const bool said = !messages.empty() && messages[0] == "Allowable menu types are S, A, D, N, or P";
    EXPECT_EQ(said, c.refused) << (messages.empty() ? "" : messages[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypeStepTest,
    ::testing::Values(
        type_case{"A", -1, {'a', K_ENTER}, 0, false},
        type_case{"P", 0, {'p', K_ENTER}, 1, false},
        type_case{"S", 0, {'S', K_ENTER}, 2, false},
        type_case{"D", 0, {'d', K_ENTER}, 3, false},
        type_case{"N", 0, {'n', K_DOWN}, 4, false},
        type_case{"another letter is refused and asked again", 1, {'q', K_ENTER, 'd', K_ENTER}, 3, true},
        type_case{"Tab keeps the old type", 2, {'n', K_TAB, K_ENTER, K_ENTER, K_ENTER, K_ENTER}, 2, false},
        type_case{"F2 chooses from the list", 0, {K_F2, K_DOWN, K_DOWN, K_DOWN, K_ENTER}, 3, false},
        type_case{"Esc in the list changes nothing", 4, {K_F2, K_ESC}, 4, false},
        type_case{"a type left unchosen becomes A", -1, {K_TAB, K_ESC}, 0, false}),
    case_name);

TEST_F(MenuTest, TypeStepShowsTheLabelOfANewMenu) {
    std::strcpy(menu_hdr.help, "main");
    menu_hdr.type = -1;
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ESC});
    header_form(FORM_EDIT);
    // The screen as the last key found it: the type step took the first type and showed its
    // label (none beside the letter while it is edited), and Esc in the next step left the
    // header at 0.
    EXPECT_EQ(menu_hdr.type, 0);
    EXPECT_EQ(screen_text(11, 29, 18), "A: Single Key Auto");
}

// While the type letter is edited no label stands beside it: a label could only be that of
// the type before, and a wrong letter typed would read as that type.
TEST_F(MenuTest, TypeLetterIsEditedWithoutALabel) {
    std::strcpy(menu_hdr.help, "main");
    menu_hdr.type = 1;
    keys({K_ENTER, K_ENTER, K_ENTER, 'X', K_ESC});
    header_form(FORM_EDIT);
    EXPECT_EQ(screen_text(11, 29, 18), "X                 ");
    EXPECT_EQ(menu_hdr.type, 1);
}

struct unique_case {
    const char* file;
    const char* message;
};

TEST_F(MenuTest, UniqueNameRuleAcrossTheProjectsObjects) {
    const unique_case cases[] = {
        {"screens/sales.scr", "A Screen of This Name Already Exists"},
        {"reports/sales.rpt", "A Report of This Name Already Exists"},
        {"batches/sales.upd", "A Batch Process of This Name Already Exists"},
        {"menus/sales.mnu", "A Menu of This Name Already Exists"},
    };
    for (const unique_case& c : cases) {
        messages.clear();
        write_bytes(c.file, "x");
        EXPECT_EQ(unique_name("SALES"), 0) << c.file;
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0], c.message);
        std::filesystem::remove(c.file);
    }
    // Screen first, menu last.
    write_bytes("menus/both.mnu", "x");
    write_bytes("screens/both.scr", "x");
    messages.clear();
    EXPECT_EQ(unique_name("both"), 0);
    EXPECT_EQ(messages[0], "A Screen of This Name Already Exists");
    EXPECT_EQ(unique_name("salesx"), 1);
}

TEST_F(MenuTest, NameStepOfNewRefusesUsedNamesAndMakesTheMenuFile) {
    write_bytes("screens/taken.scr", "x");
    menu_hdr.type = -1;
    // A used name, then a free one with the create question answered Yes; the rest of the
    // form accepted (help, password, designer, type A, next program empty).
    type("taken");
    keys({K_ENTER});
    keys({K_HOME});
    type("fresh   ");
    keys({K_ENTER, 'Y', K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    header_form(FORM_NEW);
    EXPECT_STREQ(menu_name, "fresh");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "A Screen of This Name Already Exists");
    EXPECT_EQ(menus("fresh.mnu").substr(0, 92), header_bytes("fresh", 0, 1, -1));
    EXPECT_EQ(menu_hdr.type, 0);
    EXPECT_STREQ(menu_hdr.help, "fresh");
}

TEST_F(MenuTest, EscOnTheNameLeavesNoMenu) {
    type("gone");
    keys({K_ESC});
    EXPECT_EQ(header_form(FORM_NEW), K_ESC);
    EXPECT_STREQ(menu_name, "");
    EXPECT_TRUE(std::filesystem::is_empty("menus"));
}

TEST_F(MenuTest, ProgramPickerChoosesByKindAndFile) {
    write_bytes("screens/entry.scr", "x");
    write_bytes("screens/longname.scr", "x");
    write_bytes("menus/sub.mnu", "x");
    char result[16] = "";
    keys({K_ENTER, K_DOWN, K_ENTER});  // Screens, then the second file
    EXPECT_EQ(pick_program(9, 20, "Programs", 0, 15, result), 1);
    EXPECT_STREQ(result, "longname");
    keys({K_ENTER, K_ENTER});  // from the third option: Menus
    EXPECT_EQ(pick_program(9, 75, "Actions", 2, 15, result), 1);
    EXPECT_STREQ(result, "sub");
    // A cancelled choice over a field that holds a name still gives 1; over an empty one 0.
    keys({K_ESC});
    EXPECT_EQ(pick_program(9, 20, "Programs", 0, 15, result), 1);
    result[0] = '\0';
    keys({K_ESC});
    EXPECT_EQ(pick_program(9, 20, "Programs", 0, 15, result), 0);
}

TEST_F(MenuTest, YesNoFieldKeys) {
    struct yn_case {
        std::vector<int> keys;
        int initial, value, last;
    };
    const yn_case cases[] = {
        {{'y'}, 0, 1, 'y'},          {{'N'}, 1, 0, 'N'},
        {{' ', K_ENTER}, 0, 1, K_ENTER}, {{' ', ' ', K_ENTER}, 0, 0, K_ENTER},
        {{K_UP}, 1, 1, K_UP},        {{'q', K_DOWN}, 0, 0, K_DOWN},
    };
    for (const yn_case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(yes_no_field(6, 59, 3, 10, c.initial, K_UP, K_DOWN, 0), c.value);
        EXPECT_EQ(lastkey, c.last);
    }
}

}  // namespace
}  // namespace korva::test
