// Form fields through the memory backend: typed keys to values and ending keys, get_field's
// entry, check, Esc and post rules, the screen while and after editing, Ins and the cursor
// shape, mouse positioning, and run_steps.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "platform/bios.h"
#include "screen/screen_fixture.h"

namespace korva {
namespace {

using test::screen_attr;
using test::keys;
using test::screen_text;

// Keys from a text: each character is itself.
std::vector<int> chars(const char* s) {
    std::vector<int> v;
    // The cast keeps characters above 127 positive. As plain char they could turn negative and no
    // longer compare equal to a key code.
    for (; *s; ++s) v.push_back(static_cast<unsigned char>(*s));
    return v;
}

const int16_t WIN_ROW = 5, WIN_COL = 10;  // the test window's screen position, 1-based
const int16_t FLD_ROW = 2, FLD_COL = 3;   // the field's place in it
// The field's first cell on the screen, 1-based.
const int SCR_ROW = WIN_ROW + FLD_ROW - 1;
// With the values above, the field's first cell is at screen row 5 + 2 - 1 = 6 and column 10 + 3 -
// 1 = 12. Both are derived, so moving the window or the field moves the expectations along with
// it.
const int SCR_COL = WIN_COL + FLD_COL - 1;

class FieldTest : public test::ScreenTest {
protected:
    // The window system must be up before the field's window is created. Insert mode, entry
    // direction and the help hook are globals that keep their value between tests, so each test
    // starts from overtype, entry from the right and no hook.
    void SetUp() override {
        ScreenTest::SetUp();
        windows();
        creat_w(WIN_ROW, WIN_COL, 6, 40);
        insert_mode = 0;
        field_option = 1;
        help_fn = nullptr;
        // Clears the bytes behind the value too, so comparisons that look past the terminator have
        // a known content.
        std::memset(buf, 0, sizeof buf);
    }
    // The entry test marks the window system as not set up for a while. The mark is restored
    // before the base fixture takes the screen down, even if a test ended early.
    void TearDown() override {
        screen_state.initialised = 1;
        help_fn = nullptr;
        insert_mode = 0;
        ScreenTest::TearDown();
    }
    // Builds a field over the fixture's buffer, so a second call overwrites the value of the
    // first. The start text must fit the 64 bytes with its terminator. pre, check and post keep
    // their defaults, and a test that needs them sets them on the returned copy.
    inpfld field(const char* mask, int kind, int maxlen, int opts, const char* start) {
        std::strcpy(buf, start);
        inpfld f;
        f.row = FLD_ROW;
        f.col = FLD_COL;
        f.value = buf;
        f.mask = mask;
        f.maxlen = static_cast<int16_t>(maxlen);
        f.kind = static_cast<int16_t>(kind);
        f.opts = static_cast<int16_t>(opts);
        f.help = 1;
        return f;
    }
    char buf[64];
};

// ---- Entry table ----

struct entry_case {
    const char* name;
    const char* mask;
    int kind;
    int maxlen;
    int opts;
    const char* start;
    std::vector<int> keys;
    const char* value;
    int end_key;
    int exit_key = 0;      // one more exit key for get_field, 0 none
    int insert = 0;
    // 1 enters numbers from the right, pushing digits left as they are typed; 0 types them from
    // the left with a moving caret. The Ltr cases are the ones that pass 0.
    int option = 1;        // field_option
    bool error = false;    // "Invalid data entry - Please retry" is shown
};

// The characters of a text, then one key.
std::vector<int> then(const char* s, int key) {
    std::vector<int> v = chars(s);
    v.push_back(key);
    return v;
}

// In a full field, FO_STAY lets the next character replace the last: abcdefgh then i gives
// abcdefgi. Without FO_STAY the eighth character already ends the field as Enter, so the Esc
// queued after it is not the ending key. From the right, 5 followed by 1 and 2 becomes 512, a lone
// 0 gives way to the next digit, and an empty number ends as 0. In ZZ9.99 a fourth integer digit
// is dropped until the point is typed, so 1234 gives 123.
const entry_case entry_cases[] = {
    // Alphanumeric.
    {"TypesAndLowerCases", "Cccccccc", FK_ALPHA, 8, FO_STAY, "", then("Ab1", K_ENTER),
     "ab1", K_ENTER},
    {"RefusedCharacterChangesNothing", "Cccccccc", FK_ALPHA, 8, FO_STAY, "",
     then("a-b", K_ENTER), "ab", K_ENTER},
    {"FullFieldLeavesAsEnter", "Cccccccc", FK_ALPHA, 8, 0, "", then("abcdefgh", K_ESC),
     "abcdefgh", K_ENTER},
    {"StayWhenFullReplacesLast", "Cccccccc", FK_ALPHA, 8, FO_STAY, "",
     then("abcdefghi", K_ENTER), "abcdefgi", K_ENTER},
    {"StayPastEndRefusedShowsError", "Cccccccc", FK_ALPHA, 8, FO_STAY, "",
     then("abcdefgh-", K_ENTER), "abcdefgh", K_ENTER, 0, 0, 1, true},
    {"TypingPastEndLeaves", "Cccccccc", FK_ALPHA, 8, FO_STAY | FO_PAST, "",
     then("abcdefghi", K_ESC), "abcdefgh", K_ENTER},
    {"InsertMovesTheRestRight", "xxxx", FK_ALPHA, 4, FO_STAY, "ad", {K_RIGHT, 'b', 'c', K_ENTER},
     "abcd", K_ENTER, 0, 1},
    {"InsertIntoFullValueOvertypes", "xxx", FK_ALPHA, 3, FO_STAY, "abc", {'z', K_ENTER}, "zbc",
     K_ENTER, 0, 1},
    {"OvertypeReplaces", "xxxx", FK_ALPHA, 4, FO_STAY, "ad", {K_RIGHT, 'b', K_ENTER}, "ab", K_ENTER},
    {"BackspaceDeletesBeforeCaret", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_END, K_BS, K_ENTER}, "ab",
     K_ENTER},
    {"BackspaceAtFirstDeletesAndEnds", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_BS}, "bc", K_BS, K_BS},
    {"BackspaceAtFirstEditsAgain", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_BS, 'z', K_ENTER}, "zc",
     K_ENTER},
    {"DeleteUnderCaret", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_RIGHT, K_DEL, K_ENTER}, "ac",
     K_ENTER},
    {"LeftAtFirstEnds", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_LEFT}, "abc", K_LEFT, K_LEFT},
    {"RightAfterLastEnds", "xxxx", FK_ALPHA, 4, FO_STAY, "ab", {K_RIGHT, K_RIGHT, K_RIGHT}, "ab",
     K_RIGHT, K_RIGHT},
    {"HomeAndEndMoveTheCaret", "xxxx", FK_ALPHA, 4, FO_STAY, "abc", {K_END, 'd', K_HOME, 'x', K_ENTER},
     "xbcd", K_ENTER},
    {"HomeLeavesWithOption", "xxxx", FK_ALPHA, 4, FO_STAY | FO_HOMEEND, "abc", {K_HOME}, "abc", K_HOME,
     K_HOME},
    {"KeyNotListedEditsAgainFromFirst", "xxxx", FK_ALPHA, 4, FO_STAY, "ab",
     {K_END, 'c', K_PGDN, 'z', K_ENTER}, "zbc", K_ENTER, K_UP},
    {"EscRestores", "xxxx", FK_ALPHA, 4, FO_STAY, "AB", {K_END, 'C', 'D', K_ESC}, "AB", K_ESC},
    {"NamedKeyRefused", "xxxx", FK_ALPHA, 4, FO_STAY, "", {'a', K_F11, 'b', K_ENTER}, "ab",
     K_ENTER},
    {"ExitKeyEnds", "xxxx", FK_ALPHA, 4, FO_STAY, "ab", {'z', K_UP}, "zb", K_UP, K_UP},
    {"DateTakesDigits", "MM/DD/YY", FK_DATE, 6, FO_STAY, "", then("01x0299", K_ENTER),
     "010299", K_ENTER},
    {"CaretLiteralSkipped", "9^9^9", FK_ALPHA, 2, 0, "", then("12", K_ESC), "12",
     K_ENTER},
    // Numeric, entered from the right.
    {"RtlDigits", "ZZ9", FK_NUMERIC, 3, FO_STAY, "", then("123", K_ENTER), "123", K_ENTER},
    {"RtlDigitsPushLeft", "ZZ9", FK_NUMERIC, 3, FO_STAY, "5", then("12", K_ENTER), "512",
     K_ENTER},
    {"RtlZeroGivesWay", "ZZ9", FK_NUMERIC, 3, FO_STAY, "0", then("07", K_ENTER), "7",
     K_ENTER},
    {"RtlBackspaceRemovesLastDigit", "ZZ9", FK_NUMERIC, 3, FO_STAY, "123", {K_BS, K_ENTER}, "12",
     K_ENTER},
    {"RtlBackspaceOnEmptyEnds", "ZZ9", FK_NUMERIC, 3, FO_STAY, "", {K_BS}, "0", K_BS, K_BS},
    {"RtlDeleteRemovesLastDigit", "ZZ9", FK_NUMERIC, 3, FO_STAY, "12", {K_DEL, K_ENTER}, "1", K_ENTER},
    {"RtlEmptyBecomesZero", "ZZ9", FK_NUMERIC, 3, FO_STAY, "", {K_ENTER}, "0", K_ENTER},
    {"RtlFullReplacesLastDigit", "ZZ9", FK_NUMERIC, 3, FO_STAY, "123", {'4', K_ENTER}, "124", K_ENTER},
    {"RtlFullRefusesLetter", "ZZ9", FK_NUMERIC, 3, FO_STAY, "123", {'x', K_ENTER}, "123", K_ENTER, 0, 0,
     1, true},
    {"RtlLetterRings", "ZZ9", FK_NUMERIC, 3, FO_STAY, "12", {'x', K_ENTER}, "12", K_ENTER},
    {"RtlFullLeavesWithoutStay", "ZZ9", FK_NUMERIC, 3, 0, "", then("123", K_ESC), "123",
     K_ENTER},
    {"RtlHomeEnds", "ZZ9", FK_NUMERIC, 3, FO_STAY, "12", {K_HOME}, "12", K_HOME, K_HOME},
    {"RtlLeftEnds", "ZZ9", FK_NUMERIC, 3, FO_STAY, "12", {K_LEFT}, "12", K_LEFT, K_LEFT},
    {"RtlRightIgnored", "ZZ9", FK_NUMERIC, 3, FO_STAY, "12", {K_RIGHT, '3', K_ENTER}, "123", K_ENTER},
    {"RtlDecimals", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", then("12.5", K_ENTER), "12.5",
     K_ENTER},
    {"RtlIntegerPartFullWaitsForPoint", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "",
     then("1234", K_ENTER), "123", K_ENTER},
    {"RtlOnlyDecimals", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", then(".25", K_ENTER),
     ".25", K_ENTER},
    {"RtlSecondPointIgnored", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", then("1..5", K_ENTER),
     "1.5", K_ENTER},
    {"RtlBackspaceRemovesPoint", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", {'1', '.', K_BS, '2', K_ENTER},
     "12", K_ENTER},
    {"RtlMinusTogglesSign", "ZZ9-", FK_NUMERIC, 4, FO_STAY, "", then("12-", K_ENTER),
     "-12", K_ENTER},
    {"RtlMinusTogglesBack", "ZZ9-", FK_NUMERIC, 4, FO_STAY, "-12", then("-", K_ENTER),
     "12", K_ENTER},
    {"MinusWithoutSignPositionRefused", "ZZ9", FK_NUMERIC, 3, FO_STAY, "",
     then("-5", K_ENTER), "5", K_ENTER},
    {"SignNeedsARoomInTheBuffer", "ZZ9-", FK_NUMERIC, 3, FO_STAY, "", then("123-", K_ENTER),
     "123", K_ENTER},
    {"NoMinusZero", "ZZ9-", FK_NUMERIC, 4, FO_STAY, "", then("-", K_ENTER), "0", K_ENTER},
    // Numeric, typed from the left (field_option 0).
    {"LtrDecimals", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", then("12.5", K_ENTER), "12.5",
     K_ENTER, 0, 0, 0},
    {"LtrIntegerPartFull", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "", then("1234", K_ENTER),
     "123", K_ENTER, 0, 0, 0},
    {"LtrPointJumpsToDecimals", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "12.5", then(".7", K_ENTER),
     "12.7", K_ENTER, 0, 0, 0},
    {"LtrInsertDigit", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "2.5", then("1", K_ENTER), "12.5",
     K_ENTER, 0, 1, 0},
    {"LtrOvertypeOnPointInserts", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "12.5",
     {K_RIGHT, K_RIGHT, '3', K_ENTER}, "123.5", K_ENTER, 0, 0, 0},
    {"LtrBackspaceOverPoint", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "12.5",
     {K_RIGHT, K_RIGHT, K_RIGHT, K_BS, K_ENTER}, "125", K_ENTER, 0, 0, 0},
    {"LtrHomeEnds", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "1", {K_HOME}, "1", K_HOME, K_HOME, 0, 0},
    {"LtrLeftMovesBack", "ZZ9.99", FK_NUMERIC, 6, FO_STAY, "12", {K_RIGHT, K_LEFT, '7', K_ENTER}, "72",
     K_ENTER, 0, 0, 0},
    {"LtrFullLeavesWithoutStay", "99", FK_NUMERIC, 2, 0, "", then("42", K_ESC), "42",
     K_ENTER, 0, 0, 0},
    // A numeric field of length 0 keeps to its one byte.
    {"NumericLengthZero", "ZZ9", FK_NUMERIC, 0, FO_STAY, "", then("1", K_ENTER), "",
     K_ENTER},
};

