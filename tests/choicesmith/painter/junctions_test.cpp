// Junctions: the tables checked against the box sets, and the corner and character the drag
// tool lays for a table of turns and neighbour classes, without a page.
#include <gtest/gtest.h>

#include <string>

#include "choicesmith/painter/junctions.h"
#include "screen/frames.h"

namespace korva::test {
namespace {

// Every entry of the junction tables names a character of sets 0-3 whose arms are the non-zero
// classes with those weights, and every part of sets 0-3 that meets two lines or more is found
// from its own arms.
TEST(BoxJunctions, EveryEntryAgreesWithTheBoxSets) {
    int found = 0;
    for (int i = 0; i < 81; ++i) {
        // The base 3 digits of i are the classes up, right, down and left: 0 for no line, 1 for
        // single, 2 for double. So i = 50 gives {2, 1, 2, 1}, a double vertical line crossed by a
        // single horizontal one.
        int cls[4] = {i % 3, i / 3 % 3, i / 9 % 3, i / 27};
        uint8_t j = junction(cls);
        // Zero means that no character fits this combination, so it is not counted.
        if (!j) continue;
        ++found;
        int set = box_set_of(j), arms = part_arms(box_part_of(j));
        ASSERT_GE(set, 0);
        ASSERT_LE(set, 3) << "entry " << int(j);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ((arms >> d) & 1, cls[d] != 0) << "entry " << int(j) << " dir " << d;
            if (cls[d]) {
                EXPECT_EQ(arm_weight(set, d), cls[d]) << "entry " << int(j) << " dir " << d;
            }
        }
    }
    // Two arms give 20 entries (16 corners and 4 straight lines), three arms 16 tees, and four
    // arms 4 crosses.
    EXPECT_EQ(found, 20 + 16 + 4);
    for (int set = 0; set <= 3; ++set)
        for (int part = 1; part <= 11; ++part) {
            int cls[4] = {};
            for (int d = 0; d < 4; ++d)
                if (part_arms(part) & (1 << d)) cls[d] = arm_weight(set, d);
            // Compares characters, not indexes: sets 0 and 2 share the single horizontal line, for
            // example, and junction() can return the index of just one of them.
            EXPECT_EQ(frame_char(junction(cls)), frame_char(box_index(set, part)))
                << "set " << set << " part " << part;
        }
}

TEST(BoxJunctions, ArmTableInvertsThePartArms) {
    for (int part = 1; part <= 11; ++part) EXPECT_EQ(arms_part(part_arms(part)), part);
    // No arm or a single arm makes no part, so these masks give 0.
    for (int mask : {0, 1, 2, 4, 8}) EXPECT_EQ(arms_part(mask), 0);
    // A damaged box index has no set and no arms.
    EXPECT_EQ(box_set_of(0), -1);
    // Outside the range box_set_of answers -1, as 0 is a valid set, while box_part_of answers 0,
    // as parts start at 1.
    EXPECT_EQ(box_set_of(78), -1);
    EXPECT_EQ(box_part_of(200), 0);
}

struct turn_case {
    const char* name;
    // from is the step that led into the cell and to the step that leaves it.
    int from, to, part;
};

class TurnPart : public ::testing::TestWithParam<turn_case> {};

TEST_P(TurnPart, GivesTheCornerOrTheStraightLine) {
    const turn_case& t = GetParam();
    EXPECT_EQ(turn_part(t.from, t.to), t.part);
}

// The step into a cell leaves an arm pointing back: coming down gives an arm up, and leaving to
// the right adds one on the right, which makes the bottom left corner. DIR_NONE has no arm behind
// it, so the leaving step alone decides, and turning straight back gives a plain line.
INSTANTIATE_TEST_SUITE_P(
    Junctions, TurnPart,
    ::testing::Values(turn_case{"first_step_right", DIR_NONE, DIR_RIGHT, BOX_HORIZ},
                      turn_case{"first_step_up", DIR_NONE, DIR_UP, BOX_VERT},
                      turn_case{"straight_on", DIR_LEFT, DIR_LEFT, BOX_HORIZ},
                      turn_case{"back_the_way_it_came", DIR_UP, DIR_DOWN, BOX_VERT},
                      turn_case{"down_then_right", DIR_DOWN, DIR_RIGHT, BOX_BOT_LFT},
                      turn_case{"down_then_left", DIR_DOWN, DIR_LEFT, BOX_BOT_RT},
                      turn_case{"up_then_right", DIR_UP, DIR_RIGHT, BOX_TOP_LFT},
                      turn_case{"up_then_left", DIR_UP, DIR_LEFT, BOX_TOP_RT},
                      turn_case{"right_then_up", DIR_RIGHT, DIR_UP, BOX_BOT_RT},
                      turn_case{"right_then_down", DIR_RIGHT, DIR_DOWN, BOX_TOP_RT},
                      turn_case{"left_then_up", DIR_LEFT, DIR_UP, BOX_BOT_LFT},
                      turn_case{"left_then_down", DIR_LEFT, DIR_DOWN, BOX_TOP_LFT}),
    [](const auto& info) { return std::string(info.param.name); });

struct line_case {
    const char* name;
    int set, part;
    int cls[4];  // up, right, down, left
    int want_set, want_part;
};

class LineChar : public ::testing::TestWithParam<line_case> {};

TEST_P(LineChar, JoinsTheNeighboursInTheSet) {
    const line_case& l = GetParam();
    EXPECT_EQ(line_char(l.set, l.part, l.cls), box_index(l.want_set, l.want_part));
}

// In sets 0 to 3 the neighbours decide both set and part: a single horizontal line between double
// arms above and below becomes the cross of set 2. A lone arm is no junction, so the part stays.
// The plain set changes where four arms meet but not at a tee, and the blank set keeps its part
// even with four.
INSTANTIATE_TEST_SUITE_P(
    Junctions, LineChar,
    ::testing::Values(
        line_case{"lone_arm_keeps_the_part", 0, BOX_HORIZ, {0, 1, 0, 0}, 0, BOX_HORIZ},
        line_case{"straight_single_line", 0, BOX_HORIZ, {0, 1, 0, 1}, 0, BOX_HORIZ},
        line_case{"single_tee", 0, BOX_VERT, {1, 1, 1, 0}, 0, BOX_LFT_TEE},
        line_case{"single_cross", 0, BOX_VERT, {1, 1, 1, 1}, 0, BOX_CROSS},
        line_case{"double_line_crossing_a_single_one", 0, BOX_HORIZ, {2, 1, 2, 1}, 2, BOX_CROSS},
        line_case{"double_corner", 3, BOX_TOP_LFT, {0, 2, 2, 0}, 3, BOX_TOP_LFT},
        line_case{"plain_set_crosses_where_four_meet", ASCII_SET, BOX_HORIZ, {1, 1, 1, 1}, ASCII_SET, BOX_CROSS},
        line_case{"plain_set_keeps_its_part_at_a_tee", ASCII_SET, BOX_HORIZ, {1, 1, 1, 0}, ASCII_SET, BOX_HORIZ},
        line_case{"blank_set_never_joins", BLANK_SET, BOX_VERT, {1, 1, 1, 1}, BLANK_SET, BOX_VERT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::test
