// The element file name checks of New and save As: identifier rules, file-name rules and an
// existing file, each refused with its message and the field emptied.
#include <cstring>
#include <fstream>

#include "fieldsmith/actions.h"
#include "fieldsmith_fixture.h"
#include "screen/choice.h"

namespace korva {
namespace {

using namespace korva::test;

// One refusal: typed goes into elt_name, saveas picks the check to call, and message is the exact
// text expected.
struct name_case {
    const char* what;
    const char* typed;
    bool saveas;
    const char* message;
};

// The bad-name message quotes the text from the first refused character on: "cu-st" gives "-st".
const name_case name_cases[] = {
    {"a C keyword", "int", false, "Identifier ^int^ is reserved\nby Korva or the compiler"},
    {"an SQL word", "select", false, "Identifier ^select^ is an SQL reserved word"},
    {"a bad file name", "cu-st", false, "Bad file name - <-st>"},
    {"an existing file, named with its extension", "cust", false,
     "Element file cust.elt already exists"},
    {"an existing file in save As, named without it", "cust", true,
     "Element file cust already exists"},
    {"a keyword in save As", "int", true, "Identifier ^int^ is reserved\nby Korva or the compiler"},
};

class NameCheck : public FieldsmithTest, public ::testing::WithParamInterface<name_case> {};

TEST_P(NameCheck, IsRefusedWithItsMessage) {
    const name_case& c = GetParam();
    // Made for all cases, though it matters just for those that type "cust".
    std::ofstream(dir_ / "records" / "cust.elt").put('\0');
    std::strcpy(elt_name, c.typed);
    // Starts away from 0 so that the reset checked below can be seen.
    elt_name_fld.caret = 3;
    lastkey = K_ENTER;
    int ok = c.saveas ? check_saveas_name(&elt_name_fld) : check_new_name(&elt_name_fld);
    EXPECT_EQ(ok, 0) << c.what;
    // Comparing the whole vector also proves that no second message followed.
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_STREQ(elt_name, "");
    EXPECT_EQ(elt_name_fld.caret, 0);
}

// Without a name generator the cases are numbered; the what texts contain blanks and could not
// serve as test names.
INSTANTIATE_TEST_SUITE_P(Names, NameCheck, ::testing::ValuesIn(name_cases));

// Y accepts the name, which is then in lower case ("Orders" becomes "orders") with elt_path built
// from it. N refuses the same name.
TEST_F(FieldsmithTest, NewNameIsAskedAboutAndAccepted) {
    std::strcpy(elt_name, "Orders");
    lastkey = K_ENTER;
    press({"Y"});
    EXPECT_EQ(check_new_name(&elt_name_fld), 1);
    EXPECT_STREQ(elt_name, "orders");
    EXPECT_STREQ(elt_path, "orders.elt");
    EXPECT_TRUE(messages.empty());

    std::strcpy(elt_name, "orders");
    press({"N"});
    EXPECT_EQ(check_new_name(&elt_name_fld), 0);
}

}  // namespace
}  // namespace korva