class Entry : public FieldTest, public testing::WithParamInterface<entry_case> {};

TEST_P(Entry, KeysGiveValueAndEndingKey) {
    const entry_case& c = GetParam();
    // The globals are set before get_field runs, since they decide how the keys that follow are
    // taken.
    field_option = static_cast<int16_t>(c.option);
    insert_mode = static_cast<int16_t>(c.insert);
    inpfld f = field(c.mask, c.kind, c.maxlen, c.opts, c.start);
    keys(c.keys);
    // Before the window system is marked up, message boxes write to the error stream instead of
    // waiting for a key: that is where the retry message is read.
    screen_state.initialised = 0;
    testing::internal::CaptureStderr();
    // The list of exit keys ends with 0. A case without one relies on the keys that end a field by
    // themselves, such as Enter and Esc.
    int key = c.exit_key ? get_field(&f, c.exit_key, 0) : get_field(&f, 0);
    std::string err = testing::internal::GetCapturedStderr();
    // Switched back before the checks, so nothing after this point runs with the window system
    // marked as missing.
    screen_state.initialised = 1;
    EXPECT_STREQ(buf, c.value);
    EXPECT_EQ(key, c.end_key);
    // The return value and the global have to agree, as callers may read either one.
    EXPECT_EQ(lastkey, c.end_key);
    // Checked in both directions: a case that does not expect the retry message fails if it
    // appears, and the captured text is shown.
    EXPECT_EQ(err.find("Invalid data entry - Please retry") != std::string::npos, c.error) << err;
}

