// The generated C header: the customer example byte for byte with both line ends, the option
// variants, occurrences, memo and segmented keys, quoting of user text, refused types, and
// headers compiled by gcc whose offset functions agree with offsetof.
#include "recordsmith/cgen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "recordsmith/srcwrite.h"
#include "support/cc.h"
#include "recordsmith/table_fixture.h"

namespace korva {
namespace {

// Expected header for the two fields of customer(), with LF line ends. The start columns are 0 in
// both arrays, because the fldoffset and keyoffset functions fill them at run time. In a key row
// the segment count and key type are followed by five starts, five lengths and five field rows, so
// the 6 is the length of custno. A NULL name ends the field array and a count of -1 ends the key
// array.
const char* const customer_golden = R"(/*
 * Structures and setup functions for table CUSTOMER
*/


/*
 * Record Layout for customer file
*/

struct customer_def
{
   char          custno[6];               /* Customer number */
   double        balance;                 /* Account balance */
};



/*
 * Field information for customer
*/

struct fldinfx customer_fld[] =
{
   { "custno",        CHRTYP,              6,    0,   "XXXXXX" },
   { "balance",       DBLTYP, sizeof(double),    0,   "z,zzz,zz9.99" },
   {  NULL,           0,                   0,    0,    NULL }
};

#define FLDS_CUSTOMER 2



/*
 * Key information for customer
*/

struct keyinfo customer_key[] =
{
   { 1, UNQ,  0, 0, 0, 0, 0,    6,   0,   0,   0,   0,    0,   0,   0,   0,   0 },
   { -1,  0,  0, 0, 0, 0, 0,    0,   0,   0,   0,   0,    0,   0,   0,   0,   0 }
};

#define KEYS_CUSTOMER 1

#define KEY_UNQ_CUSTOMER 1



/*
 * Key selection array for customer file
*/

char *customer_keydesc[] =
{
   "Customer number",
   NULL
};



/*
 * Setup functions for table customer
*/

void customer_fldoffset(struct customer_def *);
void customer_keyoffset(struct customer_def *);


void customer_fldoffset(tmprec)
struct customer_def *tmprec;
{
   customer_fld[0].fldstart = (int) (tmprec->custno - (char *)tmprec);
   customer_fld[1].fldstart = (int) ((char *)&tmprec->balance - (char *)tmprec);
}


void customer_keyoffset(tmprec)
struct customer_def *tmprec;
{
   customer_key[0].segstart[0] = (int) (tmprec->custno - (char *)tmprec);
}


)";

// Puts a CR before each LF. The input must have LF alone, since an existing CR LF would become CR
// CR LF.
std::string with_crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each test fills the list with set_fields, sets the generation options it needs and then calls
// generate, which reads the header back from src. Options must be set before generate, because the
// text is fixed once the file is written. Messages raised on the way are collected in boxes.
class CgenTest : public TableTest {
protected:
    void customer() {
        // The arguments of a field are name, type letter, length text, mask, description, field
        // number, occurrences and key type; the last two may be left out. Here custno is the one
        // key, and it is unique.
        set_fields({make_field({"custno", 'A', "6", "XXXXXX", "Customer number", 1, 1, 'U'}),
                    make_field({"balance", 'N', "8", "z,zzz,zz9.99", "Account balance", 2})});
    }
    // Generates the header of the current list and returns its text ("" when none was written).
    std::string generate(const char* table) {
        // gen_header changes the name it is given, so it gets a writable copy. The copy holds at
        // most 15 characters.
        char name[16];
        std::snprintf(name, sizeof name, "%s", table);
        gen_header(name);
        // Read after the call, when the name is already in lower case, as the file name needs it.
        std::string lower = name;
        // The return value of gen_header is not looked at here, so a header from an earlier run is
        // returned too. The test with a refused type relies on that.
        if (!std::filesystem::exists("src/" + lower + ".th")) return "";
        return file_text("src/" + lower + ".th");
    }
    // Matches a whole line with either line end. The leading newline means the first line of the
    // text can never match, and nothing may stand before or after the wanted text on its line.
    static bool has_line(const std::string& text, const std::string& line) {
        return text.find("\n" + line + "\n") != std::string::npos ||
               text.find("\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(CgenTest, CustomerHeaderByteForByteWithCrLfByDefault) {
    customer();
    EXPECT_EQ(generate("CUSTOMER"), with_crlf(customer_golden));
}

TEST_F(CgenTest, CustomerHeaderWithLfAloneWhenTheLineEndOptionIsOff) {
    gen_opts[6] = 0;
    customer();
    // The name is passed in lower case here and in upper case in the test above, yet both give the
    // same text: FLDS_CUSTOMER stays in upper case and customer_def in lower case.
    EXPECT_EQ(generate("customer"), customer_golden);
}

TEST_F(CgenTest, LowerCasesTheCallersNameInPlace) {
    customer();
    char name[] = "CUSTOMER";
    // The result is 1 when the header was written and 0 when it was not.
    ASSERT_EQ(gen_header(name), 1);
    EXPECT_STREQ(name, "customer");
}

// One value of option 0 and the prototypes it gives. The what text becomes part of the test name,
// so it may hold only letters, digits and underscores. key is used only when fld is not empty.
struct protocase {
    const char* what;
    int16_t option;
    const char* fld;  // expected prototype line, or "" for none
    const char* key;
};
class PrototypeTest : public CgenTest, public ::testing::WithParamInterface<protocase> {};

TEST_P(PrototypeTest, GenerationOptionZeroChoosesThePrototypes) {
    const protocase& c = GetParam();
    gen_opts[0] = c.option;
    gen_opts[6] = 0;
    customer();
    const std::string text = generate("customer");
    const std::string head = "*/\n\n";
    const size_t at = text.find("Setup functions for table customer\n*/\n\n");
    ASSERT_NE(at, std::string::npos);
    // Cuts the text right after the comment and its blank line, so that the prototypes, if there
    // are any, come first.
    const std::string after = text.substr(at + std::string("Setup functions for table customer\n").size() + head.size());
    // Two blank lines separate the prototypes from the function definitions, and they remain when
    // there are no prototypes. Comparing the beginning is enough for that case, since a prototype
    // would put "void" where the first newline is expected.
    const std::string expect = *c.fld ? std::string(c.fld) + "\n" + c.key + "\n\n\n" : "\n\n";
    EXPECT_EQ(after.substr(0, expect.size()), expect);
}

// The golden text above shows the form of option 1, where the parameter has a type but no name.
INSTANTIATE_TEST_SUITE_P(
    Options, PrototypeTest,
    ::testing::Values(
        protocase{"named", 0, "void customer_fldoffset(struct customer_def *tmprec);",
                  "void customer_keyoffset(struct customer_def *tmprec);"},
        protocase{"unnamed", 1, "void customer_fldoffset(struct customer_def *);",
                  "void customer_keyoffset(struct customer_def *);"},
        protocase{"empty", 2, "void customer_fldoffset();", "void customer_keyoffset();"},
        protocase{"none", 3, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CgenTest, OccurrencesGiveOneRowAndOneOffsetEachWithTheirOwnRowNumbers) {
    gen_opts[6] = 0;
    // The fields take 1 + 3 + 2 + 1 = 7 rows: code is row 0, amount rows 1 to 3, tags rows 4 and
    // 5, last row 6.
    set_fields({make_field({"code", 'A', "4", "XXXX", "", 1, 1, 'U'}),
                make_field({"amount", 'N', "8", "z9", "Amounts", 2, 3}),
                make_field({"tags", 'A', "5", "XXXXX", "", 3, 2}),
                make_field({"last", 'I', "2", "z9", "", 4})});
    const std::string t = generate("ledger");
    EXPECT_TRUE(has_line(t, "   double        amount[3];               /* Amounts */"));
    // For a character field the occurrence count comes first and the length second, so tags[1] is
    // a whole text of 5 characters.
    EXPECT_TRUE(has_line(t, "   char          tags[2][5];"));
    EXPECT_TRUE(has_line(t, "   { \"amount\",        DBLTYP, sizeof(double),    0,   \"z9\" },"));
    // The first occurrence keeps the plain name and the following ones add a two-digit number from
    // 01.
    EXPECT_TRUE(has_line(t, "   { \"amount01\",      DBLTYP, sizeof(double),    0,   \"z9\" },"));
    EXPECT_TRUE(has_line(t, "   { \"amount02\",      DBLTYP, sizeof(double),    0,   \"z9\" },"));
    EXPECT_TRUE(has_line(t, "   { \"tags01\",        CHRTYP,              5,    0,   \"XXXXX\" },"));
    EXPECT_TRUE(has_line(t, "#define FLDS_LEDGER 7"));
    EXPECT_TRUE(has_line(t, "   ledger_fld[1].fldstart = (int) ((char *)&tmprec->amount[0] - (char *)tmprec);"));
    EXPECT_TRUE(has_line(t, "   ledger_fld[3].fldstart = (int) ((char *)&tmprec->amount[2] - (char *)tmprec);"));
    // A character array already gives an address, so it is written without the & and cast that
    // numbers need. Row 5 is the second of the two rows of tags, which start at 4.
    EXPECT_TRUE(has_line(t, "   ledger_fld[5].fldstart = (int) (tmprec->tags[1] - (char *)tmprec);"));
    EXPECT_TRUE(has_line(t, "   ledger_fld[6].fldstart = (int) ((char *)&tmprec->last - (char *)tmprec);"));
}

TEST_F(CgenTest, MemoIsAKilobyteArrayWithMemtype) {
    gen_opts[6] = 0;
    set_fields({make_field({"id", 'L', "4", "zz9", "", 1, 1, 'U'}),
                make_field({"notes", 'E', "1K", "", "", 2})});
    const std::string t = generate("memos");
    // The length text "1K" becomes 1024 in both the struct member and the field row, and an empty
    // mask is written as "" and not as NULL.
    EXPECT_TRUE(has_line(t, "   char          notes[1024];"));
    EXPECT_TRUE(has_line(t, "   { \"notes\",         MEMTYP,           1024,    0,   \"\" },"));
}

TEST_F(CgenTest, KeysThatAllAllowDuplicatesGiveNoUniqueKey) {
    gen_opts[6] = 0;
    set_fields({make_field({"a", 'A', "2", "XX", "First", 1, 1, 'D'}),
                make_field({"b", 'I', "2", "z9", "Second", 2, 1, 'D'})});
    const std::string t = generate("dups");
    EXPECT_TRUE(has_line(t, "#define KEYS_DUPS 2"));
    // Key numbers count from 1 in this macro, which leaves 0 free to mean that no key is unique.
    EXPECT_TRUE(has_line(t, "#define KEY_UNQ_DUPS 0"));
    EXPECT_TRUE(has_line(t, "   { 1, DUP,  0, 0, 0, 0, 0,    2,   0,   0,   0,   0,    0,   0,   0,   0,   0 },"));
    // The length 2 is the size of a short, and the 1 in the first of the last five columns is the
    // row of field b.
    EXPECT_TRUE(has_line(t, "   { 1, DUP,  0, 0, 0, 0, 0,    2,   0,   0,   0,   0,    1,   0,   0,   0,   0 },"));
    EXPECT_TRUE(has_line(t, "   dups_key[1].segstart[0] = (int) ((char *)&tmprec->b - (char *)tmprec);"));
}

TEST_F(CgenTest, SegmentedKeyTakesSubstringLengthsAndStarts) {
    gen_opts[6] = 0;
    // The pseudo-field comes first in the list; the header puts it after the fields, as a save does.
    set_fields({make_segkey("SegKey1", "Name and city", 'U', {{1, 3, 4}, {2, 0, 12}}),
                make_field({"name", 'A', "20", "X", "", 1}),
                make_field({"city", 'A', "12", "X", "", 2}),
                make_field({"num", 'I', "2", "z9", "Number", 3, 1, 'D'})});
    const std::string t = generate("people");
    // The segmented key is an entry of the list but not a member of the record, so 3 of the 4
    // entries are counted.
    EXPECT_TRUE(has_line(t, "#define FLDS_PEOPLE 3"));
    // The key on num comes first although SegKey1 leads the list. That makes the segmented key
    // number 2, with index 1 in people_key.
    EXPECT_TRUE(has_line(t, "   { 1, DUP,  0, 0, 0, 0, 0,    2,   0,   0,   0,   0,    2,   0,   0,   0,   0 },"));
    EXPECT_TRUE(has_line(t, "   { 2, UNQ,  0, 0, 0, 0, 0,    4,  12,   0,   0,   0,    0,   1,   0,   0,   0 },"));
    EXPECT_TRUE(has_line(t, "#define KEY_UNQ_PEOPLE 2"));
    // The segment start is added to the field's offset when the function runs; a start of 0 adds
    // nothing to the line, as for city.
    EXPECT_TRUE(has_line(t, "   people_key[1].segstart[0] = (int) (tmprec->name - (char *)tmprec) + 3;"));
    EXPECT_TRUE(has_line(t, "   people_key[1].segstart[1] = (int) (tmprec->city - (char *)tmprec);"));
    EXPECT_TRUE(has_line(t, "   \"Name and city\","));
}

TEST_F(CgenTest, DescriptionsNameTheRowsWithOptionNine) {
    gen_opts[6] = 0;
    gen_opts[9] = 1;
    // Two occurrences are needed to see both forms: the first row takes the whole description, the
    // second a shortened one with its number, here "Quantity01".
    set_fields({make_field({"qty", 'I', "2", "z9", "Quantity on hand", 1, 2, 'N'}),
                make_field({"k", 'A', "1", "X", "Key", 2, 1, 'U'})});
    const std::string t = generate("stock");
    EXPECT_TRUE(has_line(t, "   { \"Quantity on hand\",              INTTYP, sizeof(short),     0,   \"z9\" },"));
    EXPECT_TRUE(has_line(t, "   { \"Quantity01\",    INTTYP, sizeof(short),     0,   \"z9\" },"));
}

TEST_F(CgenTest, UserTextCannotEndACommentOrAString) {
    gen_opts[6] = 0;
    set_fields({make_field({"code", 'A', "4", "\"\\X", "ends */ here", 1, 1, 'U'})});
    lst_current = 1;
    // The description is replaced after the list is built, so the text reaches the generator
    // exactly as given here: quotes, a comment end and a backslash last.
    fld_set(static_cast<fldrec*>(lst_first())->desc, "say \"hi\" */ \\");
    const std::string t = generate("quote");
    EXPECT_TRUE(has_line(t, "   char          code[4];                 /* say \"hi\" * / \\ */"));
    EXPECT_TRUE(has_line(t, "   \"say \\\"hi\\\" */ \\\\\","));
    EXPECT_TRUE(has_line(t, "   { \"code\",          CHRTYP,              4,    0,   \"\\\"\\\\X\" },"));
}

TEST_F(CgenTest, DeletedFieldsAreLeftOut) {
    gen_opts[6] = 0;
    set_fields({make_field({"keep", 'A', "2", "XX", "", 1, 1, 'U'}),
                make_field({"gone", 'A', "2", "XX", "", 2, 1, 'D'}),
                make_field({"hidden", 'A', "2", "XX", "", 3})});
    lst_current = 1;
    lst_first();
    // Two ways of leaving a field out are tried: mark on the field record itself, and hide on the
    // list entry under the cursor. Each lst_next moves the cursor one entry on, so the second
    // field gets mark and the third gets hide.
    static_cast<fldrec*>(lst_next())->mark = 1;
    lst_next();
    lst_cursor1->hide = 1;
    const std::string t = generate("del");
    EXPECT_EQ(t.find("gone"), std::string::npos);
    EXPECT_EQ(t.find("hidden"), std::string::npos);
    EXPECT_TRUE(has_line(t, "#define FLDS_DEL 1"));
    // The field "gone" had a key of its own, which disappears with it; only the key on "keep" is
    // counted.
    EXPECT_TRUE(has_line(t, "#define KEYS_DEL 1"));
}

TEST_F(CgenTest, ASegmentedKeyThatLostAFieldIsLeftOutAndNamed) {
    gen_opts[6] = 0;
    set_fields({make_field({"code", 'A', "4", "XXXX", "", 1, 1, 'U'}),
                make_field({"gone", 'A', "6", "XXXXXX", "", 2}),
                make_field({"price", 'N', "8", "z9", "", 3}),
                make_segkey("SegKey1", "Lost one", 'D', {{1, 0, 2}, {2, 0, 6}}),
                make_segkey("SegKey2", "Kept one", 'U', {{1, 1, 3}, {3, 0, 8}})});
    lst_current = 1;
    lst_first();
    // The second field is both marked and hidden; lst_next has just moved the cursor to it, so
    // lst_cursor1 is the same entry.
    static_cast<fldrec*>(lst_next())->mark = 1;
    lst_cursor1->hide = 1;
    const std::string t = generate("lost");
    // SegKey1 used field 2 as its second segment, so it is dropped whole instead of being written
    // with one segment. SegKey2 uses fields 1 and 3 and causes no message.
    ASSERT_EQ(boxes, std::vector<std::string>{
                         "Segmented Key SegKey1 lost segment 2: its field is no longer in the Table"});
    EXPECT_EQ(t.find("Lost one"), std::string::npos);
    EXPECT_TRUE(has_line(t, "#define KEYS_LOST 2"));
    EXPECT_TRUE(has_line(t, "#define KEY_UNQ_LOST 1"));
    // Field numbers are turned into rows of what is left: price is field 3 but row 1, because
    // field 2 no longer takes a row. The last columns therefore read 0 and 1.
    EXPECT_TRUE(has_line(t, "   { 2, UNQ,  0, 0, 0, 0, 0,    3,   8,   0,   0,   0,    0,   1,   0,   0,   0 },"));
    EXPECT_TRUE(has_line(t, "   lost_key[1].segstart[0] = (int) (tmprec->code - (char *)tmprec) + 1;"));
    EXPECT_TRUE(has_line(t, "   lost_key[1].segstart[1] = (int) ((char *)&tmprec->price - (char *)tmprec);"));
    // Two keys remain, the one on code at index 0 and SegKey2 at index 1, so an index of 2 must
    // not appear.
    EXPECT_EQ(t.find("lost_key[2]"), std::string::npos);
}

TEST_F(CgenTest, ATypeWithoutACFormStopsWithAMessageAndKeepsTheOldHeader) {
    {
        // The inner block closes the stream, so "old" is on disk before the generator runs.
        std::ofstream old("src/bad.th");
        old << "old";
    }
    set_fields({make_field({"odd", 'Q', "2", "XX", "", 1, 1, 'U'})});
    // Getting "old" back shows that the existing header was neither emptied nor replaced when the
    // type was refused.
    EXPECT_EQ(generate("bad"), "old");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("odd"), std::string::npos);
    EXPECT_NE(boxes[0].find("'Q'"), std::string::npos);
}

TEST_F(CgenTest, ANewHeaderReplacesTheOldOneWholeAndLeavesNoWorkFile) {
    {
        std::ofstream old("src/customer.th");
        old << "old";
    }
    customer();
    EXPECT_EQ(generate("customer"), with_crlf(customer_golden));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("src")) names.push_back(e.path().filename().string());
    // The listing must hold the header alone, so a work file left beside it would fail the test as
    // an extra name.
    EXPECT_EQ(names, std::vector<std::string>{"customer.th"});
}

TEST_F(CgenTest, MissingSourceDirectoryWritesNothingAndSaysTheHeaderWasNotWritten) {
    // filesystem::remove deletes a directory only when it is empty, which src still is at this
    // point.
    std::filesystem::remove("src");
    customer();
    char name[] = "customer";
    EXPECT_EQ(gen_header(name), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Header file customer.th was not written:\nthe directory does not exist"});
}

// gcc compiles a generated header as C beside the descriptor header of the record layer, and a
// program checks every fldstart and segstart against offsetof.
TEST_F(CgenTest, GccCompilesTheHeaderAndTheOffsetsMatchOffsetof) {
    if (!test::have_gcc()) GTEST_SKIP() << "no gcc";
    // The line end option keeps its default, so gcc is given the header with CR LF.
    gen_opts[0] = 1;
    // One field for each of the 13 letters of the type table. The rows are a_any 0, b_lit 1,
    // c_alpha 2 and 3, d_dbl 4, e_memo 5, i_short 6 to 8, l_long 9, m_money 10, n_num 11 and 12,
    // p_alnum 13, r_float 14, t_date 15 and y_date 16, which makes 17. The keys are a_any, l_long
    // and SegKey1, whose second segment names field 12 and so must point to row 15.
    set_fields({
        make_field({"a_any", 'A', "10", "X", "Any */ text", 1, 1, 'U'}),
        make_field({"b_lit", 'B', "5", "99999", "", 2}),
        make_field({"c_alpha", 'C', "3", "aaa", "", 3, 2}),
        make_field({"d_dbl", 'D', "8", "z9.99", "", 4}),
        make_field({"e_memo", 'E', "1K", "", "Notes", 5}),
        make_field({"i_short", 'I', "2", "z9", "", 6, 3}),
        make_field({"l_long", 'L', "4", "z9", "", 7, 1, 'D'}),
        make_field({"m_money", 'M', "8", "$9.99", "", 8}),
        make_field({"n_num", 'N', "8", "z9", "", 9, 2}),
        make_field({"p_alnum", 'P', "7", "X", "", 10}),
        make_field({"r_float", 'R', "4", "z9.9", "", 11}),
        make_field({"t_date", 'T', "6", "MM-DD-YY", "", 12}),
        make_field({"y_date", 'Y', "4", "MM-DD-YY", "", 13}),
        make_segkey("SegKey1", "Any and date", 'D', {{1, 2, 5}, {12, 0, 6}}),
    });
    ASSERT_NE(generate("alltypes"), "");
    // The program includes dbinfo.h before the generated header, which uses fldinfx and keyinfo
    // without declaring them. Both offset functions must run before the checks, because the start
    // values are 0 until then. CHECK prints the failed condition and goes on, so one run reports
    // each mismatch, and the exit status tells whether there was one.
    const std::string prog = R"(#include <stdio.h>
#include <stddef.h>
#include "records/dbinfo.h"
#include "alltypes.th"
#define CHECK(cond) do { if (!(cond)) { printf("failed: %s\n", #cond); bad = 1; } } while (0)
int main(void)
{
    struct alltypes_def rec;
    int bad = 0;
    alltypes_fldoffset(&rec);
    alltypes_keyoffset(&rec);
    CHECK(FLDS_ALLTYPES == 17);
    CHECK(KEYS_ALLTYPES == 3);
    CHECK(KEY_UNQ_ALLTYPES == 1);
    CHECK(alltypes_fld[0].fldstart == offsetof(struct alltypes_def, a_any));
    CHECK(alltypes_fld[1].fldstart == offsetof(struct alltypes_def, b_lit));
    CHECK(alltypes_fld[2].fldstart == offsetof(struct alltypes_def, c_alpha[0]));
    CHECK(alltypes_fld[3].fldstart == offsetof(struct alltypes_def, c_alpha[1]));
    CHECK(alltypes_fld[4].fldstart == offsetof(struct alltypes_def, d_dbl));
    CHECK(alltypes_fld[5].fldstart == offsetof(struct alltypes_def, e_memo));
    CHECK(alltypes_fld[5].fldlen == 1024 && alltypes_fld[5].fldtype == MEMTYP);
    CHECK(alltypes_fld[6].fldstart == offsetof(struct alltypes_def, i_short[0]));
    CHECK(alltypes_fld[8].fldstart == offsetof(struct alltypes_def, i_short[2]));
    CHECK(alltypes_fld[9].fldstart == offsetof(struct alltypes_def, l_long));
    CHECK(alltypes_fld[10].fldstart == offsetof(struct alltypes_def, m_money));
    CHECK(alltypes_fld[11].fldstart == offsetof(struct alltypes_def, n_num[0]));
    CHECK(alltypes_fld[12].fldstart == offsetof(struct alltypes_def, n_num[1]));
    CHECK(alltypes_fld[13].fldstart == offsetof(struct alltypes_def, p_alnum));
    CHECK(alltypes_fld[14].fldstart == offsetof(struct alltypes_def, r_float));
    CHECK(alltypes_fld[15].fldstart == offsetof(struct alltypes_def, t_date));
    CHECK(alltypes_fld[16].fldstart == offsetof(struct alltypes_def, y_date));
    CHECK(alltypes_fld[16].fldtype == DATTYP && alltypes_fld[16].fldlen == sizeof(long));
    CHECK(alltypes_fld[17].fldname == NULL);
    CHECK(sizeof rec.a_any == 10 && sizeof rec.c_alpha == 6 && sizeof rec.t_date == 6);
    CHECK(alltypes_key[0].segcnt == 1 && alltypes_key[0].keytype == UNQ);
    CHECK(alltypes_key[0].segstart[0] == offsetof(struct alltypes_def, a_any));
    CHECK(alltypes_key[1].segstart[0] == offsetof(struct alltypes_def, l_long));
    CHECK(alltypes_key[1].segfld[0] == 9);
    CHECK(alltypes_key[2].segcnt == 2 && alltypes_key[2].keytype == DUP);
    CHECK(alltypes_key[2].segstart[0] == offsetof(struct alltypes_def, a_any) + 2);
    CHECK(alltypes_key[2].seglen[0] == 5 && alltypes_key[2].seglen[1] == 6);
    CHECK(alltypes_key[2].segstart[1] == offsetof(struct alltypes_def, t_date));
    CHECK(alltypes_key[2].segfld[1] == 15);
    CHECK(alltypes_key[3].segcnt == -1);
    CHECK(alltypes_keydesc[0][0] == 'A' && alltypes_keydesc[3] == NULL);
    if (!bad) printf("ok\n");
    return bad;
}
)";
    const test::c_result r = test::compile_and_run_c("src", prog);
    // Compiling is checked before running, so a header that gcc refuses is reported with the
    // compiler's own output.
    ASSERT_EQ(r.compile, 0) << r.log;
    ASSERT_EQ(r.run, 0) << r.log;
    EXPECT_EQ(r.log, "ok\n");
}

}  // namespace
}  // namespace korva
