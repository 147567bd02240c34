// String and fixed-width field routines.
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korva {
namespace {

struct CleanCase {
    const char* name;
    const char* in;
    int flags;
    const char* out;
};

class CleanStr : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanStr, Applies) {
    const CleanCase& c = GetParam();
    // clean_str works in place and returns its argument, so the literal is first copied to a
    // buffer that can be changed.
    char buf[64];
    strcpy(buf, c.in);
    EXPECT_EQ(clean_str(buf, c.flags), buf);
    EXPECT_STREQ(buf, c.out);
}

// Flags combine as bits: 7 trims both ends and raises letters, keeping the blank inside, and 8
// alone matches no known flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanStr,
    ::testing::Values(CleanCase{"LeadOnly", "  x ", CLEAN_LEAD, "x "},
                      CleanCase{"TrailOnly", "  x ", CLEAN_TRAIL, "  x"},
                      CleanCase{"AllBlanksTrimmedAway", "    ", CLEAN_TRAIL, ""},
                      CleanCase{"BothAndUpper", "  ab c1 ", 7, "AB C1"},
                      CleanCase{"UnknownFlagChangesNothing", " ab ", 8, " ab "},
                      CleanCase{"TabIsNotABlank", "\tab\t", 3, "\tab\t"},
                      CleanCase{"UpperLeavesHighHalf", "\x84z\x94", CLEAN_UPPER, "\x84Z\x94"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Case, LowerAndUpperTouchOnlyAsciiLetters) {
    char buf[] = "Ab9_\x8E\x99z";
    EXPECT_STREQ(lower_str(buf), "ab9_\x8E\x99z");
    // Works on the buffer lower_str has already changed; the bytes above 0x7F stay as they are in
    // both directions.
    EXPECT_STREQ(upper_str(buf), "AB9_\x8E\x99Z");
}

TEST(PadField, NullSourceFillsWithNul) {
    unsigned char f[6];
    // The sixth byte is a guard: had the fill run past the width of 5, it would no longer be 0xAA.
    memset(f, 0xAA, sizeof f);
    uint8_t* end = pad_field(f, nullptr, 5);
    EXPECT_EQ(end, f + 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(f[5], 0xAA);  // nothing behind the field
}

TEST(PadField, FullWidthTextHasNoTerminator) {
    char f[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(pad_field(f, "ABC", 3), f + 3);
    // Compared by length, as the field has no terminator; the x behind it must survive, also when
    // longer text is cut to 3.
    EXPECT_EQ(std::string(f, 4), "ABCx");
    EXPECT_EQ(pad_field(f, "ABCDEF", 3), f + 3);
    EXPECT_EQ(std::string(f, 4), "ABCx");
}

TEST(PadField, AssemblesRecordFieldByField) {
    char rec[8];
    char* p = pad_field(rec, "AB", 4);
    // The returned end of one field is the start of the next, so 4 + 4 bytes fill the record
    // without computed offsets.
    p = pad_field(p, "WXYZ", 4);
    EXPECT_EQ(p, rec + 8);
    EXPECT_EQ(std::string(rec, 8), std::string("AB\0\0WXYZ", 8));
}

TEST(CopyMax, Bounds) {
    char d[8];
    // The q bytes make a missing terminator show. The buffer needs one byte beyond the maximum for
    // it.
    memset(d, 'q', sizeof d);
    EXPECT_STREQ(copy_max(d, "hello", 0), "");
    EXPECT_STREQ(copy_max(d, "hello", 3), "hel");
    EXPECT_STREQ(copy_max(d, "hi", 5), "hi");
    EXPECT_STREQ(copy_max(d, static_cast<const char*>(nullptr), 5), "");
    const uint8_t field[3] = {'A', 'B', 'C'};  // a full field without terminator
    EXPECT_STREQ(copy_max(d, field, 3), "ABC");
}

TEST(LenMax, CountsAtMostN) {
    EXPECT_EQ(len_max(nullptr, 10), 0u);
    EXPECT_EQ(len_max("abcdef", 4), 4u);
    EXPECT_EQ(len_max("ab", 4), 2u);
    const char unterminated[3] = {'a', 'b', 'c'};
    // No zero follows, so the count has to stop at 3 without reading further.
    EXPECT_EQ(len_max(unterminated, 3), 3u);
}

TEST(MaskDigits, CountsDigitPlaces) {
    EXPECT_EQ(mask_digits("$zz,zz9.99"), 9);
    EXPECT_EQ(mask_digits("Z9-"), 2);
    EXPECT_EQ(mask_digits(""), 0);
    EXPECT_EQ(mask_digits("XXX"), 0);
}

TEST(RepeatChar, BoundedToEighty) {
    EXPECT_STREQ(repeat_char('-', 3), "---");
    EXPECT_STREQ(repeat_char('=', 0), "");
    EXPECT_EQ(strlen(repeat_char('x', 80)), 80u);
    EXPECT_EQ(strlen(repeat_char('x', 500)), 80u);
    EXPECT_STREQ(repeat_char('x', -4), "");
}

}  // namespace
}  // namespace korva