INSTANTIATE_TEST_SUITE_P(Fields, Entry, testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, NumericLengthZeroStaysInItsByte) {
    // The value gets an allocation of exactly one byte. Over the fixture's 64-byte buffer, a digit
    // or a sign stored past the end would go unnoticed; here it falls outside the allocation.
    std::unique_ptr<char[]> one(new char[1]{0});
    inpfld f = field("ZZ9-", FK_NUMERIC, 0, FO_STAY, "");
    // field() points the value at the fixture's buffer, so it has to be redirected before editing.
    f.value = one.get();
    // A digit, a sign and a deletion each try to change the value; with length 0 none of them may
    // leave more than the terminator.
    keys({'1', '-', K_BS, K_ENTER});
    EXPECT_EQ(get_field(&f, 0), K_ENTER);
    EXPECT_EQ(one[0], 0);
}

// ---- get_field's functions ----

struct calls {
    int pre = 0, check = 0, post = 0, edit = 0;
    int pre_result = 1;
    // With 1, the first call finds 1 > 1 false and refuses, and the second finds 2 > 1 true and
    // accepts.
    int check_fails = 0;  // number of checks that refuse before one accepts
};
// The hooks below are plain functions that get only the field, so they reach the test's counters
// through this pointer. It must be set to a live object before get_field is called with one of
// them.
calls* seen = nullptr;

