// The picture-mask engine: values shown through masks, what positions take, working masks,
// prepare, and the number texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/envfile.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/picture.h"

namespace korva {
namespace {

// Sets field_option for one test and puts it back.
struct option_guard {
    // The initialiser runs before the constructor body, so the old option is saved before it is
    // overwritten.
    int16_t saved = field_option;
    explicit option_guard(int16_t v) { field_option = v; }
    ~option_guard() { field_option = saved; }
};

// How a value is formatted: in display form, or while editing with right-to-left entry on
// (field_option 1) or off (field_option 0).
enum form { DISPLAY, EDIT_RTL, EDIT_LTR };

// Runs the same steps for each kind of field: fit the mask to the length, prepare the value, then
// lay out the mask and format. Only EDIT_LTR turns field_option off; DISPLAY and EDIT_RTL both run
// with it on and differ in the last argument of pic_prepare.
std::string shown(const char* mask, const char* value, int kind, form how, int maxlen = 20) {
    // The guard has to live to the end of the function, so that preparing and formatting see the
    // same option.
    option_guard opt(how == EDIT_LTR ? 0 : 1);
    std::string m = work_mask(mask, kind, maxlen);
    std::string v = value;
    // pic_prepare edits v in place and returns the state that goes with it, so it must come before
    // pic_format, and both must get the same v.
    pic_state st = pic_prepare(m, kind, v, how == DISPLAY);
    return pic_format(st, lay_out_mask(m, kind), kind, v);
}

// maxlen stands last with a default so that numeric rows can leave it out. Alphanumeric rows give
// it, because work_mask cuts or extends their mask to that many positions.
struct display_case {
    const char* name;
    const char* mask;
    const char* value;
    int kind;
    form how;
    const char* text;
    int maxlen = 20;
};

class Display : public testing::TestWithParam<display_case> {};

TEST_P(Display, ShowsExactText) {
    const display_case& c = GetParam();
    EXPECT_EQ(shown(c.mask, c.value, c.kind, c.how, c.maxlen), c.text)
        << c.mask << " with \"" << c.value << "\"";
}

// A value that does not fit keeps its last characters and shows a question mark in the first cell:
// 12345 in ZZ9 gives ?45. Rounding can cause this too, as 99.5 in 99 becomes 100 and shows ?0. A
// caret switches literal text on and the next caret switches it off, so 9^9^9 is a position, a
// literal 9 and a position, and the value 12 shows as 192.
const display_case display_cases[] = {
    // Numeric alignment, fills and the leading area.
    {"IntegerRightAligned", "ZZ9", "5", FK_NUMERIC, DISPLAY, "  5"},
    {"ZeroShowsItsNine", "ZZ9", "0", FK_NUMERIC, DISPLAY, "  0"},
    {"EmptyShowsZero", "ZZ9", "", FK_NUMERIC, DISPLAY, "  0"},
    {"NinesFillWithZeros", "999", "5", FK_NUMERIC, DISPLAY, "005"},
    {"NinesBlankWhileEditedLeftToRight", "999", "5", FK_NUMERIC, EDIT_LTR, "5  "},
    {"NinesBlankWhileEditedRightToLeft", "999", "5", FK_NUMERIC, EDIT_RTL, "  5"},
    {"DollarFill", "$$$9.99", "5.5", FK_NUMERIC, DISPLAY, "$$$5.50"},
    {"CommaBetweenDigits", "ZZZ,ZZ9.99", "1234.5", FK_NUMERIC, DISPLAY, "  1,234.50"},
    {"CommaAfterBlanksIsBlank", "ZZZ,ZZ9.99", "12.5", FK_NUMERIC, DISPLAY, "     12.50"},
    {"CommaAfterDollarsIsDollar", "$,$$$,$$9.99-", "-1234.5", FK_NUMERIC, DISPLAY,
     "$$$$1,234.50-"},
    {"LeadingBlanksOfValueKept", "ZZ9", "  42", FK_NUMERIC, DISPLAY, " 42"},
    {"EightTakesThePoint", "8888", "1.5", FK_NUMERIC, DISPLAY, " 1.5"},
    {"StarsAreDecoration", "**ZZ9.99", "5", FK_NUMERIC, DISPLAY, "**  5.00"},
    {"DecimalsLeftToRightWhileEdited", "ZZ9.99", "12.5", FK_NUMERIC, EDIT_LTR, "12 .5 "},
    {"DecimalsRightToLeftWhileEdited", "ZZ9.99", "12.5", FK_NUMERIC, EDIT_RTL, " 12.5 "},
    {"OnlyDecimalsRightToLeft", "ZZ9.99", ".5", FK_NUMERIC, EDIT_RTL, "   .5 "},
    {"OnlyDecimalsDisplay", "ZZ9.99", ".5", FK_NUMERIC, DISPLAY, "  0.50"},
    // Signs in every position.
    {"ParenthesesNegative", "(ZZ9)", "-12", FK_NUMERIC, DISPLAY, "( 12)"},
    {"ParenthesesPositive", "(ZZ9)", "12", FK_NUMERIC, DISPLAY, "  12 "},
    {"TrailingMinus", "ZZ9-", "-5", FK_NUMERIC, DISPLAY, "  5-"},
    {"TrailingMinusPositive", "ZZ9-", "5", FK_NUMERIC, DISPLAY, "  5 "},
    {"LeadingMinus", "-ZZ9", "-5", FK_NUMERIC, DISPLAY, "-  5"},
    // Rounding, carry and values that do not fit.
    {"RoundsLastDigit", "99.9", "1.25", FK_NUMERIC, DISPLAY, "01.3"},
    {"CarryIntoBlank", "Z9.9", "9.95", FK_NUMERIC, DISPLAY, "10.0"},
    {"CarryIntoDollar", "$$9.99", "9.999", FK_NUMERIC, DISPLAY, "$10.00"},
    {"CarryRestoresComma", "Z,ZZ9", "999.5", FK_NUMERIC, DISPLAY, "1,000"},
    {"RoundsToMaskWithoutDecimals", "ZZ9", "12.7", FK_NUMERIC, DISPLAY, " 13"},
    {"CarryPastFirstCell", "99", "99.5", FK_NUMERIC, DISPLAY, "?0"},
    {"IntegerPartTooLong", "99.9", "123.4", FK_NUMERIC, DISPLAY, "?3.4"},
    {"TooLongWithoutPoint", "ZZ9", "12345", FK_NUMERIC, DISPLAY, "?45"},
    // Alphanumeric masks.
    {"NameMask", "Cccccccc", "abc", FK_ALPHA, DISPLAY, "abc     ", 8},
    {"CaretMakesLiteral", "9^9^9", "12", FK_ALPHA, DISPLAY, "192", 2},
    {"HiddenCharacters", "!!!!", "ab", FK_ALPHA, DISPLAY, "**  ", 4},
    {"AtSignShowsItsCharacter", "xx@xx", "abcde", FK_ALPHA, DISPLAY, "abcde", 5},
    {"LiteralsBetweenPositions", "(999) 999-9999", "5551234567", FK_ALPHA, DISPLAY,
     "(555) 123-4567", 10},
    {"AlphaNinesNeverFill", "999", "5", FK_ALPHA, DISPLAY, "5  ", 3},
    {"AlphaCommaStays", "xxx,xxx", "ab", FK_ALPHA, DISPLAY, "ab ,   ", 6},
    {"ShortMaskRepeatsLast", "Cc", "abcd", FK_ALPHA, DISPLAY, "abcd", 4},
    {"LongMaskCut", "Cccccccc", "abc", FK_ALPHA, DISPLAY, "abc", 3},
    // Dates show their letters where no digit is.
    {"DatePartlyTyped", "MM-DD-YY", "0102", FK_DATE, DISPLAY, "01-02-YY", 6},
    {"DateFull", "MM/DD/YY", "010299", FK_DATE, DISPLAY, "01/02/99", 6},
    {"TimeEmpty", "HH:NN", "", FK_TIME, DISPLAY, "HH:NN", 4},
};

// The name field becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Masks, Display, testing::ValuesIn(display_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// has_point tells pic_accept that the value already holds a decimal point: mask 8 takes a point
// when it is false and refuses a second one when it is true.
struct accept_case {
    char mask;
    // An int rather than a char, so that key codes such as K_LEFT can be passed as well as
    // characters above 0x7F such as 0x82.
    int key;
    bool has_point;
    int stored;  // -1: refused
};

TEST(PicAccept, PositionsTakeTheirCharacters) {
    // The stored character may differ from the key, as positions also fold case: C turns A into a,
    // and P turns q into Q. The byte 0x82 is refused by x but taken by I, which in turn refuses
    // the control code 7.
    const accept_case cases[] = {
        {'C', 'A', false, 'a'}, {'C', '-', false, -1}, {'C', '5', false, -1},
        {'c', '_', false, '_'}, {'c', ' ', false, -1}, {'c', 'Z', false, 'z'},
        {'p', ' ', false, ' '}, {'P', 'q', false, 'Q'}, {'Q', 'Q', false, 'q'},
        {'a', '1', false, -1},  {'A', 'b', false, 'B'}, {'B', 'B', false, 'b'},
        {'8', '.', false, '.'}, {'8', '.', true, -1},   {'8', '7', true, '7'},
        {'9', 'x', false, -1},  {'$', '3', false, '3'}, {'M', '7', false, '7'},
        {'!', ' ', false, -1},  {'!', '#', false, '#'}, {'.', '.', false, '.'},
        {'.', '5', false, -1},  {'V', 'Q', false, 'q'}, {'X', 'q', false, 'Q'},
        {'x', 0x82, false, -1}, {'I', 0x82, false, 0x82}, {'I', 7, false, -1},
        {'@', '~', false, '~'}, {'x', K_LEFT, false, -1}, {'I', K_F1, false, -1},
    };
    for (const accept_case& c : cases)
        EXPECT_EQ(pic_accept(c.mask, c.key, c.has_point), c.stored)
            << "mask " << c.mask << " key " << c.key;
}

TEST(WorkMask, AlphanumericMasksFitTheLength) {
    EXPECT_EQ(work_mask("Cccccccc", FK_ALPHA, 8), "Cccccccc");
    // A mask that is too short grows by repeating its last position, so Cc becomes Cccc for four
    // characters.
    EXPECT_EQ(work_mask("Cc", FK_ALPHA, 4), "Cccc");
    EXPECT_EQ(work_mask("Cccccccc", FK_ALPHA, 3), "Ccc");
    // An empty mask and a null mask both fall back to x positions, one for each character of the
    // length.
    EXPECT_EQ(work_mask("", FK_ALPHA, 3), "xxx");
    EXPECT_EQ(work_mask(nullptr, FK_ALPHA, 2), "xx");
    // Literals do not count as positions: all nine digits of the mask stay.
    EXPECT_EQ(work_mask("999-99-9999", FK_ALPHA, 9), "999-99-9999");
    // The literal run is still open at the end of this mask, so it is closed with a caret before
    // the 9 is repeated; without that the added nines would be literals.
    EXPECT_EQ(work_mask("9^-", FK_ALPHA, 3), "9^-^99");
    // Numeric masks are not stretched: three positions stay three although the length is 6.
    EXPECT_EQ(work_mask("ZZ9", FK_NUMERIC, 6), "ZZ9");
}

TEST(PicPrepare, NormalisesNumericValues) {
    // prepared is the value after pic_prepare has edited it, before pic_finish puts the sign back.
    struct prep_case {
        const char* mask;
        const char* value;
        const char* prepared;
        bool negative, rtl;
    };
    option_guard opt(1);
    // With right-to-left entry the value loses its leading zeros, so 007 becomes 7 and a lone 0
    // becomes empty. The value " 5 6" loses its leading blank and ends at the next one, leaving 5.
    // Literals inside the mask, as in the last two rows, switch this entry off and the value stays
    // as it was.
    const prep_case cases[] = {
        {"ZZ9", "0", "", false, true},         {"ZZ9", "007", "7", false, true},
        {"ZZ9-", "-12", "12", true, true},     {"ZZ9", " 5 6", "5", false, true},
        {"ZZ9 kg", "007", "007", false, false},  // a literal blank: no right-to-left entry
        {"Z^9^9", "0", "0", false, false},
    };
    for (const prep_case& c : cases) {
        // A fresh copy for each case, because both pic_prepare and pic_finish change the string.
        std::string v = c.value;
        pic_state st = pic_prepare(c.mask, FK_NUMERIC, v, false);
        EXPECT_EQ(v, c.prepared) << c.mask << " " << c.value;
        EXPECT_EQ(st.negative, c.negative) << c.mask;
        EXPECT_EQ(st.rtl, c.rtl) << c.mask;
        pic_finish(st, v);
        // Reading index 0 is allowed even if v is empty: a std::string then yields the null
        // character, which is not a minus.
        EXPECT_EQ(v[0] == '-', c.negative) << c.mask;
    }
    // A plain assignment is enough here, as opt still restores the value saved at the top of the
    // test.
    field_option = 0;
    std::string v = "007";
    EXPECT_FALSE(pic_prepare("ZZ9", FK_NUMERIC, v, false).rtl);
    EXPECT_EQ(v, "007");
}

TEST(MaskSign, BeginsOrEndsWithASign) {
    EXPECT_TRUE(mask_has_sign("(ZZ9)"));
    EXPECT_TRUE(mask_has_sign("-ZZ9"));
    EXPECT_TRUE(mask_has_sign("ZZ9-"));
    // A leading & does not hide the sign that follows it, nor does it count as a sign itself, as
    // the &ZZ9 case shows.
    EXPECT_TRUE(mask_has_sign("&-ZZ9"));
    EXPECT_FALSE(mask_has_sign("ZZ9"));
    EXPECT_FALSE(mask_has_sign("&ZZ9"));
    EXPECT_FALSE(mask_has_sign(""));
}

TEST(MaskDecimals, CountsDigitPlacesAfterThePoint) {
    EXPECT_EQ(mask_decimals("ZZ9.99"), 2);
    EXPECT_EQ(mask_decimals("ZZ9"), 0);
    EXPECT_EQ(mask_decimals("z,zzz,zz9.99"), 2);
    // The trailing minus comes after the point but is no digit place, so the count is 1 and not 2.
    EXPECT_EQ(mask_decimals("$$9.9-"), 1);
}

TEST(FieldText, DisplaysWithoutChangingTheValue) {
    option_guard opt(1);
    // A writable array, because the field points at it and the test later replaces its contents
    // through strcpy.
    char value[8] = "0";
    inpfld f;
    f.value = value;
    f.mask = "ZZ9";
    f.maxlen = 3;
    f.kind = FK_NUMERIC;
    EXPECT_STREQ(field_text(&f), "  0");
    EXPECT_STREQ(value, "0");  // right-to-left prepare would have emptied it in place
    std::strcpy(value, "-7");
    f.mask = "ZZ9-";
    EXPECT_STREQ(field_text(&f), "  7-");
    EXPECT_STREQ(value, "-7");
    // The width counts the sign cell: three digit cells and the minus make 4, although maxlen is
    // 3.
    EXPECT_EQ(field_width(&f), 4);
    f.maxlen = 0;
    EXPECT_STREQ(field_text(&f), "");
    f.maxlen = 3;
    // The two carets open and close a literal run with nothing in it, so the mask has no cells to
    // show.
    f.mask = "^^";
    EXPECT_STREQ(field_text(&f), "");
}

TEST(NumberText, DoubleText) {
    struct dt_case {
        double v;
        int width, decimals;
        const char* text;
    };
    // Halves round away from zero, so 100.5 gives 101 where printf rounding to even would give
    // 100. Trailing zeros go, and so does the sign of a value that rounds to zero. 123456.75
    // rounds to 123456.8, and width 5 leaves a question mark and the last four characters.
    // Magnitudes out of range fill the width with < when too large and > when too small.
    const dt_case cases[] = {
        {0, 10, 2, "0"},          {100, 10, 2, "100"},       {100.5, 10, 0, "101"},
        {1.25, 10, 1, "1.3"},     {3.10, 10, 2, "3.1"},      {9.999, 10, 2, "10"},
        {-9.999, 10, 2, "-10"},   {-0.001, 10, 2, "0"},      {0.5, 10, 0, "1"},
        {123456.75, 5, 1, "?56.8"}, {1e41, 4, 0, "<<<<"},    {-1e41, 2, 0, "<<"},
        {1e-21, 3, 2, ">>>"},     {5, 0, 0, ""},             {1234.5678, 12, 4, "1234.5678"}, {2.5, 12, 30, "2.5"},
    };
    for (const dt_case& c : cases) {
        char buf[64];
        EXPECT_STREQ(double_text(buf, c.v, c.width, c.decimals), c.text)
            << c.v << " width " << c.width << " decimals " << c.decimals;
    }
}

TEST(NumberText, LongAndIntText) {
    char buf[16];
    // Whole numbers are cut at the right without a mark: 12345 in width 3 keeps 123, unlike
    // double_text, which keeps the end.
    EXPECT_STREQ(long_text(buf, 12345, 3), "123");
    EXPECT_STREQ(long_text(buf, -42, 10), "-42");
    EXPECT_STREQ(int_text(buf, -7, 5), "-7");
    EXPECT_STREQ(int_text(buf, 7, 0), "");
}

}  // namespace
}  // namespace korva
