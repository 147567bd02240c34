// Painter bars, pull-downs and the status line, read back from the screen.
#include <vector>

#include "painter_fixture.h"
#include "screen/choice.h"

namespace korva::test {
namespace {

constexpr uint8_t COLOUR_1 = 0x17, COLOUR_2 = 0x30, COLOUR_5 = 0x1F;

// A bar is checked against its own table: each item's label at its column, a separator before
// every item but the first, and the colours of its cells.
struct bar_case {
    const char* name;
    int mode;
    const menuitem* bar;
};

int items_of(const menuitem* m) { return menu_count(m); }

// Screen column of an item's hot letter.
int hot_col(const menuitem& m) {
    int off = 0;
    hot_letter(m.label, &off);
    return m.col + off;
}

class Bars : public PainterTest, public ::testing::WithParamInterface<bar_case> {};

TEST_P(Bars, ItemsAtTheirColumnsWithSeparators) {
    const bar_case& b = GetParam();
    show_paintbar(b.mode);
    refresh_w();
    const int n = items_of(b.bar);
    ASSERT_GT(n, 1);
    for (int i = 0; i < n; ++i) {
        const menuitem& m = b.bar[i];
        EXPECT_EQ(screen_text(1, m.col, static_cast<int>(strlen(m.label))), m.label) << m.label;
        if (i > 0) {
            EXPECT_EQ(screen_ch(1, m.col - 1), 179) << m.label;
        }
        // Inactive: nothing highlighted, hot letters in the bar's own colour.
        EXPECT_EQ(screen_attr(1, hot_col(m)), COLOUR_2) << m.label;
    }
    // Active while it runs: hot letters stay unhighlighted on the bar (seen from F1's help).
    record();
    keys({K_F1, K_ESC});
    select_w(&view.paint_handle);
    paint_menu(b.mode);
    ASSERT_EQ(help_screen.size(), 25u);
    const menuitem& second = b.bar[1];
    EXPECT_EQ(help_screen[0].substr(second.col - 1, strlen(second.label)), second.label);
}

// Every cell of the bar as it should be: its labels at their columns, the separators, the
// hot letters unhighlighted and the current item (none: -1) in colour 1.
void expect_bar_cells(const bar_case& b, int current, const std::string& when) {
    refresh_w();
    const int n = items_of(b.bar);
    for (int i = 0; i < n; ++i) {
        const menuitem& m = b.bar[i];
        EXPECT_EQ(screen_text(1, m.col, static_cast<int>(strlen(m.label))), m.label) << when;
        if (i > 0) {
            EXPECT_EQ(screen_ch(1, m.col - 1), 179) << when << m.label;
        }
        uint8_t colour = i == current ? COLOUR_1 : COLOUR_2;
        EXPECT_EQ(screen_attr(1, hot_col(m)), colour) << when << m.label;
        EXPECT_EQ(screen_attr(1, m.col), colour) << when << m.label;
    }
}

// The bar run again and again (with its own help and Esc, and with Esc alone) draws every
// label each time, and leaves the menu drivers' hot-letter colour as it found it.
TEST_P(Bars, EveryLabelDrawnEachTimeTheBarRuns) {
    const bar_case& b = GetParam();
    show_paintbar(b.mode);
    static const bar_case* shown;
    shown = &b;
    help_fn = [](int16_t) { expect_bar_cells(*shown, 0, "while the bar runs: "); };
    for (int i = 0; i < 10; ++i) {
        const std::string when = "run " + std::to_string(i + 1) + ": ";
        if (i % 2 == 0) {
            keys({K_F1, K_ESC});
        } else {
            keys({K_ESC});
        }
        select_w(&view.paint_handle);
        paint_menu(b.mode);
        expect_bar_cells(b, -1, when);
        EXPECT_EQ(hot_colour, 5) << when;
    }
}

INSTANTIATE_TEST_SUITE_P(Painter, Bars,
                         ::testing::Values(bar_case{"text", PAINT_TEXT, text_bar},
                                           bar_case{"elements", PAINT_ELEMENTS, elements_bar}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pull-down opened by its function key from TEXT mode, checked against its own table: every
// item's label at its row and column, and the help of the first item on F1.
struct pull_case {
    const char* name;
    int fkey;
    const menuitem* items;
};

class PullDowns : public PainterTest, public ::testing::WithParamInterface<pull_case> {};

TEST_P(PullDowns, OpenAtTheirColumns) {
    const pull_case& p = GetParam();
    record();
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    keys({p.fkey, K_F1, K_ESC});
    esc();
    paint_text();
    ASSERT_EQ(helps, std::vector<int>{p.items[0].help});
    const int n = items_of(p.items);
    ASSERT_GT(n, 1);
    for (int i = 0; i < n; ++i) {
        const menuitem& m = p.items[i];
        EXPECT_EQ(help_screen[m.row - 1].substr(m.col - 1, strlen(m.label)), m.label);
    }
}

INSTANTIATE_TEST_SUITE_P(Painter, PullDowns,
                         ::testing::Values(pull_case{"box", K_F3, box_menu},
                                           pull_case{"color", K_F4, color_menu},
                                           pull_case{"block", K_F5, block_menu},
                                           pull_case{"delete", K_F6, delete_menu},
                                           pull_case{"misc", K_F8, misc_menu},
                                           pull_case{"cursor", K_F9, cursor_menu},
                                           pull_case{"undo", K_F10, undo_menu}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, PullDownHotLettersInColourFive) {
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    keys({K_F9, K_F1, K_ESC});
    esc();
    help_fn = [](int16_t) {
        refresh_w();
        EXPECT_EQ(screen_attr(4, 65), COLOUR_5);  // 'E' of "End"
        EXPECT_EQ(screen_attr(6, 66), COLOUR_5);  // 'N' of "eNd of line"
        EXPECT_EQ(screen_attr(13, 70), COLOUR_5); // 'R' of "page Right"
        helps.push_back(1);
    };
    paint_text();
    EXPECT_EQ(helps.size(), 1u);
}

TEST_F(PainterTest, WrapToggleRelabelsItsItem) {
    record();
    show_paintbar(PAINT_TEXT);
    select_w(&view.paint_handle);
    keys({K_F8});
    chr('W');
    keys({K_F8, K_F1, K_ESC});
    esc();
    paint_text();
    EXPECT_FALSE(typing.wrap_on);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(help_screen[8].substr(57, 22), "toggle Wrap ON        ");
    toggle_wrap();
    toggle_wpmode();
    EXPECT_STREQ(misc_menu[6].label, "toggle Wrap OFF       ");
    EXPECT_STREQ(misc_menu[7].label, "toggle wP Mode OFF    ");
    toggle_wpmode();
    EXPECT_STREQ(misc_menu[7].label, "toggle wP Mode ON     ");
}

struct status_case {
    const char* name;
    const char* mode;
    const char* left;   // columns 1-7
    const char* right;  // the last 12 columns
};

class StatusModes : public PainterTest, public ::testing::WithParamInterface<status_case> {};

TEST_P(StatusModes, ModeTextRightAligned) {
    const status_case& s = GetParam();
    paint_status(s.mode);
    refresh_w();
    EXPECT_EQ(screen_text(24, 1, 7), s.left);
    EXPECT_EQ(screen_text(24, 69, 12), s.right);
    EXPECT_EQ(screen_attr(24, 80), COLOUR_2);
}

INSTANTIATE_TEST_SUITE_P(
    Painter, StatusModes,
    ::testing::Values(status_case{"text", " TEXT ", " / Menu", "       TEXT "},
                      status_case{"elements", " ELEMENTS ", " / Menu", "   ELEMENTS "},
                      status_case{"extended", "EXTENDED", "F1 Help", "    EXTENDED"},
                      status_case{"drag", " DRAG ", "F1 Help", "       DRAG "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, StatusLineColumns) {
    typing.cur_attr = UNDERLINED;
    view.row_offset = 1;
    show_attr();
    show_rowcol(5, 12);
    frame_style = 1;
    show_boxtype(true);
    refresh_w();
    EXPECT_EQ(screen_text(24, 17, 11), "UNDERLINED ");
    EXPECT_EQ(screen_text(24, 61, 3), "6  ");
    EXPECT_EQ(screen_text(24, 66, 3), "12 ");
    EXPECT_EQ(screen_text(24, 29, 10), "Box type 2");
    EXPECT_EQ(screen_ch(24, 40), 213);  // set 1: double horizontal corners
    EXPECT_EQ(screen_ch(24, 41), 205);
    EXPECT_EQ(screen_ch(24, 43), 184);
    show_boxtype(false);
    refresh_w();
    EXPECT_EQ(screen_text(24, 29, 16), std::string(16, ' '));
}

TEST_F(PainterTest, TextModeWritesItsStatusLine) {
    esc();
    paint_text();
    refresh_w();
    EXPECT_EQ(screen_text(24, 10, 7), " Text: ");
    EXPECT_EQ(screen_text(24, 17, 6), "NORMAL");
    EXPECT_EQ(screen_text(24, 61, 3), "1  ");
    EXPECT_EQ(screen_text(24, 69, 12), "       TEXT ");
}

}  // namespace
}  // namespace korva::test