int count_pre(inpfld*) {
    ++seen->pre;
    return seen->pre_result;
}
int count_check(inpfld*) {
    ++seen->check;
    return seen->check > seen->check_fails;
}
void count_post(inpfld*) { ++seen->post; }

// The keys overwrite, append and delete before Esc, so a restore that only cut the text back to
// its old length would fail.
TEST_F(FieldTest, EscRestoresTheBufferExactly) {
    inpfld f = field("xxxxxxxx", FK_ALPHA, 8, FO_STAY, "AB");
    // AB fills bytes 0 and 1 and the terminator is byte 2, so this byte is hidden from string
    // functions. Typing C and D after AB overwrites it.
    buf[3] = 'q';  // a byte after the terminator comes back too
    // Eight characters of the field and its terminator.
    char before[9];
    std::memcpy(before, buf, sizeof before);
    calls c;
    seen = &c;
    f.check = count_check;
    f.post = count_post;
    keys({K_END, 'C', 'D', K_DEL, K_HOME, K_DEL, K_ESC});
    // Esc is also listed as an exit key here. It still restores the value and skips both check and
    // post.
    EXPECT_EQ(get_field(&f, K_ESC, 0), K_ESC);
    EXPECT_EQ(std::memcmp(buf, before, sizeof before), 0);
    EXPECT_EQ(c.check, 0);
    EXPECT_EQ(c.post, 0);
}

