// Identifier rules and their refusals.
#include "foundation/idents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"

namespace korva {
namespace {

// The text of every box raised since SetUp, in order; its size shows whether a refusal was silent.
std::vector<std::string> boxes;
void record_box(const char* text) { boxes.push_back(text); }

// Sends error messages to boxes for the length of one test and takes the hook out again
// afterwards.
class Idents : public ::testing::Test {
protected:
    void SetUp() override {
        boxes.clear();
        error_fn = record_box;
    }
    void TearDown() override { error_fn = nullptr; }
};

struct IdentCase {
    const char* name;
    const char* in;
    // Compared only as zero or not zero, so the exact result of check_ident is not fixed by these
    // cases.
    int refused;
    // The buffer after the call: names are put in lower case in place, but one with a leading
    // digit is refused before that and keeps its case.
    const char* after;
    const char* box;  // null: no box
};

class CheckIdent : public Idents, public ::testing::WithParamInterface<IdentCase> {};

TEST_P(CheckIdent, Decides) {
    const IdentCase& c = GetParam();
    // A writable copy, since check_ident changes its argument; 32 bytes are ample for the names
    // below.
    char buf[32];
    strcpy(buf, c.in);
    EXPECT_EQ(check_ident(buf) != 0, c.refused != 0);
    EXPECT_STREQ(buf, c.after);
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

// Reserved words are matched whole and after lowering: "Date" becomes "date" and is refused, while
// "dates" passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckIdent,
    ::testing::Values(
        IdentCase{"ReservedAfterLowerCase", "Date", 1, "date", "Identifier ^date^ is reserved\nby Korva or the compiler"},
        IdentCase{"LeadingDigitKeepsCase", "2ABC", 1, "2ABC", "Invalid identifier ^2ABC^\ncannot begin with a number"},
        IdentCase{"EmptyRefusedSilently", "", 1, "", nullptr},
        IdentCase{"DosDevice", "LPT1", 1, "lpt1", "Identifier ^lpt1^ is reserved\nby Korva or the compiler"},
        IdentCase{"CKeyword", "Volatile", 1, "volatile", "Identifier ^volatile^ is reserved\nby Korva or the compiler"},
        IdentCase{"PlainName", "Customer", 0, "customer", nullptr},
        IdentCase{"PrefixOfReservedIsFine", "dates", 0, "dates", nullptr},
        IdentCase{"OtherCharactersNotTested", "a-b c", 0, "a-b c", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Idents, SqlWords) {
    // An array and not a pointer to a literal, because check_sqlword also lowers the word in
    // place.
    char customer[] = "Customer";
    EXPECT_EQ(check_sqlword(customer), 0);
    EXPECT_STREQ(customer, "customer");
    EXPECT_TRUE(boxes.empty());

    char select[] = "SELECT";
    EXPECT_NE(check_sqlword(select), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Identifier ^select^ is an SQL reserved word");

    // First and last of the table.
    char add[] = "add", zerofill[] = "ZeroFill";
    // The two ends of the table are where a search with a wrong bound would miss a word.
    EXPECT_NE(check_sqlword(add), 0);
    EXPECT_NE(check_sqlword(zerofill), 0);
}

}  // namespace
}  // namespace korva
