// Prompt order: the renumbering as a table of screens and numbers, Auto by rows and by columns,
// and Manual with numbers typed over the screen.
#include <string>
#include <vector>

#include "choicesmith/painter/order.h"
#include "painter_fixture.h"

namespace korva::test {
namespace {

struct item {
    int screen;
    bool prompt;
    uint16_t order;
};

struct renumber_case {
    const char* name;
    int screens;
    std::vector<item> items;
    std::vector<uint16_t> want;
};

class Renumber : public ::testing::TestWithParam<renumber_case> {};

TEST_P(Renumber, MakesNumbersConsecutivePerScreen) {
    const renumber_case& t = GetParam();
    std::vector<item> items = t.items;
    std::vector<order_item> view;
    for (item& i : items) view.push_back({i.screen, i.prompt, &i.order});
    renumber_items(view, t.screens);
    std::vector<uint16_t> got;
    for (const item& i : items) got.push_back(i.order);
    EXPECT_EQ(got, t.want);
}

INSTANTIATE_TEST_SUITE_P(
    Painter, Renumber,
    ::testing::Values(
        renumber_case{"gaps_closed_across_screens", 2,
                      {{1, true, 1}, {1, true, 2}, {2, true, 7}, {2, true, 8}}, {1, 2, 3, 4}},
        renumber_case{"duplicates_split", 1, {{1, true, 1}, {1, true, 1}}, {2, 1}},
        renumber_case{"three_equal", 1, {{1, true, 2}, {1, true, 2}, {1, true, 2}}, {1, 3, 2}},
        // A number typed on screen 2 that screen 1 also uses pushes nobody to 19999.
        renumber_case{"typed_number_on_a_later_screen", 2,
                      {{1, true, 1}, {1, true, 2}, {2, true, 1}}, {1, 2, 3}},
        renumber_case{"never_numbered_gets_the_free_number", 1, {{1, true, 0}, {1, true, 1}}, {2, 1}},
        renumber_case{"extras_keep_their_numbers", 1,
                      {{1, true, 5}, {1, false, 19998}, {1, false, 19999}}, {1, 19998, 19999}},
        renumber_case{"second_screen_starts_after_the_first", 2,
                      {{2, true, 1}, {1, true, 1}, {1, true, 2}}, {3, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

class OrderTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        record();
    }
    static void add(const char* text, int screen, int row, int col, uint16_t order, int16_t kind = 0) {
        design_rec r;
        r.kind = kind;
        r.screen = static_cast<int16_t>(screen);
        r.row = static_cast<int16_t>(row);
        r.col = static_cast<int16_t>(col);
        r.text = text;
        r.length = static_cast<int16_t>(r.text.size());
        r.order = order;
        design_list.recs.push_back(r);
    }
    // The records' texts in list order, each with its number.
    static std::string listed() {
        std::string s;
        for (const design_rec& r : design_list.recs) s += r.text + "=" + std::to_string(r.order) + " ";
        return s;
    }
};

TEST_F(OrderTest, AutoByRowsThenColumns) {
    add("a", 1, 5, 10, 0);
    add("b", 1, 3, 40, 0);
    add("c", 1, 3, 2, 0);
    add("Date", 1, 1, 1, 19998, 1);
    order_auto_rc();
    EXPECT_EQ(listed(), "c=1 b=2 a=3 Date=19998 ");
    order_auto_cr();
    EXPECT_EQ(listed(), "c=1 a=2 b=3 Date=19998 ");
}

TEST_F(OrderTest, AutoNumbersScreenAfterScreen) {
    design_list.num_screens = 2;
    add("late", 2, 1, 1, 0);
    add("early", 1, 9, 9, 0);
    add("first", 1, 2, 9, 0);
    order_auto_rc();
    EXPECT_EQ(listed(), "first=1 early=2 late=3 ");
}

TEST_F(OrderTest, ManualTypesNumbersOverTheScreen) {
    add("a", 1, 2, 5, 1);
    add("b", 1, 4, 5, 2);
    add("c", 1, 6, 78, 3);
    // a becomes 3; b: "0" keeps its number; c becomes 1, and Up goes back to b, where Esc ends.
    keys({'3', K_ENTER, '0', K_ENTER, '1', K_UP});
    esc();
    order_manual();
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(listed(), "c=1 b=2 a=3 ");
}

TEST_F(OrderTest, ManualShowsTheNumbersAtThePrompts) {
    add("a", 1, 2, 5, 1);
    add("c", 1, 6, 79, 2);
    helps.clear();
    keys({K_F1});
    esc();
    order_manual();
    ASSERT_EQ(helps, std::vector<int>{53});
    // Window row r is screen row r + 1; a number near the right edge moves left.
    EXPECT_EQ(help_screen[6].substr(4, 3), "   ") << "no prompt there";
    EXPECT_EQ(help_screen[6].substr(77, 3), "2  ");
}

TEST_F(OrderTest, ManualLeavesPromptsOfOtherScreensAlone) {
    design_list.num_screens = 2;
    add("a", 1, 2, 5, 1);
    add("b", 1, 3, 5, 2);
    add("c", 2, 2, 5, 3);
    keys({'1', K_ENTER});
    esc();
    order_manual();
    EXPECT_EQ(listed(), "a=1 b=2 c=3 ");
}

}  // namespace
}  // namespace korva::test
