// The element program's actions on a project folder: a new element file filled through the
// element dialog and saved byte for byte, opened again, loaded by selection, sorted, deleted
// elements removed, the guards of the actions, and eXit handing over to the launcher.
#include "fieldsmith/actions.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "fieldsmith/eltdoc.h"
#include "fieldsmith/eltload.h"
#include "fieldsmith_fixture.h"
#include "foundation/bytes.h"
#include "screen/choice.h"
#include "screen/text.h"

namespace korva {
namespace {

using namespace korva::test;

// Tests queue keystrokes ahead with press, call an action directly, then compare shared globals
// such as elt_name and elt_dirty, the collected messages, the screen rows and the bytes on disk.
// The keys have to be queued first because the action takes them while it runs; drain discards
// leftovers so that they cannot answer a later question. Apart from the guard cases, tests start
// from make_cust, which leaves three saved elements and no unsaved change. Where the program is to
// end, the action runs in a child process and is judged by its files and error stream.
void drain() {
    while (pending_keys() > 0) get_key();
}

// One 138-byte element record as the file holds it.
std::vector<uint8_t> record(const char* name, const char* desc, char type, const char* len,
                            const std::string& mask, int32_t id) {
    // The zero fill supplies terminators and padding, since the copies bring no closing zero. The
    // starts of the fields limit their text: a name has bytes 0 to 10, so 10 characters and a
    // zero, and a length has 43 to 46, so 3 characters and a zero. The id takes 132 to 135, and
    // the last two bytes stay zero.
    std::vector<uint8_t> r(138, 0);
    std::memcpy(&r[0], name, std::strlen(name));
    std::memcpy(&r[11], desc, std::strlen(desc));
    r[42] = static_cast<uint8_t>(type);
    std::memcpy(&r[43], len, std::strlen(len));
    std::memcpy(&r[47], mask.data(), mask.size());
    put32s(&r[132], id);
    return r;
}

class Actions : public FieldsmithTest {
protected:
    // New "cust" with three elements typed in the element dialog, then Save.
    void make_cust() {
        press({"cust", K_ENTER, "Y"});
        act_new();
        drain();
        // A failed ASSERT returns from make_cust alone; the calling test carries on with whatever
        // was set up so far.
        ASSERT_STREQ(elt_path, "cust.elt");
        // Type N has no length step, so custno goes from its type straight to the mask. For cname
        // an Enter accepts type A, Del removes the offered length and 10 replaces it. The last Esc
        // abandons the fourth element that the dialog offers.
        press({"custno", K_ENTER, "Customer number", K_ENTER, "N", K_ENTER, K_ENTER,
               "cname", K_ENTER, "Customer name", K_ENTER, K_ENTER, K_DEL, "10", K_ENTER, K_ENTER,
               "due", K_ENTER, K_ENTER, "T", K_ENTER, K_ENTER, K_ESC});
        act_maintenance();
        ASSERT_EQ(elt_dirty, 1);
        act_save();
        ASSERT_EQ(elt_dirty, 0);
    }
};

TEST_F(Actions, NewElementsAreSavedByteForByte) {
    make_cust();
    std::vector<uint8_t> want;
    // Lengths 8 and 6 and all three masks were not typed but come from the type, with the x mask
    // cut to length 10. Ids count from 1 in list order.
    for (auto& r : {record("custno", "Customer number", 'N', "8", "z,zzz,zz9.99", 1),
                    record("cname", "Customer name", 'A', "10", std::string(10, 'x'), 2),
                    record("due", "due", 'T', "6", "MM-DD-YY", 3)})
        want.insert(want.end(), r.begin(), r.end());
    EXPECT_EQ(file_bytes("records/cust.elt"), want);
    // Read back after the save, with the title showing the file.
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname", "due"}));
    EXPECT_EQ(row_text(1, title_col, 8), "cust.elt");
    EXPECT_EQ(row_text(8, 4, 10), "cname     ");
}

TEST_F(Actions, OpenShowsTheFileAgain) {
    make_cust();
    // With the name emptied, the check for cust below passes only if act_open sets it again.
    elt_name[0] = 0;
    press({K_ENTER});
    act_open();
    drain();
    EXPECT_STREQ(elt_name, "cust");
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname", "due"}));
    EXPECT_EQ(row_text(1, title_col, 8), "cust.elt");
    EXPECT_EQ(menu_step, 1);
}

TEST_F(Actions, SaveAsRenumbersIntoANewFile) {
    make_cust();
    sort_elts(0, 0);  // cname, custno, due
    press({K_BS, K_BS, K_BS, K_BS, "copy", K_ENTER});
    act_saveas();
    drain();
    EXPECT_STREQ(elt_name, "copy");
    std::vector<uint8_t> bytes = file_bytes("records/copy.elt");
    ASSERT_EQ(bytes.size(), 3u * 138);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[0])), "cname");
    // cname had id 2 in cust.elt and gets 1 here, while custno goes from 1 to 2: the ids follow
    // the sorted list, not the old file.
    EXPECT_EQ(get32s(&bytes[132]), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[138])), "custno");
    EXPECT_EQ(get32s(&bytes[138 + 132]), 2);
}

