// The checked allocator, the fatal exit and the two hooks.
#include "foundation/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// Let a request the heap cannot meet fail as it does without the sanitizer, so that getmem's
// own exit is what the test sees.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace korva {
namespace {

TEST(Getmem, ZeroBytesGivesAValidBlock) {
    void* p = getmem(0);
    ASSERT_NE(p, nullptr);
    free(p);
}

TEST(Getmem, BlockIsZeroFilled) {
    auto* p = static_cast<unsigned char*>(getmem(300));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0) << i;
    free(p);
}

TEST(Getmem, ExhaustedHeapEndsWithOutOfMemory) {
    EXPECT_EXIT(getmem(SIZE_MAX / 2), ::testing::ExitedWithCode(255), "\nOut of memory$");
}

TEST(Dupstr, CopiesIntoOwnBlock) {
    const char* s = "TABLE";
    char* d = dupstr(s);
    EXPECT_STREQ(d, s);
    EXPECT_NE(d, s);
    free(d);
}

TEST(Fatal, WritesMessageWithNewlineAndExitsOne) {
    EXPECT_EXIT(fatal("%s(): Too many open files", "openf"), ::testing::ExitedWithCode(1),
                "^openf\\(\\): Too many open files\n$");
}

int16_t help_seen;
void record_help(int16_t n) { help_seen = n; }

TEST(ShowHelp, CallsHookOnlyForNonNegativeNumbers) {
    help_fn = nullptr;
    show_help(3);  // no hook: nothing happens
    help_fn = record_help;
    help_seen = -99;
    show_help(-1);
    EXPECT_EQ(help_seen, -99);
    show_help(0);
    EXPECT_EQ(help_seen, 0);
    show_help(42);
    EXPECT_EQ(help_seen, 42);
    help_fn = nullptr;
}

std::string error_seen;
void record_error(const char* text) { error_seen = text; }

TEST(ReportError, GoesToHookFormattedAndBounded) {
    error_fn = record_error;
    report_error("^%s^ could not be accessed.", "X.TBL");
    EXPECT_EQ(error_seen, "^X.TBL^ could not be accessed.");
    std::string big(2000, 'a');
    report_error("%s", big.c_str());
    EXPECT_EQ(error_seen.size(), 511u);
    error_fn = nullptr;
}

TEST(ReportError, WithoutHookGoesToErrorStream) {
    error_fn = nullptr;
    testing::internal::CaptureStderr();
    report_error("Bad file name - <%s>", "a*b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad file name - <a*b>\n");
}

}  // namespace
}  // namespace korva
