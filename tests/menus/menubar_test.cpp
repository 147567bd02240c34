// The shared menu tables built for a program's actions, and the bar and pull-down drivers on
// the memory screen: rows, columns, hot letters in their colour, moving across the bar,
// menu_step and the one-shot mode.
#include "menus/menubar.h"

#include <cstring>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "screen/choice.h"
#include "screen/window.h"

namespace korva {
namespace {

using namespace korva::test;

void act_a() {}
void act_b() {}

void clear_tables() {
    memset(bar_acts, 0, sizeof bar_acts);
    memset(file_acts, 0, sizeof file_acts);
    memset(import_acts, 0, sizeof import_acts);
    memset(export_acts, 0, sizeof export_acts);
    memset(sort_acts, 0, sizeof sort_acts);
    memset(load_acts, 0, sizeof load_acts);
    memset(gen1_acts, 0, sizeof gen1_acts);
    memset(data_acts, 0, sizeof data_acts);
    memset(gen2_acts, 0, sizeof gen2_acts);
    memset(compile_acts, 0, sizeof compile_acts);
    memset(options_acts, 0, sizeof options_acts);
}

// An element program: File with its sub-pull-downs, Maintenance, Document and Sort.
void element_program() {
    clear_tables();
    bar_acts[BAR_FILE] = submenu_only;
    bar_acts[BAR_MAINT] = act_a;
    bar_acts[BAR_DOCUMENT] = act_b;
    for (int i : {FILE_OPEN, FILE_NEW, FILE_SAVE, FILE_SAVEAS, FILE_COPY, FILE_RENAME,
                  FILE_DELETE, FILE_SHELL, FILE_EXIT})
        file_acts[i] = act_a;
    file_acts[FILE_IMPORT] = submenu_only;
    file_acts[FILE_EXPORT] = submenu_only;
    for (int i : {0, 1, 2, 4, 6}) import_acts[i] = act_a;
    export_acts[1] = act_a;
    for (int i : {0, 1, 2}) sort_acts[i] = act_a;
}

std::vector<std::string> labels(const menuitem* m) {
    std::vector<std::string> v;
    for (; m->label; ++m) v.push_back(m->label);
    return v;
}

TEST(MenuBuild, KeepsOnlyOfferedItemsAndLaysTheBarOut) {
    element_program();
    build_menus();
    EXPECT_EQ(labels(run_bar), (std::vector<std::string>{" File ", " Maintenance ", " Document ",
                                                          " Sort "}));
    const int cols[] = {1, 8, 22, 33};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run_bar[i].row, 2);
        EXPECT_EQ(run_bar[i].col, cols[i]) << run_bar[i].label;
    }
    EXPECT_EQ(run_bar[0].submenu, run_file);
    EXPECT_EQ(run_bar[0].action, nullptr);
    EXPECT_EQ(run_bar[1].action, act_a);
    EXPECT_EQ(run_bar[3].submenu, run_sort);
    // Sort opens one column right of its bar item; File keeps its source column.
    for (const menuitem* m = run_sort; m->label; ++m) EXPECT_EQ(m->col, 34);
    EXPECT_EQ(run_sort[0].row, 4);
    EXPECT_EQ(run_file[0].col, 2);
    // The terminators carry the colours of the normal and the current item.
    EXPECT_EQ(run_bar[4].row, 1);
    EXPECT_EQ(run_bar[4].col, 2);
}

TEST(MenuBuild, FileGroupsAreSeparatedByBlankLines) {
    element_program();
    build_menus();
    struct want {
        const char* label;
        int row;
    } rows[] = {{"Open ...    ", 4},  {"New ...     ", 5},  {"Save        ", 6},
                {"save As ... ", 7},  {"Copy ...    ", 9},  {"Rename ...  ", 10},
                {"Delete ...  ", 11}, {"Import ...  ", 13}, {"Export ...  ", 14},
                {"sheLl       ", 16}, {"eXit        ", 17}};
    ASSERT_EQ(menu_count(run_file), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_STREQ(run_file[i].label, rows[i].label);
        EXPECT_EQ(run_file[i].row, rows[i].row) << rows[i].label;
    }
    EXPECT_EQ(run_file[7].submenu, run_import);
    EXPECT_EQ(run_file[8].submenu, run_export);
    EXPECT_EQ(menu_count(run_import), 5);
    EXPECT_EQ(run_import[0].row, 12);
    EXPECT_EQ(run_import[4].row, 16);
    EXPECT_STREQ(run_import[4].label, "Paradox         ");
    EXPECT_EQ(run_import[0].col, 15);
}