TEST_F(FieldTest, EscOnEmptyFieldLeavesItEmpty) {
    inpfld f = field("xxxxxxxx", FK_ALPHA, 8, FO_STAY, "");
    keys({'a', 'b', K_ESC});
    EXPECT_EQ(get_field(&f, 0), K_ESC);
    EXPECT_STREQ(buf, "");
}

// pre runs once and its 0 ends the call as Esc. No keys are queued, so get_field has to return
// before it reads one, and the value is left as it was.
TEST_F(FieldTest, RefusingPreGivesEscWithoutEditOrPost) {
    inpfld f = field("xxxx", FK_ALPHA, 4, FO_STAY, "ab");
    calls c;
    c.pre_result = 0;
    seen = &c;
    f.pre = count_pre;
    f.check = count_check;
    f.post = count_post;
    // Set to another key first, so that the check on lastkey proves get_field stored Esc and did
    // not just leave an old value.
    lastkey = K_ENTER;
    EXPECT_EQ(get_field(&f, 0), K_ESC);
    EXPECT_EQ(lastkey, K_ESC);
    EXPECT_EQ(c.pre, 1);
    EXPECT_EQ(c.check + c.post, 0);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(pending_keys(), 0);
}

// After the refused Enter the caret is back on the first cell with ab kept, so c overtypes a and
// gives cb. pre is not run again for the second round, check runs once per Enter, and post runs
// once after the accepted one.
TEST_F(FieldTest, FailingCheckEditsAgainFromTheFirstPosition) {
    inpfld f = field("xxxx", FK_ALPHA, 4, FO_STAY, "");
    calls c;
    c.check_fails = 1;
    seen = &c;
    f.pre = count_pre;
    f.check = count_check;
    f.post = count_post;
    keys({'a', 'b', K_ENTER, 'c', K_ENTER});
    EXPECT_EQ(get_field(&f, 0), K_ENTER);
    EXPECT_STREQ(buf, "cb");
    EXPECT_EQ(c.pre, 1);
    EXPECT_EQ(c.check, 2);
    EXPECT_EQ(c.post, 1);
}

// PgDn and Tab are not in the list, so editing starts again without a check. Up is listed and runs
// check and post once.
TEST_F(FieldTest, ExitKeysRunTheCheckOtherKeysDoNot) {
    inpfld f = field("xxxx", FK_ALPHA, 4, FO_STAY, "ab");
    calls c;
    seen = &c;
    f.check = count_check;
    f.post = count_post;
    keys({K_PGDN, K_TAB, K_UP});
    EXPECT_EQ(get_field(&f, K_UP, K_DOWN, 0), K_UP);
    EXPECT_EQ(c.check, 1);
    EXPECT_EQ(c.post, 1);
}

// No Enter is queued: the eighth character ends the field without FO_STAY, and that ending must go
// through the check like a typed Enter.
TEST_F(FieldTest, FilledFieldRunsTheCheck) {
    inpfld f = field("Cccccccc", FK_ALPHA, 8, 0, "");
    calls c;
    seen = &c;
    f.check = count_check;
    keys(chars("abcdefgh"));
    EXPECT_EQ(get_field(&f, 0), K_ENTER);
    EXPECT_EQ(c.check, 1);
}

