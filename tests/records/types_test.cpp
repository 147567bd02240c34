// The element type table and its look-ups; the descriptor header as C sees it.
#include <cstring>

#include "records/types.h"
#include "records_fixture.h"

// Built as C, this returns sizes, offsets and constants as the C compiler sees them, chosen by
// number; a number it does not know gives -1.
extern "C" int c_dbinfo_layout(int what);

namespace korva {
namespace {

// Expected look-up results for one letter. A null mask here means that the row only requires
// type_mask to return something other than null.
struct type_case {
    char letter;
    char tclass;
    const char* size;
    const char* mask;
};
const type_case type_cases[] = {
    {'A', 'A', "1", nullptr},  // 80 x
    {'B', 'N', "8", "999999999999999999"},
    {'D', 'N', "8", "z,zzz,zz9.99"},
    {'E', 'A', "1K", nullptr},
    {'I', 'N', "2", "z9"},
    {'M', 'N', "8", "$,$$$,$$9.99-"},
    {'T', 'D', "6", "MM-DD-YY"},
    {'Y', 'D', "4", "MM-DD-YY"},
    {'x', 'A', "1", ""},  // lower case is not a letter of the table
    {'Q', 'A', "1", ""},  // unknown: an empty mask, never a null one
    {'\0', 'A', "1", ""},
};

TEST(Types, LookUps) {
    for (const type_case& c : type_cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(type_class(c.letter), c.tclass);
        EXPECT_STREQ(type_size(c.letter), c.size);
        ASSERT_NE(type_mask(c.letter), nullptr);
        if (c.mask) {
            EXPECT_STREQ(type_mask(c.letter), c.mask);
        }
    }
    // The 80-character masks are built here by repetition; the row for 'A' above leaves its mask
    // null for this reason.
    EXPECT_EQ(std::string(type_mask('A')), std::string(80, 'x'));
    EXPECT_EQ(std::string(type_mask('C')), std::string(80, 'a'));
}

TEST(Types, TableOrderAndLabels) {
    const char* order = "ABCDEILMNPRTY";
    // The order string has 13 letters, so a longer table would fail on the string's terminator.
    // The entry at index NTYPES is an end mark with letter zero and a null mask.
    for (int i = 0; i < NTYPES; ++i) {
        EXPECT_EQ(type_table[i].letter, order[i]);
        EXPECT_EQ(std::strlen(type_table[i].label), 30u);
        EXPECT_EQ(type_table[i].label[0], order[i]);
    }
    EXPECT_EQ(type_table[NTYPES].letter, '\0');
    EXPECT_EQ(type_table[NTYPES].mask, nullptr);
    EXPECT_STREQ(type_table[9].label, "P - Alphanumeric (A-Z,a-z,0-9)");
}

TEST(Types, CheckType) {
    boxes.clear();
    error_fn = collect_box;
    // Just the first character counts, so "Y2" passes as 'Y'. An empty text is refused without a
    // message, while an unknown or lower-case letter is refused with one box each.
    EXPECT_EQ(check_type("Y2"), 1);
    EXPECT_EQ(check_type(""), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(check_type("Z"), 0);
    EXPECT_EQ(check_type("a"), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Invalid Type Specification",
                                               "Invalid Type Specification"}));
    error_fn = nullptr;
}

// Both languages must agree on the struct sizes and the offset of seglen, since a table
// initialised in C is laid out by these declarations.
TEST(DbInfo, CompilesAsCWithTheSameLayout) {
    EXPECT_EQ(c_dbinfo_layout(0), static_cast<int>(sizeof(fldinfx)));
    EXPECT_EQ(c_dbinfo_layout(1), static_cast<int>(sizeof(keyinfo)));
    EXPECT_EQ(c_dbinfo_layout(2), static_cast<int>(offsetof(keyinfo, seglen)));
    EXPECT_EQ(c_dbinfo_layout(3), DBLTYP);
    EXPECT_EQ(c_dbinfo_layout(4), 6);
    EXPECT_EQ(c_dbinfo_layout(5), UNQ);
    EXPECT_EQ(c_dbinfo_layout(6), -1);
}

}  // namespace
}  // namespace korva