TEST(MenuBuild, KeepRule) {
    clear_tables();
    bar_acts[BAR_FILE] = nullptr;        // never shown, whatever its pull-down holds
    file_acts[FILE_OPEN] = act_a;
    bar_acts[BAR_LOAD] = act_b;          // its pull-down is empty: the action stays
    data_acts[1] = act_a;                // a kept item makes the bar item a pull-down
    bar_acts[BAR_DATA] = act_b;
    compile_acts[0] = nullptr;           // nothing offered: no Compile item
    build_menus();
    EXPECT_EQ(labels(run_bar), (std::vector<std::string>{" Load ", " Data "}));
    EXPECT_EQ(run_bar[0].action, act_b);
    EXPECT_EQ(run_bar[0].submenu, nullptr);
    EXPECT_EQ(run_bar[0].col, 1);
    EXPECT_EQ(run_bar[1].action, nullptr);
    EXPECT_EQ(run_bar[1].submenu, run_data);
    EXPECT_EQ(run_bar[1].col, 8);
    EXPECT_STREQ(run_data[0].label, "Tables  ");
    EXPECT_EQ(run_data[0].col, 9);
    // Building again from the same tables gives the same menus: the tables are only read.
    build_menus();
    EXPECT_EQ(labels(run_bar), (std::vector<std::string>{" Load ", " Data "}));
}

TEST(MenuBuild, EmptySubPullDownLeavesItsFileItemWithoutOne) {
    clear_tables();
    bar_acts[BAR_FILE] = submenu_only;
    file_acts[FILE_IMPORT] = submenu_only;
    build_menus();
    ASSERT_EQ(menu_count(run_file), 1);
    EXPECT_EQ(run_file[0].submenu, nullptr);
}

// What the help hook saw: the help number and the screen at that moment.
struct snapshot {
    int help;
    std::vector<std::string> rows;  // screen rows 1..24
    std::vector<std::vector<uint8_t>> attrs;
};
std::vector<snapshot> shots;

void take_shot(int16_t n) {
    refresh_w();
    snapshot s{n, {}, {}};
    for (int r = 1; r <= 24; ++r) {
        s.rows.push_back(screen_text(r, 1, 80));
        std::vector<uint8_t> a;
        for (int c = 1; c <= 80; ++c) a.push_back(screen_attr(r, c));
        s.attrs.push_back(a);
    }
    shots.push_back(s);
}

class MenuScreen : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        shots.clear();
        help_fn = take_shot;
        element_program();
        build_menus();
    }
    std::vector<int> helps() const {
        std::vector<int> v;
        for (const snapshot& s : shots) v.push_back(s.help);
        return v;
    }
};

TEST_F(MenuScreen, BarAndFilePullDownOnScreen) {
    keys({K_F1, K_ENTER, K_F1, K_ESC, K_ESC});
    bar_menu(run_bar, 1, 0);
    ASSERT_EQ(helps(), (std::vector<int>{19, 41}));

    const snapshot& bar = shots[0];
    EXPECT_EQ(bar.rows[1].substr(0, 38), " File   Maintenance   Document   Sort ");
    // The current item in colour 2; the others in colour 1 with their hot letters in colour 5.
    EXPECT_EQ(bar.attrs[1][1], ATTR_2);
    for (int col : {9, 23, 34}) EXPECT_EQ(bar.attrs[1][col - 1], ATTR_5) << col;
    for (int col : {8, 10, 22, 24, 33, 35}) EXPECT_EQ(bar.attrs[1][col - 1], ATTR_1) << col;

    const snapshot& file = shots[1];
    // Frame from row 3 to row 18, columns 1 to 14; items from row 4 at column 2.
    EXPECT_EQ(static_cast<uint8_t>(file.rows[2][0]), 0xDA);
    EXPECT_EQ(static_cast<uint8_t>(file.rows[2][13]), 0xBF);
    EXPECT_EQ(static_cast<uint8_t>(file.rows[17][0]), 0xC0);
    EXPECT_EQ(static_cast<uint8_t>(file.rows[17][13]), 0xD9);
    EXPECT_EQ(file.rows[3].substr(1, 12), "Open ...    ");
    EXPECT_EQ(file.rows[7].substr(1, 12), "            ");
    EXPECT_EQ(file.rows[8].substr(1, 12), "Copy ...    ");
    EXPECT_EQ(file.rows[16].substr(1, 12), "eXit        ");
    EXPECT_EQ(file.attrs[3][1], ATTR_2);          // Open is current
    EXPECT_EQ(file.attrs[4][1], ATTR_5);          // N of New
    EXPECT_EQ(file.attrs[6][6], ATTR_5);          // A of save As
    EXPECT_EQ(file.attrs[6][1], ATTR_1);
    EXPECT_EQ(file.attrs[15][4], ATTR_5);         // L of sheLl
    EXPECT_EQ(file.attrs[2][0], ATTR_5);          // frame in colour 5
    // The key bar of a pull-down under a bar shows Esc.
    EXPECT_NE(file.rows[23].find("Esc"), std::string::npos);
}

