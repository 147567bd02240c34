// The prompt editor and the extra fields through the memory backend: the editor's steps as typed
// keys, what a new prompt keeps or drops, the sub-menu rule, the program name check, the
// next-prompt position, the extra-field mask and toggle, and the renumbering after Maintenance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "choicesmith/header.h"
#include "menu_fixture.h"

namespace korva::test {
namespace {

class PromptTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        screen_count = 1;
        use_lst(PROMPT_SLOT);
    }
    // Runs the editor on a new prompt at list row 6.
    static prmnode* edit_new(const std::vector<int>& typed) {
        keys(typed);
        return static_cast<prmnode*>(prompt_editor(6, nullptr));
    }
};

std::vector<int> text_keys(const char* s, std::vector<int> then) {
    std::vector<int> v;
    for (const char* p = s; *p; ++p) v.push_back(static_cast<unsigned char>(*p));
    v.insert(v.end(), then.begin(), then.end());
    return v;
}

struct editor_case {
    const char* what;
    std::vector<int> keys;
    bool kept;
    const char* text, *program;
    char submenu, ret;
};

class EditorStepsTest : public PromptTest, public ::testing::WithParamInterface<editor_case> {};

TEST_P(EditorStepsTest, TypedKeys) {
    const editor_case& c = GetParam();
    prmnode* p = edit_new(c.keys);
    EXPECT_EQ(pending_keys(), 0);
    if (!c.kept) {
        EXPECT_EQ(p, nullptr);
        return;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->prompt, c.text);
    EXPECT_STREQ(p->program, c.program);
    EXPECT_EQ(p->submenu, c.submenu);
    EXPECT_EQ(p->ret, c.ret);
    EXPECT_EQ(p->flags, PRM_ON);
    prm_free(p);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorStepsTest,
    ::testing::Values(
        editor_case{"all four steps", text_keys("Payroll", {K_ENTER, 'p', 'a', 'y', K_ENTER, 'n', 'y'}),
                    true, "Payroll", "pay", 'N', 'Y'},
        editor_case{"Esc on the text of a new prompt adds nothing", {'H', 'i', K_ESC}, false, "", "",
                    'N', 'N'},
        editor_case{"Tab on the text keeps the prompt as it is", text_keys("Hi", {K_TAB}), true, "Hi",
                    "", 'N', 'N'},
        editor_case{"Tab with an empty text asks again", text_keys("", {K_TAB, 'A', K_TAB}), true, "A",
                    "", 'N', 'N'},
        editor_case{"an empty program is allowed", text_keys("Quit", {K_ENTER, K_ENTER, K_ENTER, K_ENTER}),
                    true, "Quit", "", 'N', 'N'},
        editor_case{"a sub-menu returns without asking", text_keys("Sub", {K_ENTER, K_ENTER, 'y'}), true,
                    "Sub", "", 'Y', 'Y'},
        editor_case{"Esc on a later step keeps the prompt", text_keys("Keep", {K_ENTER, K_ESC}), true,
                    "Keep", "", 'N', 'N'},
        editor_case{"Up goes back a step, the text typed over", text_keys("One", {K_ENTER, K_UP, 'X', K_ENTER, K_ENTER, 'n', 'n'}),
                    true, "Xne", "", 'N', 'N'}),
    case_name);

TEST_F(PromptTest, ProgramNamesMustBePlainFileNames) {
    EXPECT_EQ(program_name_ok(""), 1);
    EXPECT_EQ(program_name_ok("payroll"), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(program_name_ok("a b"), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Bad file name - < b>");
}

TEST_F(PromptTest, ProgramChosenWithF2) {
    write_bytes("menus/submenu.mnu", "x");
    // F2 opens the picker on Menus: Enter takes the kind, Enter the file.
    prmnode* p = edit_new(text_keys("Go", {K_ENTER, K_F2, K_ENTER, K_ENTER, 'y'}));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->program, "submenu");
    EXPECT_EQ(p->submenu, 'Y');
    EXPECT_EQ(p->ret, 'Y');
    prm_free(p);
}

TEST_F(PromptTest, NextPromptPositionAdvances) {
    struct step_case {
        int16_t row, col, next_row, next_col;
    };
    // 24 screen rows: the row goes back to 1 when it reaches 23, the column 10 on, then to 1 at 61.
    const step_case cases[] = {{1, 1, 2, 1}, {22, 1, 1, 11}, {22, 51, 1, 1}, {5, 40, 6, 40}};
    for (const step_case& c : cases) {
        next_row = c.row;
        next_col = c.col;
        advance_next_prompt();
        EXPECT_EQ(next_row, c.next_row) << c.row << "," << c.col;
        EXPECT_EQ(next_col, c.next_col) << c.row << "," << c.col;
    }
    // Each completed text moves it; the new prompt takes the position it found.
    next_row = 3;
    next_col = 60;
    prmnode* p = edit_new(text_keys("123456789012345678901234567890", {K_TAB}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->row, 3);
    EXPECT_EQ(p->col, 1);  // thirty characters from column 60 would pass the edge
    EXPECT_EQ(next_row, 4);
    prm_free(p);
}

TEST_F(PromptTest, ExtraFieldsMaskAndToggle) {
    new_menu("extras");
    use_lst(EXTRA_SLOT);
    auto* date = static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->data);
    keys({K_HOME});
    keys(text_keys("DD.MM.YYYY", {K_ENTER}));
    extra_editor(6, date);
    EXPECT_STREQ(date->prompt, "DD.MM.YYYY");
    EXPECT_STREQ(date->mask, "MM/DD/YY");  // the mask field keeps the value it was made with
    keys({'x', K_ESC});
    extra_editor(6, date);
    EXPECT_STREQ(date->prompt, "DD.MM.YYYY");

    auto* time = static_cast<prmnode*>(lst_slots[EXTRA_SLOT].first->next->data);
    extra_toggle(7, time);
    EXPECT_EQ(time->flags, PRM_ON);
    refresh_w();
    EXPECT_EQ(screen_text(7, 6, 4), "Time");
    EXPECT_EQ(screen_attr(7, 6), attrset[2]);
    extra_toggle(7, time);
    EXPECT_EQ(time->flags, 0);
}

TEST_F(PromptTest, RenumberKeepsNumbersConsecutivePerScreen) {
    screen_count = 2;
    prmnode* a = add_prompt({"a", "A", 1, 1, 1, 'N', 'N', 1});
    prmnode* b = add_prompt({"b", "B", 1, 2, 1, 'N', 'N', 2});
    prmnode* c = add_prompt({"c", "C", 2, 1, 1, 'N', 'N', 7});
    prmnode* d = add_prompt({"d", "D", 2, 2, 1, 'N', 'N', 8});
    use_lst(PROMPT_SLOT);
    renumber();
    EXPECT_EQ(a->opts[4], 1);
    EXPECT_EQ(b->opts[4], 2);
    EXPECT_EQ(c->opts[4], 3);
    EXPECT_EQ(d->opts[4], 4);
    // Two equal numbers on one screen end up different, both in the screen's range.
    b->opts[4] = 1;
    renumber();
    EXPECT_NE(a->opts[4], b->opts[4]);
    EXPECT_GE(std::min(a->opts[4], b->opts[4]), 1);
    EXPECT_LE(std::max(a->opts[4], b->opts[4]), 2);
}

}  // namespace
}  // namespace korva::test
