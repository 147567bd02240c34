// Numeric pictures, one case per rule of the mask.
#include "foundation/numpic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korva {
namespace {

struct PicCase {
    const char* name;
    // A whole number without a point; the places after the point in the picture decide how it is
    // split, so 123456 under z,zzz,zz9.99 shows as 1,234.56.
    int64_t value;
    const char* picture;
    const char* out;
};

class PicLong : public ::testing::TestWithParam<PicCase> {};

TEST_P(PicLong, Formats) {
    const PicCase& c = GetParam();
    EXPECT_EQ(std::string(pic_long(c.value, c.picture)), c.out);
}

// z blanks a leading zero and 9 shows it, so 12 is "    12" under zz,zz9 but "00,012" under
// 99,999. When digits or a needed minus do not fit, the first place turns into a question mark:
// 12345 under z9 gives "?5" and -123 under 999 gives "?23". A sign is a sign place only at either
// end of the picture; in the middle, as in 9-99, it is copied.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicLong,
    ::testing::Values(
        PicCase{"SeparatorKept", 1234, "zz,zz9", " 1,234"},
        PicCase{"SeparatorBlankedBeforeBlankPlace", 12, "zz,zz9", "    12"},
        PicCase{"SeparatorKeptBeforeNinePlace", 12, "99,999", "00,012"},
        PicCase{"Decimals", 123456, "z,zzz,zz9.99", "    1,234.56"},
        PicCase{"TrailingDecimalZerosShowAsNines", 123400, "z,zzz,zz9.99", "    1,234.00"},
        PicCase{"TrailingDecimalZerosBlankOnZ", 123400, "z,zzz,zz9.zz", "    1,234.  "},
        PicCase{"LeadingZeroBeforePoint", 5, "z9.99", " 0.05"},
        PicCase{"TooBigForMask", 12345, "z9", "?5"},
        PicCase{"NegativeFloatsLeft", -5, "zz9", " -5"},
        PicCase{"TrailingSignPlace", -5, "zz9-", "  5-"},
        PicCase{"LeadingSignPlaceFloats", -5, "-zz9", "  -5"},
        PicCase{"SignPlaceBlankForPositive", 5, "-zz9", "   5"},
        PicCase{"PlusPlaceShowsPlus", 5, "+zz9", "  +5"},
        PicCase{"PlusPlaceShowsMinusWhenNegative", -5, "zz9+", "  5-"},
        PicCase{"NoRoomForSign", -123, "999", "?23"},
        PicCase{"ZeroThroughNine", 0, "zz9", "  0"},
        PicCase{"ZeroThroughZ", 0, "zzz", "  0"},
        PicCase{"OtherCharactersCopied", 42, "$zz9", "$ 42"},
        PicCase{"MiddleSignCopied", 42, "9-99", "0-42"},
        PicCase{"SignInDecimalPart", -150, "zz9.99-", "  1.50-"},
        PicCase{"MostNegative32", INT32_MIN, "-z,zzz,zzz,zz9", "-2,147,483,648"},
        PicCase{"MostPositive32", INT32_MAX, "z,zzz,zzz,zz9", "2,147,483,647"},
        PicCase{"EmptyPicture", 7, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PicInt, WidensWithSign) {
    // The lowest 16-bit value needs all six places, five for digits and one for the minus that
    // floats in front.
    EXPECT_EQ(std::string(pic_int(-32768, "zzzzz9")), "-32768");
    EXPECT_EQ(std::string(pic_int(255, "zz9")), "255");
}

// A picture longer than 40 characters is cut, not refused, so a mask of 60 nines gives 40
// characters.
TEST(PicLong, LongPictureCutAtForty) {
    std::string mask(60, '9');
    EXPECT_EQ(std::string(pic_long(1, mask.c_str())).size(), 40u);
}

}  // namespace
}  // namespace korva