// ---- The screen ----

// Snapshots taken by the help hook while a field is being edited.
struct moment {
    std::string text;
    uint8_t attr;
    // Counted from the field's first cell, which is 0.
    int cursor_col;
    uint16_t shape;
    int16_t insert;
};
// Global because the help hook is a plain function pointer and cannot carry a test's own list.
// Tests clear it before use, as it keeps its content from one to the next.
std::vector<moment> moments;
int moment_width = 0;

// Installed as the help hook, so an F1 among the keys takes a picture in the middle of editing.
// moment_width must be set first, as it says how many cells are read.
void snap(int16_t) {
    // The memory backend counts cursor columns from 0 and SCR_COL counts from 1, hence the + 1: a
    // cursor on screen column 12 gives 11 + 1 - 12 = 0.
    moments.push_back({screen_text(SCR_ROW, SCR_COL, moment_width), screen_attr(SCR_ROW, SCR_COL),
                       mem_cursor_col() + 1 - SCR_COL, mem_cursor_shape(), insert_mode});
}

// While 12.5 is being typed, the first Z and the second decimal are blank and the caret waits on
// cell 5. After leaving, the screen shows the decimals filled to 12.50, in another colour and with
// the cursor hidden.
TEST_F(FieldTest, EditedInColourThreeShownInColourTwo) {
    field_option = 1;
    inpfld f = field("ZZ9.99", FK_NUMERIC, 6, FO_STAY, "");
    moments.clear();
    moment_width = 6;
    help_fn = snap;
    keys({'1', '2', '.', '5', K_F1, K_ENTER});
    EXPECT_EQ(get_field(&f, 0), K_ENTER);
    refresh_w();
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].text, " 12.5 ");
    EXPECT_EQ(moments[0].attr, attrset[3]);
    EXPECT_EQ(moments[0].cursor_col, 5);  // the next decimal position
    EXPECT_EQ(screen_text(SCR_ROW, SCR_COL, 6), " 12.50");
    EXPECT_EQ(screen_attr(SCR_ROW, SCR_COL), attrset[2]);
    EXPECT_EQ(mem_cursor_shape(), screen_state.hidden_shape);
}

// The mask's punctuation takes cells but no room in the value, so the fourth digit is at cell 6
// and the caret at cell 7. A caret counted in characters alone would be at 4.
TEST_F(FieldTest, CaretShowsOnItsCell) {
    inpfld f = field("(999) 999-9999", FK_ALPHA, 10, FO_STAY, "");
    moments.clear();
    moment_width = 14;
    help_fn = snap;
    keys({'5', '5', '5', '1', K_F1, K_ENTER});
    get_field(&f, 0);
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].text, "(555) 1  -    ");
    EXPECT_EQ(moments[0].cursor_col, 7);
}

TEST_F(FieldTest, InsTogglesModeAndCursorShape) {
    inpfld f = field("xxxx", FK_ALPHA, 4, FO_STAY, "");
    moments.clear();
    moment_width = 4;
    help_fn = snap;
    // Ins is pressed between the pictures, which gives overtype, insert, overtype. The third Ins
    // has no picture after it; it leaves insert mode on for the second field to find.
    keys({K_F1, K_INS, K_F1, K_INS, K_F1, K_INS, K_ENTER});
    get_field(&f, 0);
    ASSERT_EQ(moments.size(), 3u);
    EXPECT_EQ(moments[0].shape, SHAPE_OVERTYPE);
    EXPECT_EQ(moments[0].insert, 0);
    EXPECT_EQ(moments[1].shape, SHAPE_INSERT);
    EXPECT_EQ(moments[1].insert, 1);
    EXPECT_EQ(moments[2].shape, SHAPE_OVERTYPE);
    // The mode lasts from field to field.
    EXPECT_EQ(insert_mode, 1);
    moments.clear();
    keys({K_F1, K_ENTER});
    get_field(&f, 0);
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].shape, SHAPE_INSERT);
}

// The mask hides the characters on the screen only: the value keeps pw, and the two unused
// positions are blanks, not stars.
TEST_F(FieldTest, HiddenCharactersShowStars) {
    inpfld f = field("!!!!", FK_ALPHA, 4, FO_STAY, "");
    keys({'p', 'w', K_ENTER});
    get_field(&f, 0);
    refresh_w();
    EXPECT_STREQ(buf, "pw");
    EXPECT_EQ(screen_text(SCR_ROW, SCR_COL, 4), "**  ");
}