TEST_F(MenuScreen, SubPullDownAndSortPullDownPositions) {
    keys({K_ENTER, 'i', K_F1, K_ESC, K_ESC, 's', K_F1, K_ESC, K_ESC});
    bar_menu(run_bar, 1, 0);
    ASSERT_EQ(helps(), (std::vector<int>{93, 88}));
    const snapshot& imp = shots[0];
    EXPECT_EQ(static_cast<uint8_t>(imp.rows[10][13]), 0xDA);  // frame at row 11, column 14
    EXPECT_EQ(imp.rows[11].substr(14, 16), "dBASE III       ");
    EXPECT_EQ(imp.rows[15].substr(14, 16), "Paradox         ");
    EXPECT_EQ(static_cast<uint8_t>(imp.rows[16][13]), 0xC0);
    const snapshot& sort = shots[1];
    EXPECT_EQ(static_cast<uint8_t>(sort.rows[2][32]), 0xDA);  // frame at row 3, column 33
    EXPECT_EQ(sort.rows[3].substr(33, 12), "Element Name");
    EXPECT_EQ(sort.rows[5].substr(33, 12), "Length      ");
}

TEST_F(MenuScreen, LeftAndRightAcrossTheBar) {
    // Right from File lands on Maintenance (no pull-down, the bar waits), on to Document,
    // then Sort opens at once; Right in the last pull-down wraps to File, Left back to Sort.
    keys({K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT, K_F1, K_RIGHT, K_F1, K_LEFT, K_F1, K_ESC, K_ESC});
    bar_menu(run_bar, 1, 0);
    EXPECT_EQ(helps(), (std::vector<int>{88, 41, 88}));
}

TEST_F(MenuScreen, PullDownRemembersItsItemOnEveryWayOut) {
    keys({K_ENTER, K_DOWN, K_DOWN, K_ESC, K_ENTER, K_F1, K_UP, K_UP, K_UP, K_F1, K_ESC, K_ESC});
    bar_menu(run_bar, 1, 0);
    // Up from the first item wraps to the last.
    EXPECT_EQ(helps(), (std::vector<int>{43, 52}));
    EXPECT_EQ(run_file[menu_count(run_file)].last, 10);
}

int step_calls;
void step_right() {
    ++step_calls;
    menu_step = 1;
}

TEST_F(MenuScreen, ActionSettingMenuStepMovesTheBar) {
    step_calls = 0;
    run_sort[0].action = step_right;  // Sort is the last item: the step wraps to File
    keys({'s', 'e', K_F1, K_ESC, K_ESC});
    bar_menu(run_bar, 1, 0);
    EXPECT_EQ(step_calls, 1);
    EXPECT_EQ(helps(), (std::vector<int>{41}));
    EXPECT_EQ(menu_step, 0);
}

TEST_F(MenuScreen, BarActionWithMenuStep) {
    step_calls = 0;
    run_bar[1].action = step_right;  // Maintenance, then on to Document
    keys({'m', K_F1, K_ESC});
    bar_menu(run_bar, 1, 0);
    EXPECT_EQ(step_calls, 1);
    EXPECT_EQ(helps(), (std::vector<int>{60}));
}

