/*
 * Checks the conversion between texts and time counts under a picture such as "YYMMDD", and the
 * stamps taken from the clock. A count is in seconds with 1 January 1970 as day 1, so the epoch is
 * 86400 and 0 is left to mean no date. The fixture catches error messages in a list and sets the
 * time zone to UTC, which makes the expected counts fixed numbers. Parsing is tested first,
 * because the round trips through format_time build on it.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "platform/clock.h"

namespace korva {
namespace {

// Texts passed to error_fn, in order. Tests that loop over cases clear the list before each one,
// so a message is charged to the right case.
std::vector<std::string> boxes;
void capture(const char* text) { boxes.push_back(text); }

class Dates : public ::testing::Test {
protected:
    void SetUp() override {
        saved = error_fn;
        error_fn = capture;
        boxes.clear();
        const char* tz = std::getenv("TZ");
        // The zone is copied before setenv, which may invalidate the pointer. had_tz lets TearDown
        // tell an unset variable from an empty one.
        saved_tz = tz ? tz : "";
        had_tz = tz != nullptr;
        setenv("TZ", "UTC0", 1);
    }
    void TearDown() override {
        error_fn = saved;
        // Needed after a test that holds the clock still; otherwise later tests would go on with
        // the fixed time.
        clock_release();
        if (had_tz) setenv("TZ", saved_tz.c_str(), 1);
        else unsetenv("TZ");
    }
    error_hook saved;
    std::string saved_tz;
    bool had_tz = false;
};

TEST_F(Dates, ParseTimeGoodTexts) {
    struct Case {
        const char* what;
        const char* text;
        const char* picture;
        int64_t count;
    } cases[] = {
        {"the epoch is day 1", "19700101000000", "YYYYMMDDHHNNSS", 86400},
        {"time of day", "19700101140509", "YYYYMMDDHHNNSS", 86400 + 14 * 3600 + 5 * 60 + 9},
        {"leap day 1988", "880229", "YYMMDD", 0},  // counted below
        {"two-digit year of this century", "240315", "YYMMDD", 0},
        {"YYY passes over one character", "x880229", "YYYMMDD", 0},
        {"separators in the picture take no text", "1405", "HH:NN", 86400 + 14 * 3600 + 5 * 60},
        {"empty text", "", "YYMMDD", 0},
        {"single letters read two digits", "0102", "MD", 2 * 86400},  // 2 January
        {"past 2038", "20400101000000", "YYYYMMDDHHNNSS", 0},
    };
    for (const auto& c : cases) {
        boxes.clear();
        int64_t got = parse_time(c.text, c.picture);
        // A count of 0 in the table means that no exact number is given: a text must then yield
        // something positive, and the empty text 0. "1405" under "HH:NN" has no date, so it falls
        // on day 1: 86400 + 50400 + 300 = 137100.
        if (c.count) EXPECT_EQ(got, c.count) << c.what;
        else if (*c.text) EXPECT_GT(got, 0) << c.what;
        else EXPECT_EQ(got, 0) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0]);
    }
    // These dates are checked against their four-digit forms: 88 means 1988 and 24 means 2024.
    // Under YYY the "x" is passed over and "88" is read as the year.
    EXPECT_EQ(parse_time("880229", "YYMMDD"), parse_time("19880229000000", "YYYYMMDDHHNNSS"));
    EXPECT_EQ(parse_time("240315", "YYMMDD"), parse_time("20240315000000", "YYYYMMDDHHNNSS"));
    EXPECT_EQ(parse_time("x880229", "YYYMMDD"), parse_time("880229", "YYMMDD"));
    // A date in 2040 lies beyond the 32-bit range, so the count must stay 64 bits wide all the
    // way.
    EXPECT_GT(parse_time("20400101000000", "YYYYMMDDHHNNSS"), int64_t(INT32_MAX));
}

TEST_F(Dates, ParseTimeErrors) {
    struct Case {
        const char* what;
        const char* text;
        const char* picture;
        const char* box;
        bool zero;  // whole result 0, or only the bad value
    } cases[] = {
        {"1969", "19691231000000", "YYYYMMDDHHNNSS", "Invalid Year", true},
        {"not a leap year", "890229", "YYMMDD", "Invalid Days", true},
        {"month 13", "881301", "YYMMDD", "Invalid Month", true},
        {"day 0", "880100", "YYMMDD", "Invalid Days", true},
        {"day 32", "880132", "YYMMDD", "Invalid Days", true},
        {"letters for a year", "ab0101", "YYMMDD", "Invalid Year", true},
        {"short text", "8801", "YYMMDD", "Invalid Days", true},
        {"hour 24", "19700101240000", "YYYYMMDDHHNNSS", "Invalid Hours", false},
        {"separator in the text", "14:05", "HH:NN", "Invalid Minutes", false},
        {"second 60", "19700101000060", "YYYYMMDDHHNNSS", "Invalid Seconds", false},
    };
    for (const auto& c : cases) {
        boxes.clear();
        int64_t got = parse_time(c.text, c.picture);
        // Exactly one message is expected per bad text. The assertion also ends the test before
        // boxes[0] would be read from an empty list.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0], c.box) << c.what;
        // A bad year, month or day makes the whole result 0, while a bad hour, minute or second
        // only sets that part to 0 and keeps the rest.
        if (c.zero) EXPECT_EQ(got, 0) << c.what;
        else EXPECT_GT(got, 0) << c.what;
    }
    boxes.clear();
    EXPECT_EQ(parse_time("19700101240000", "YYYYMMDDHHNNSS"), 86400);  // the hour became 0
    // HH takes "14" and the colon in the picture takes no text, so NN reads ":0" and fails. The
    // minutes become 0, which leaves 86400 + 50400 = 136800.
    EXPECT_EQ(parse_time("14:05", "HH:NN"), 86400 + 14 * 3600);
}

TEST_F(Dates, FormatTime) {
    struct Case {
        const char* what;
        int64_t count;
        const char* picture;
        const char* text;
    } cases[] = {
        {"the epoch", 86400, "YYYYMMDDHHNNSS", "19700101000000"},
        {"time of day", 86400 + 14 * 3600 + 5 * 60 + 9, "HHNNSS", "140509"},
        {"zero is empty", 0, "YYYYMMDD", ""},
        {"short years", 86400, "YYMMDD", "700101"},
        {"other characters dropped", 86400 + 3600, "DD/MM/YY HH:NN", "0101700100"},
    };
    // Only the picture's letters produce output. 86400 + 3600 is 01:00 on 1 January 1970, so
    // "DD/MM/YY HH:NN" gives 01, 01, 70, 01 and 00 without separators.
    for (const auto& c : cases) EXPECT_STREQ(format_time(c.count, c.picture), c.text) << c.what;

    // Every stamp comes back as it went in, leap days and 2038 included.
    for (const char* stamp : {"19700101000000", "19880229235959", "19991231120000", "20000229000000",
                              "20380119031408", "20691231235959", "20991231235959"}) {
        int64_t t = parse_time(stamp, "YYYYMMDDHHNNSS");
        EXPECT_STREQ(format_time(t, "YYYYMMDDHHNNSS"), stamp);
    }
}

TEST_F(Dates, StampsFromTheClock) {
    clock_set(int64_t(1710513909));  // 2024-03-15 14:45:09 UTC
    // One byte more than the stamp's 14 digits, for the terminating NUL.
    char stamp[STAMP_LEN + 1];
    time_stamp(stamp);
    EXPECT_STREQ(stamp, "20240315144509");
    EXPECT_STREQ(today_ymd(), "240315");
    EXPECT_STREQ(format_time(now_time(), "HHNNSS"), "144509");
    // EST5 lies five hours behind UTC, so the same held instant turns from 14:45:09 into 09:45:09.
    // The change must take effect within the running process.
    setenv("TZ", "EST5", 1);
    time_stamp(stamp);
    EXPECT_STREQ(stamp, "20240315094509");  // local time
}

}  // namespace
}  // namespace korva