// ---- The mouse ----

using test::click;

// Mouse-only input: keys typed on the keyboard would wait ahead of the mouse, so the test
// reaches F1 (a snapshot) and Enter through key-bar regions.
class MouseTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        init_mouse();
        // Two regions on the bottom screen row that send F1 and Enter when clicked. The helpers
        // below click columns 3 and 7, the middle of each, so the columns here and there must
        // change together.
        add_region(scr_rows, 2, scr_rows, 4, K_F1, 0, nullptr);
        add_region(scr_rows, 6, scr_rows, 8, K_ENTER, 0, nullptr);
        moments.clear();
        moment_width = 8;
        help_fn = snap;
    }
    void bar_f1() { click(scr_rows, 3); }
    void bar_enter() { click(scr_rows, 7); }
    // Clicks a field cell, then F1 and Enter on the bar: the caret where the field ended.
    int caret_after_click(const char* start, int row, int cell) {
        inpfld f = field("xxxxxxxx", FK_ALPHA, 8, FO_STAY, start);
        click(row, SCR_COL + cell);
        bar_f1();
        bar_enter();
        EXPECT_EQ(get_field(&f, 0), K_ENTER);
        // The click may be carried out through pushed keys; none of them may be left for the next
        // field.
        EXPECT_EQ(pending_keys(), 0);
        EXPECT_STREQ(buf, start);
        EXPECT_EQ(moments.size(), 1u);
        // A failed EXPECT does not stop the helper, so the first picture is read only if there is
        // one.
        if (!moments.empty()) {
            EXPECT_EQ(moments[0].cursor_col, f.caret);
        }
        return f.caret;
    }
};

TEST_F(MouseTest, PressMovesTheCaretWithinTheValue) {
    EXPECT_EQ(caret_after_click("abcdef", SCR_ROW, 3), 3);
}

// Cell 7 lies beyond abc, so the caret goes to cell 3, just after the c, where typing would
// continue.
TEST_F(MouseTest, PressPastTheValueGoesToItsEnd) {
    EXPECT_EQ(caret_after_click("abc", SCR_ROW, 7), 3);
}

// With all eight positions filled there is no cell after the value, so a click on the last one
// gives 7 and not 8.
TEST_F(MouseTest, PressOnFullFieldStaysOnItsPositions) {
    EXPECT_EQ(caret_after_click("abcdefgh", SCR_ROW, 7), 7);
}

TEST_F(MouseTest, PressOutsideTheFieldLeavesTheCaret) {
    EXPECT_EQ(caret_after_click("abc", SCR_ROW + 1, 2), 0);  // in the window, below the field
    // The helper expects exactly one picture per call, so the list is cleared between the two. The
    // field covers cells 0 to 7, which puts cell 9 outside it.
    moments.clear();
    EXPECT_EQ(caret_after_click("abc", SCR_ROW, 9), 0);      // on the row, right of the field
}

TEST_F(MouseTest, RightToLeftEntryKeepsItsCaret) {
    inpfld f = field("ZZ9", FK_NUMERIC, 3, FO_STAY, "12");
    // Clicks the first cell, left of the value 12 in its three-cell field. The value is unchanged
    // and the Enter from the bar is what ends the field.
    click(SCR_ROW, SCR_COL);
    bar_enter();
    EXPECT_EQ(get_field(&f, 0), K_ENTER);  // no K_LEFT pushed, which would have ended it
    EXPECT_STREQ(buf, "12");
}

TEST_F(MouseTest, InputRegionIsGoneAfterTheField) {
    inpfld f = field("xxxx", FK_ALPHA, 4, FO_STAY, "ab");
    keys({K_ENTER});
    get_field(&f, 0);
    // Regions may have no tag, like the key-bar ones above that pass a null pointer, so the tag is
    // tested before it is compared. A region left behind would still react to clicks on a field
    // that is no longer being edited.
    for (hotzone* z = hotzones; z; z = z->next)
        EXPECT_FALSE(z->tag && std::strcmp(z->tag, "INPUT") == 0);
}

// ---- run_steps ----