TEST_F(MenuScreen, EscOnTheMainBarDoesNothing) {
    step_calls = 0;
    menuitem bar[] = {
        {2, 1, " Go ", nullptr, step_right, 5, 0},
        {2, 6, " Quit ", nullptr, nullptr, 6, 0},
        {1, 2, nullptr, nullptr, nullptr, 0, 0},
    };
    keys({K_ESC, K_ESC, 'g', K_F1, 'q'});
    int level = zone_level;
    bar_menu(bar, 0, 0);
    EXPECT_EQ(step_calls, 1);
    EXPECT_EQ(helps(), (std::vector<int>{6}));
    EXPECT_EQ(zone_level, level);
}

int oneshot_calls;
void oneshot_action() { ++oneshot_calls; }

TEST_F(MenuScreen, OneShotModeRunsOneActionAndEnds) {
    oneshot_calls = 0;
    menuitem pull[] = {
        {4, 3, "Begin", nullptr, oneshot_action, 7, 0},
        {5, 3, "End  ", nullptr, oneshot_action, 7, 0},
        {1, 2, nullptr, nullptr, nullptr, 0, 0},
    };
    menuitem bar[] = {
        {1, 2, " Block ", pull, nullptr, 8, 0},
        {1, 2, nullptr, nullptr, nullptr, 0, 0},
    };
    static uint16_t painter_bar = 0;
    painter_bar = 0;
    hcreat_w(2, 1, 1, 80, &painter_bar);
    select_w(&main_handle);
    int level = zone_level;
    int16_t hot = hot_colour;
    keys({K_ENTER, 'e', 'x'});  // the x is left unread
    bar_menu(bar, 1, 1, {true, &painter_bar, 2});
    EXPECT_EQ(oneshot_calls, 1);
    EXPECT_EQ(pull[2].last, 1);
    EXPECT_EQ(hot_colour, hot);
    EXPECT_EQ(zone_level, level);
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(find_w(&pull_handles[0]), nullptr);
}

int16_t level_in_action;
bool window_in_action;
void record_level() {
    level_in_action = zone_level;
    window_in_action = find_w(&pull_handles[0]) != nullptr;
}

TEST_F(MenuScreen, CloseFirstRemovesTheWindowButKeepsTheLevelWhileTheActionRuns) {
    menuitem pull[] = {
        {4, 3, "Begin", nullptr, record_level, 7, 0},
        {1, 2, nullptr, nullptr, nullptr, 0, 0},
    };
    for (int16_t oneshot : {0, 1}) {
        SCOPED_TRACE(oneshot ? "one-shot" : "main menus");
        level_in_action = -1;
        window_in_action = true;
        int level = zone_level;
        keys({K_ENTER});
        EXPECT_EQ(pull_menu(pull, 1, 1, 0, {oneshot != 0}), 0);
        EXPECT_FALSE(window_in_action);
        EXPECT_EQ(level_in_action, level + 1);
        EXPECT_EQ(zone_level, level);
        EXPECT_EQ(find_w(&pull_handles[0]), nullptr);
    }
}

TEST_F(MenuScreen, LowerCaseHotLetterChoosesAtOnce) {
    step_calls = 0;
    run_file[1].action = step_right;  // New ...
    keys({K_ENTER, 'n', K_ESC});
    bar_menu(run_bar, 1, 0);
    EXPECT_EQ(step_calls, 1);
    EXPECT_EQ(run_file[menu_count(run_file)].last, 1);
}

TEST_F(MenuScreen, AClickOnABarItemChoosesIt) {
    init_mouse();
    step_calls = 0;
    // Press and release on " Maintenance " (columns 8-20 of row 2): the release pushes its hot
    // letter, which chooses it; its action ends the bar with an Esc.
    run_bar[1].action = [] {
        ++step_calls;
        mem_push_key(bios_word(K_ESC));
    };
    click(2, 12);
    bar_menu(run_bar, 1, 0);
    reset_mouse_state();
    EXPECT_EQ(step_calls, 1);
    EXPECT_EQ(run_bar[menu_count(run_bar)].last, 1);
}

}  // namespace
}  // namespace korva
