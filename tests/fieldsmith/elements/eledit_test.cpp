// The element editor through the list display: keys typed on the memory screen and the
// element they leave in the list, the rules of each field with their messages, and the
// delete marks.
#include "fieldsmith/elements/eledit.h"

#include <cstring>
#include <string>
#include <vector>

#include "fieldsmith/fieldsmith_fixture.h"
#include "screen/choice.h"

namespace korva {
namespace {

using namespace korva::test;

struct elt_case {
    const char* what;
    std::vector<key_seq> keys;  // typed on an empty list; Esc then abandons the next element
    const char* name;
    const char* desc;
    char type;
    const char* length;
    std::string mask;
    const char* message;  // a message the dialog showed on the way, or null
};

const elt_case elt_cases[] = {
    {"fixed-size numeric: length not asked, default mask",
     {"custno", K_ENTER, K_ENTER, "N", K_ENTER, K_ENTER},
     "custno", "custno", 'N', "8", "z,zzz,zz9.99", nullptr},
    {"alphanumeric of length 10: default mask cut to the length",
     {"cname", K_ENTER, "Customer name", K_ENTER, K_ENTER, K_DEL, "10", K_ENTER, K_ENTER},
     "cname", "Customer name", 'A', "10", std::string(10, 'x'), nullptr},
    {"numeric literal of length 8: default mask cut to its last 8 digits",
     {"code", K_ENTER, K_ENTER, "B", K_ENTER, K_ENTER, K_ENTER},
     "code", "code", 'B', "8", "99999999", nullptr},
    {"short integer", {"qty", K_ENTER, K_ENTER, "I", K_ENTER, K_ENTER},
     "qty", "qty", 'I', "2", "z9", nullptr},
    {"free text: length 1K, mask of 80 positions",
     {"notes", K_ENTER, K_ENTER, "E", K_ENTER, K_ENTER},
     "notes", "notes", 'E', "1K", std::string(80, 'x'), nullptr},
    {"date", {"due", K_ENTER, K_ENTER, "t", K_ENTER, K_ENTER},
     "due", "due", 'T', "6", "MM-DD-YY", nullptr},
    {"a length above 255 is refused, then 30 taken",
     {"addr", K_ENTER, K_ENTER, K_ENTER, K_DEL, "256", K_ENTER, "30", K_ENTER, K_ENTER},
     "addr", "addr", 'A', "30", std::string(30, 'x'), "Maximum field length exceeded"},
    {"a length of 0 is refused without a message",
     {"flag", K_ENTER, K_ENTER, K_ENTER, K_DEL, "0", K_ENTER, "5", K_ENTER, K_ENTER},
     "flag", "flag", 'A', "5", "xxxxx", nullptr},
    {"a C keyword is refused as a name",
     {"int", K_ENTER, "item", K_ENTER, K_ENTER, "L", K_ENTER, K_ENTER},
     "item", "item", 'L', "4", "zz,zz9", "Identifier ^int^ is reserved\nby Korva or the compiler"},
    {"an SQL word is refused as a name and stays in the field to be typed over",
     {"select", K_ENTER, "pick", K_DEL, K_DEL, K_ENTER, K_ENTER, "R", K_ENTER, K_ENTER},
     "pick", "pick", 'R', "4", "z,zz9.99", "Identifier ^select^ is an SQL reserved word"},
    {"a letter outside the type table is refused",
     {"amt", K_ENTER, K_ENTER, "Q", K_ENTER, "M", K_ENTER, K_ENTER},
     "amt", "amt", 'M', "8", "$,$$$,$$9.99-", "Invalid Type Specification"},
    {"F2 chooses the type from the type choice",
     {"sumtot", K_ENTER, K_ENTER, K_F2, "L", K_ENTER},
     "sumtot", "sumtot", 'L', "4", "zz,zz9", nullptr},
    {"Tab in the mask of a numeric element goes back to the type",
     {"price", K_ENTER, K_ENTER, "N", K_ENTER, K_TAB, "I", K_ENTER, K_ENTER},
     "price", "price", 'I', "2", "z9", nullptr},
    {"a typed mask replaces the default",
     {"code2", K_ENTER, "Code", K_ENTER, K_ENTER, K_DEL, "5", K_ENTER, "XXXXX", K_ENTER},
     "code2", "Code2", 'A', "5", "XXXXX", nullptr},
};

class ElementDialog : public FieldsmithTest, public ::testing::WithParamInterface<elt_case> {};

TEST_P(ElementDialog, TypedKeysGiveTheElement) {
    const elt_case& c = GetParam();
    empty_list();
    for (const key_seq& k : c.keys) press({k});
    press({K_ESC});  // abandons the element that the list offers next
    run_lst();
    std::vector<fldrec*> recs = records();
    ASSERT_EQ(recs.size(), 1u) << c.what;
    fldrec* r = recs[0];
    EXPECT_STREQ(r->name, c.name);
    EXPECT_STREQ(r->desc, c.desc);
    EXPECT_EQ(r->type, c.type);
    EXPECT_STREQ(r->lentext, c.length);
    EXPECT_EQ(r->mask, c.mask);
    EXPECT_EQ(r->ids[0], -1);
    EXPECT_EQ(r->changed, '1');
    EXPECT_EQ(elt_dirty, 1);
    if (c.message) {
        EXPECT_TRUE(has_message(c.message)) << messages.size();
    }
    // The row shows the element as it was stored.
    EXPECT_EQ(row_text(7, 4, 10), (std::string(c.name) + "          ").substr(0, 10));
    EXPECT_EQ(static_cast<char>(ch_at(7, 48)), c.type);
}

INSTANTIATE_TEST_SUITE_P(Keys, ElementDialog, ::testing::ValuesIn(elt_cases));

// The mask field of the last mask step: how many characters it takes and how many positions it
// shows on an 80-column screen.
struct mask_width_case {
    const char* what;
    std::vector<key_seq> keys;  // up to the mask step, which Enter then accepts
    int takes, shows;
};

const mask_width_case mask_width_cases[] = {
    {"alphanumeric of length 10: 10 taken, 10 shown",
     {"a10", K_ENTER, K_ENTER, K_ENTER, K_DEL, "10", K_ENTER}, 10, 10},
    {"alphanumeric of length 18: still fits the row",
     {"a18", K_ENTER, K_ENTER, K_ENTER, K_DEL, "18", K_ENTER}, 18, 18},
    {"alphanumeric of length 30: 30 taken, 20 shown",
     {"a30", K_ENTER, K_ENTER, K_ENTER, K_DEL, "30", K_ENTER}, 30, 20},
    {"alphanumeric of length 200: at most 80 taken",
     {"a200", K_ENTER, K_ENTER, K_ENTER, K_DEL, "200", K_ENTER}, 80, 20},
    {"free text: 80 taken, 20 shown", {"memo", K_ENTER, K_ENTER, "E", K_ENTER}, 80, 20},
    {"numeric: 80 taken, 20 shown", {"num", K_ENTER, K_ENTER, "N", K_ENTER}, 80, 20},
    {"date: 80 taken, 20 shown", {"paid", K_ENTER, K_ENTER, "Y", K_ENTER}, 80, 20},
};

class MaskWidth : public FieldsmithTest, public ::testing::WithParamInterface<mask_width_case> {};

TEST_P(MaskWidth, FollowsTheTypeAndLength) {
    const mask_width_case& c = GetParam();
    empty_list();
    for (const key_seq& k : c.keys) press({k});
    press({K_ENTER, K_ESC});
    run_lst();
    ASSERT_EQ(records().size(), 1u) << c.what;
    EXPECT_EQ(el_mask_fld.maxlen, c.takes) << c.what;
    EXPECT_EQ(std::strlen(el_mask_fld.mask), static_cast<size_t>(c.shows)) << c.what;
    EXPECT_EQ(std::string(el_mask_fld.mask), std::string(c.shows, 'x')) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskWidth, ::testing::ValuesIn(mask_width_cases));

// A list of elements already loaded, for the change and mark tests.
std::vector<fldrec*> pending;
void* from_pending() {
    if (pending.empty()) return nullptr;
    fldrec* r = pending.front();
    pending.erase(pending.begin());
    return r;
}

fldrec* element(const char* name, char type, const char* len, const char* mask, int32_t id) {
    fldrec* r = fld_make(FLD_ELEMENT);
    fld_set(r->name, name);
    fld_set(r->desc, name);
    fld_set(r->lentext, len);
    fld_set(r->mask, mask);
    r->type = type;
    r->ids[0] = id;
    return r;
}

class ElementList : public FieldsmithTest {
protected:
    void load(std::vector<fldrec*> recs) {
        empty_list();
        pending = std::move(recs);
        lst_build(from_pending);
        el_redisplay();
    }
};

TEST_F(ElementList, TypeChangeEmptiesTheMaskAndSetsTheTypesLength) {
    load({element("cust", 'A', "10", "xxxxxxxxxx", 1)});
    press({K_ENTER, K_ENTER, "I", K_ENTER, K_ENTER, K_ESC});
    run_lst();
    fldrec* r = records()[0];
    EXPECT_EQ(r->type, 'I');
    EXPECT_STREQ(r->lentext, "2");
    EXPECT_STREQ(r->mask, "z9");
    EXPECT_STREQ(r->name, "cust");  // never asked for an existing element
    EXPECT_EQ(r->changed, '1');
}

// Tab goes back from the type without checking it, but a letter outside the type table never
// becomes the element's type, even when the element is then left with Esc.
TEST_F(ElementList, TabOnAnUnknownTypeLetterKeepsTheOldType) {
    load({element("cust", 'A', "10", "xxxxxxxxxx", 1)});
    press({K_ENTER, K_ENTER, "Q", K_TAB, K_ESC, K_ESC});
    run_lst();
    fldrec* r = records()[0];
    EXPECT_EQ(r->type, 'A');
    EXPECT_STREQ(r->lentext, "10");
    EXPECT_STREQ(r->mask, "xxxxxxxxxx");
    EXPECT_EQ(static_cast<char>(ch_at(7, 48)), 'A');
}

TEST_F(ElementList, EscInTheDescriptionKeepsAnExistingElement) {
    load({element("cust", 'A', "10", "xxxxxxxxxx", 1)});
    press({K_ENTER, "Something else", K_ESC, K_ESC});
    run_lst();
    fldrec* r = records()[0];
    EXPECT_STREQ(r->desc, "cust");
    EXPECT_STREQ(r->lentext, "10");
    EXPECT_STREQ(r->mask, "xxxxxxxxxx");
}

TEST_F(ElementList, EscInTheDescriptionOfANewElementRemovesItsRow) {
    load({element("cust", 'A', "10", "xxxxxxxxxx", 1)});
    press({"A", "temp", K_ENTER, K_ESC, K_ESC});
    run_lst();
    EXPECT_EQ(names(), std::vector<std::string>{"cust"});
    EXPECT_EQ(row_text(8, 2, 40), std::string(40, ' '));
}

// The editor shows a mask field as wide as its length, up to the screen's edge; once the
// element is stored the row shows the mask in its 20 columns and nothing past them.
TEST_F(ElementList, AWideMaskLeavesNothingPastItsColumns) {
    empty_list();
    // A second free-text element is abandoned in its mask step.
    press({"notes", K_ENTER, K_ENTER, "E", K_ENTER, K_ENTER, "memo", K_ENTER, K_ENTER, "E",
           K_ENTER, K_ESC});
    run_lst();
    EXPECT_EQ(names(), std::vector<std::string>{"notes"});
    EXPECT_EQ(row_text(7, 60, 21), std::string(20, 'x') + " ");
    EXPECT_EQ(row_text(8, 2, 79), std::string(79, ' '));
}

// The table program draws a box round the element list, its right edge in the cell past the
// mask columns; the mask step, scrolling or not, leaves that edge as it was.
TEST_F(ElementList, AFrameBesideTheMaskStays) {
    empty_list();
    const uint8_t edge = 0xB3;
    for (int16_t row = 7; row <= 8; ++row) put_w(row, scr_cols, 1, edge);
    press({"city", K_ENTER, K_ENTER, K_ENTER, K_DEL, "20", K_ENTER, K_ENTER,  // fits its row
           "notes", K_ENTER, K_ENTER, "E", K_ENTER, K_ENTER,                  // scrolls
           K_ESC});
    run_lst();
    EXPECT_EQ(names(), (std::vector<std::string>{"city", "notes"}));
    EXPECT_EQ(row_text(7, 60, 20), std::string(20, 'x'));
    EXPECT_EQ(ch_at(7, scr_cols), edge);
    EXPECT_EQ(row_text(8, 60, 20), std::string(20, 'x'));
    EXPECT_EQ(ch_at(8, scr_cols), edge);
}

// The name check on its own: what stays in the field after a refusal.
struct name_check_case {
    const char* what;
    const char* typed;
    int accepted;
    const char* left;     // the field's value afterwards
    const char* message;  // or null
};

const name_check_case name_check_cases[] = {
    {"a new name is accepted, lower-cased", "CustNo", 1, "custno", nullptr},
    {"a C keyword stays, lower-cased, to be corrected", "INT", 0, "int",
     "Identifier ^int^ is reserved\nby Korva or the compiler"},
    {"an SQL word stays to be corrected", "select", 0, "select",
     "Identifier ^select^ is an SQL reserved word"},
    {"a name beginning with a digit stays to be corrected", "1st", 0, "1st",
     "Invalid identifier ^1st^\ncannot begin with a number"},
    {"a duplicate is emptied", "cust", 0, "", "Duplicate Element Name - cannot add cust"},
    {"an empty name is refused", "", 0, "", nullptr},
};

class NameCheck : public FieldsmithTest, public ::testing::WithParamInterface<name_check_case> {};

TEST_P(NameCheck, LeavesTheFieldAsTheRuleSays) {
    const name_check_case& c = GetParam();
    empty_list();
    pending = {element("cust", 'A', "10", "xxxxxxxxxx", 1)};
    lst_build(from_pending);
    std::strcpy(el_buf, c.typed);
    el_name_fld.caret = 3;
    lastkey = K_ENTER;
    EXPECT_EQ(check_elname(&el_name_fld), c.accepted) << c.what;
    EXPECT_STREQ(el_buf, c.left) << c.what;
    if (c.message) {
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
    }
    if (!c.left[0]) {
        EXPECT_EQ(el_name_fld.caret, 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameCheck, ::testing::ValuesIn(name_check_cases));

TEST_F(ElementList, DuplicateNameIsRefused) {
    load({element("cust", 'A', "10", "xxxxxxxxxx", 1)});
    press({"A", "cust", K_ENTER, "city", K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ESC});
    run_lst();
    EXPECT_TRUE(has_message("Duplicate Element Name - cannot add cust"));
    EXPECT_EQ(names(), (std::vector<std::string>{"cust", "city"}));
}

TEST_F(ElementList, DeleteMarksAndUndeleteClears) {
    load({element("a1", 'A', "1", "x", 1), element("b1", 'A', "1", "x", 2)});
    press({"D", K_ESC});
    run_lst();
    EXPECT_EQ(records()[0]->mark, 1);
    EXPECT_EQ(records()[0]->changed, '1');
    EXPECT_EQ(elt_dirty, 1);
    EXPECT_EQ(ch_at(7, 2), 'D');

    press({"U", K_DOWN, "U", K_ESC});
    run_lst();
    EXPECT_EQ(records()[0]->mark, 0);
    EXPECT_EQ(records()[1]->mark, 0);  // undelete of an unmarked element leaves it unmarked
    EXPECT_EQ(ch_at(7, 2), ' ');
}

TEST_F(ElementList, RowsShowEveryColumn) {
    load({element("custnumber", 'N', "8", "z,zzz,zz9.99", 1)});
    fldrec* r = records()[0];
    fld_set(r->desc, "Customer number with 30 chars!!");
    el_row(7, r);
    EXPECT_EQ(row_text(7, 4, 10), "custnumber");
    EXPECT_EQ(row_text(7, 16, 30), "Customer number with 30 chars!");
    EXPECT_EQ(row_text(7, 48, 1), "N");
    EXPECT_EQ(row_text(7, 52, 3), "  8");
    EXPECT_EQ(row_text(7, 60, 20), "z,zzz,zz9.99        ");
    el_row(7, nullptr);
    EXPECT_EQ(row_text(7, 2, 78), std::string(78, ' '));
}

TEST_F(ElementList, HeadsStandOnRowFive) {
    EXPECT_EQ(row_text(5, 3, 12), "Element Name");
    EXPECT_EQ(row_text(5, 22, 16), "Descriptive Name");
    EXPECT_EQ(row_text(5, 46, 4), "Type");
    EXPECT_EQ(row_text(5, 51, 6), "Length");
    EXPECT_EQ(row_text(5, 63, 11), "Format Mask");
}

}  // namespace
}  // namespace korva