TEST_F(Actions, LoadByTypeAndByLengthRange) {
    make_cust();
    press({"N", K_ENTER});
    act_load_type();
    EXPECT_EQ(names(), std::vector<std::string>{"custno"});
    EXPECT_EQ(sel_crit[1], 2);

    // The range 7 to 10 includes its upper end: custno with 8 and cname with 10 are in, due with 6
    // is out. The lengths must be compared as numbers, because as text "8" sorts after "10" and
    // custno would be lost.
    press({K_DEL, K_DEL, K_DEL, "7", K_ENTER, K_DEL, K_DEL, K_DEL, "10", K_ENTER});
    act_load_length();
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname"}));

    act_load_all();
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname", "due"}));

    act_clear();
    EXPECT_TRUE(names().empty());
    ASSERT_EQ(load_elts(1, 1), 1);  // criterion -1 until a new one is chosen
    EXPECT_TRUE(names().empty());
}

// The Delete key typed n times: empties a prompt's field from its first position.
key_seq dels(int n) {
    key_seq k;
    for (int i = 0; i < n; ++i) k.codes.push_back(K_DEL);
    return k;
}

TEST_F(Actions, LoadByNameRange) {
    make_cust();
    // The upper bound is a whole string, not a first letter: "due" sorts after "d" and falls
    // outside c to d. In byte order Z comes before c, so A to Z ends below these names, and any
    // non-empty name sorts after an empty high.
    const struct {
        const char* what;
        const char* low;
        const char* high;
        std::vector<std::string> want;
    } cases[] = {
        {"names from c to d, byte by byte", "c", "d", {"custno", "cname"}},
        {"an upper-case range holds none of the lower-case names", "A", "Z", {}},
        {"an empty low and high hold only empty names, that is none", "", "", {}},
        {"the whole alphabet", "a", "zzzzzzzzzz", {"custno", "cname", "due"}},
    };
    for (const auto& c : cases) {
        press({dels(10), c.low, K_ENTER, dels(10), c.high, K_ENTER});
        act_load_name();
        EXPECT_EQ(names(), c.want) << c.what;
        EXPECT_EQ(sel_crit[1], 0) << c.what;
    }
    // Esc on the question keeps the list; the criterion is recorded all the same.
    press({K_ESC});
    act_load_type();
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "cname", "due"}));
    EXPECT_EQ(sel_crit[1], 2);
}

TEST_F(Actions, LengthSortPutsAMemoAfterTheLongestCharacterElement) {
    make_cust();
    // Each added element goes in after the current one, and the next one is offered at once.
    press({"A", "memo", K_ENTER, K_ENTER, "E", K_ENTER, K_ENTER, "wide", K_ENTER, K_ENTER,
           K_ENTER, dels(3), "255", K_ENTER, K_ENTER, K_ESC, K_ESC});
    act_maintenance();
    ASSERT_EQ(names(), (std::vector<std::string>{"custno", "memo", "wide", "cname", "due"}));
    // The memo's length is the text 1K, which read as plain digits would be 1 and sort first. It
    // has to rank above 255, giving 6, 8, 10, 255, 1K.
    sort_elts(2, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"due", "custno", "cname", "wide", "memo"}));
    sort_elts(2, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"memo", "wide", "cname", "custno", "due"}));
}