std::vector<int> step_keys;  // what the steps return, in order
std::vector<int> steps_run;  // which step ran

// Records the step and hands out the next prepared key. It reads the front of the list without
// looking whether there is one, so a case must give one key for each step it expects to run.
int next_key(int step) {
    steps_run.push_back(step);
    int k = step_keys.front();
    step_keys.erase(step_keys.begin());
    return k;
}
// run_steps takes functions without an argument, so each step needs one of its own; run_form
// passes the step number and can use next_key directly.
int step0() { return next_key(0); }
int step1() { return next_key(1); }
int step2() { return next_key(2); }
const step_fn three_steps[] = {step0, step1, step2};

// Enter goes on, Tab and Up go back one step. In TabGoesBack the steps run 0, 1, back to 0, 1, 2,
// and PgDn on the last step ends the form and is returned. On the first step Tab has nowhere to
// go, so step 0 runs again.
TEST(RunSteps, MovesBackOnTabAndUp) {
    struct steps_case {
        const char* name;
        std::vector<int> keys;
        std::vector<int> order;
        int result;
    };
    const steps_case cases[] = {
        {"TabOnFirstStaysThere", {K_TAB, K_ENTER, K_ENTER, K_ENTER}, {0, 0, 1, 2}, K_ENTER},
        {"UpGoesBack", {K_ENTER, K_ENTER, K_UP, K_DOWN, K_ENTER}, {0, 1, 2, 1, 2}, K_ENTER},
        {"TabGoesBack", {K_ENTER, K_TAB, K_ENTER, K_ENTER, K_PGDN}, {0, 1, 0, 1, 2}, K_PGDN},
        {"EscEnds", {K_ENTER, K_ESC}, {0, 1}, K_ESC},
    };
    for (const steps_case& c : cases) {
        step_keys = c.keys;
        steps_run.clear();
        EXPECT_EQ(run_steps(3, three_steps), c.result) << c.name;
        EXPECT_EQ(steps_run, c.order) << c.name;
        // Keys left over would mean that the form ended too early.
        EXPECT_TRUE(step_keys.empty()) << c.name;
    }
    // A form without steps returns 0 at once; the prepared keys are used up by now, so no step may
    // run here.
    EXPECT_EQ(run_steps(0, three_steps), 0);
}

// A form's own back rule: a step below the first ends the form with the key that went there
// (the prompt editor leaves so), and a rule may go back past a step (the element editor skips
// the length of a type that has none to edit).
TEST(RunSteps, TheFormsBackRuleMayLeaveOrSkip) {
    struct form_case {
        const char* name;
        // Gets the current step and returns the one to go back to. A result below 0 ends the form
        // with the key that was pressed.
        int (*back)(int step);
        std::vector<int> keys;
        std::vector<int> order;
        int result;
    };
    // From step 0 this gives -1, so Up or Tab on the first step leaves the form, where run_steps
    // would have stayed on it.
    const auto leave = [](int i) { return i - 1; };
    // Up on step 2 goes straight to 0; from other steps the rule falls back to step_before.
    // Without captures, both lambdas convert to the plain function pointer in form_case.
    const auto skip = [](int i) { return i == 2 ? 0 : step_before(i); };
    const form_case cases[] = {
        {"UpOnTheFirstLeaves", leave, {K_UP}, {0}, K_UP},
        {"TabBackToTheFirstThenOffIt", leave, {K_ENTER, K_TAB, K_TAB}, {0, 1, 0}, K_TAB},
        {"BackGoesPastAStep", skip, {K_ENTER, K_ENTER, K_UP, K_ENTER, K_ENTER, K_DOWN}, {0, 1, 2, 0, 1, 2}, K_DOWN},
        {"EscEndsWhateverTheRule", leave, {K_ENTER, K_ESC}, {0, 1}, K_ESC},
    };
    for (const form_case& c : cases) {
        step_keys = c.keys;
        steps_run.clear();
        // Esc does not ask the rule: in the last case leave would turn step 1 into step 0 and run
        // it again, but the order stops at 0, 1 and Esc is returned.
        EXPECT_EQ(run_form(3, next_key, c.back), c.result) << c.name;
        EXPECT_EQ(steps_run, c.order) << c.name;
        EXPECT_TRUE(step_keys.empty()) << c.name;
    }
}

}  // namespace
}  // namespace korva