TEST_F(Actions, SortIsStableForEqualKeys) {
    make_cust();
    // Two more of type N with equal lengths: their order among equals never changes.
    press({"A", "amt", K_ENTER, K_ENTER, "N", K_ENTER, K_ENTER, "bal", K_ENTER, K_ENTER, "N",
           K_ENTER, K_ENTER, K_ESC, K_ESC});
    act_maintenance();
    ASSERT_EQ(names(), (std::vector<std::string>{"custno", "amt", "bal", "cname", "due"}));
    // The type letters sort A, N, T. The three N elements tie and keep the order custno, amt, bal
    // that they had before this sort.
    sort_elts(1, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"cname", "custno", "amt", "bal", "due"}));
    sort_elts(0, 1);
    sort_elts(0, 0);
    std::vector<std::string> twice = names();
    sort_elts(1, 1);  // shuffle by another key first
    sort_elts(0, 0);
    EXPECT_EQ(names(), twice);
    EXPECT_EQ(twice, (std::vector<std::string>{"amt", "bal", "cname", "custno", "due"}));
    // The tie at length 8 now comes out as amt, bal, custno, because the preceding sort was by
    // name: a stable sort builds on the current list, not on the file order.
    sort_elts(2, 0);  // lengths 6, 8, 8, 8, 10
    EXPECT_EQ(names(), (std::vector<std::string>{"due", "amt", "bal", "custno", "cname"}));
}

TEST_F(Actions, SortsAreStableInBothOrders) {
    make_cust();
    struct {
        int key;
        int order;
        std::vector<std::string> want;
    } sorts[] = {
        {0, 0, {"cname", "custno", "due"}},
        {0, 1, {"due", "custno", "cname"}},
        {1, 0, {"cname", "custno", "due"}},
        {1, 1, {"due", "custno", "cname"}},
        {2, 0, {"due", "custno", "cname"}},
        {2, 1, {"cname", "custno", "due"}},
    };
    // Each sort starts from the list the previous one left. Names, types and lengths all differ
    // among the three elements, so the expected order does not depend on that start.
    for (const auto& s : sorts) {
        sort_elts(s.key, s.order);
        EXPECT_EQ(names(), s.want) << s.key << " " << s.order;
    }
    // Through the menu action: the order question, D for descending.
    press({"D"});
    act_sort_length();
    EXPECT_EQ(names(), (std::vector<std::string>{"cname", "custno", "due"}));
    EXPECT_EQ(elt_dirty, 0);  // sorting changes nothing to save
}

TEST_F(Actions, DeletedElementIsRemovedAtTheNextLoadOnce) {
    make_cust();
    // D marks the current element, here the first, and Esc leaves the list. The mark takes effect
    // when act_save reads the file back, which reports custno and drops it.
    press({"D", K_ESC});
    act_maintenance();
    act_save();
    EXPECT_EQ(messages, std::vector<std::string>{"Removing deleted Element custno"});
    EXPECT_EQ(names(), (std::vector<std::string>{"cname", "due"}));
    std::vector<uint8_t> bytes = file_bytes("records/cust.elt");
    ASSERT_EQ(bytes.size(), 3u * 138);  // the file keeps its length
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 138), std::vector<uint8_t>(138, 0));
    messages.clear();
    // The removed record is now all zeros, and a second load passes over it without reporting it
    // again.
    act_load_all();
    EXPECT_TRUE(messages.empty());
}

struct guard_case {
    const char* what;
    void (*action)();
    const char* message;
};

// The first five actions need a loaded list, whereas the loads need only a file name, hence the
// two different messages.
const guard_case guard_cases[] = {
    {"Maintenance", act_maintenance, "No element file is currently loaded"},
    {"Save", act_save, "No element file is currently loaded"},
    {"save As", act_saveas, "No element file is currently loaded"},
    {"Clear", act_clear, "No element file is currently loaded"},
    {"Sort", act_sort_name, "No element file is currently loaded"},
    {"Load All", act_load_all, "No current element file name specified"},
    {"Load Type", act_load_type, "No current element file name specified"},
};

class Guards : public FieldsmithTest, public ::testing::WithParamInterface<guard_case> {};

TEST_P(Guards, WithoutAFileTheActionOnlyReports) {
    GetParam().action();
    EXPECT_EQ(messages, std::vector<std::string>{GetParam().message}) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(NoFile, Guards, ::testing::ValuesIn(guard_cases));

TEST_F(Actions, SortOfAnEmptyListAsksNoOrder) {
    make_cust();
    act_clear();
    // The file still counts as loaded after act_clear, so the sort gets past that guard and stops
    // at the empty list instead. Clearing the messages leaves just the sort's own report to
    // compare.
    messages.clear();
    act_sort_type();
    EXPECT_EQ(messages, std::vector<std::string>{"There are no elements to sort"});
}

// Esc or Tab at "Save Changes ?" backs out of every action that guards the changed list: the
// list, its changes and the file stay as they were, and the action does nothing more.
struct backout_case {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    void (*act)();
    int key;
};

class SaveQuestionBackOut : public Actions, public ::testing::WithParamInterface<backout_case> {};

TEST_P(SaveQuestionBackOut, KeepsTheChangedList) {
    make_cust();
    const std::vector<uint8_t> saved = file_bytes("records/cust.elt");
    press({"A", "zipcode", K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ESC});
    act_maintenance();
    ASSERT_EQ(elt_dirty, 1);
    const std::vector<std::string> before = names();
    press({GetParam().key});
    GetParam().act();
    EXPECT_EQ(pending_keys(), 0) << "the question took the key";
    EXPECT_EQ(elt_dirty, 1);
    EXPECT_EQ(names(), before);
    EXPECT_STREQ(elt_name, "cust");
    EXPECT_EQ(row_text(1, title_col, 8), "cust.elt");
    EXPECT_EQ(file_bytes("records/cust.elt"), saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "file")) << "no document was started";
    // The streamed text is evaluated only when the check fails, so messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(messages.empty()) << messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SaveQuestionBackOut,
    ::testing::Values(backout_case{"OpenEsc", act_open, K_ESC}, backout_case{"OpenTab", act_open, K_TAB},
                      backout_case{"NewEsc", act_new, K_ESC}, backout_case{"NewTab", act_new, K_TAB},
                      backout_case{"LoadAllEsc", act_load_all, K_ESC},
                      backout_case{"LoadByNameEsc", act_load_name, K_ESC},
                      backout_case{"LoadByTypeTab", act_load_type, K_TAB},
                      backout_case{"DocumentEsc", act_document, K_ESC}),
    [](const auto& info) { return std::string(info.param.name); });

// A stand-in launcher along PATH that writes its arguments into args.txt.
class ExitTest : public Actions {
protected:
    void SetUp() override {
        Actions::SetUp();
        std::filesystem::create_directory(dir_ / "bin");
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it can be run. It prints one argument per line, which makes "$D$\n" mean exactly
        // one argument.
        std::ofstream(dir_ / "bin" / "korva")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << (dir_ / "args.txt").string() << "\n";
        chmod((dir_ / "bin" / "korva").c_str(), 0755);
        path_ = getenv("PATH") ? getenv("PATH") : "";
        // The folder goes in front so that this korva is found before an installed one. The
        // environment belongs to the whole test process, so TearDown must put the old value back.
        setenv("PATH", ((dir_ / "bin").string() + ":" + path_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        Actions::TearDown();
    }
    std::string args() const { return read_bytes(dir_ / "args.txt"); }
    std::string path_;
};

TEST_F(ExitTest, WithoutChangesAsksToExitAndStartsTheLauncher) {
    make_cust();
    press({"N"});
    act_exit();  // No: the program goes on
    // EXPECT_EXIT runs the block in a child process, so its key and its changes to globals do not
    // reach this test; args.txt does, being a file.
    EXPECT_EXIT(
        {
            press({"Y"});
            act_exit();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(args(), "$D$\n");
}

TEST_F(ExitTest, WithChangesCancelStaysAndYesSavesFirst) {
    make_cust();
    press({"A", "zipcode", K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ESC});
    act_maintenance();
    ASSERT_EQ(elt_dirty, 1);
    press({"C"});
    act_exit();  // Cancel
    EXPECT_EQ(elt_dirty, 1);
    EXPECT_EXIT(
        {
            press({"Y"});
            act_exit();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(args(), "$D$\n");
    // The child wrote custno, zipcode, cname and due, while elt_dirty in this process is still 1.
    // The file is therefore the evidence that Yes saved before leaving.
    EXPECT_EQ(file_bytes("records/cust.elt").size(), 4u * 138);
}

// EXPECT_EXIT matches its pattern against the child's stderr, and messages collected in the
// child's memory would be lost with it. The newline after each text lets one pattern check both
// messages and their order.
void to_stderr(const char* text) { fprintf(stderr, "%s\n", text); }

TEST_F(ExitTest, SaveThatCannotOpenItsFileSaysSoAndReturnsToTheLauncher) {
    make_cust();
    press({"A", "zipcode", K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ESC});
    act_maintenance();
    // Without its folder the element file cannot be opened for the save.
    std::filesystem::remove_all(dir_ / "records");
    EXPECT_EXIT(
        {
            error_fn = to_stderr;
            act_save();
        },
        ::testing::ExitedWithCode(0),
        "Element file cust cannot be opened\nThe element list was not saved");
    EXPECT_EQ(args(), "$D$\n");
}

}  // namespace
}  // namespace korva
