// Import of 1.3 menus through the memory backend: old menu and screen files written here from
// their record layouts, imported, saved, and the new .mnu and .mxt compared byte for byte; the
// versions refused with their numbers; damaged files as a table; Esc at the new name; the
// number picture of the version.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "choicesmith/menu13.h"
#include "choicesmith/painter/host.h"
#include "choicesmith/rlcompress.h"
#include "menu_fixture.h"
#include "menus/menubar.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// A 68-byte record of a 1.3 menu file; the bytes the import never reads are filled with noise
// so that a reader that takes them shows.
mnu_bytes old_record() {
    // The shared builder starts at 92 bytes, so its string is replaced by one of 68. Its setters
    // do not check offsets: a text that runs past byte 67 would lengthen the record and shift what
    // follows it in the file.
    mnu_bytes r{.b = std::string(68, '\0')};
    return r;
}

// The defaults describe a menu the import accepts. The record count includes the header itself, so
// 1 stands for a menu without prompts.
struct old_header {
    int16_t version = 13;
    uint16_t records = 1;
    uint16_t screens = 1;
    std::string help = "oldhelp";
    int16_t type = 2;
    std::string next = "nextprog";

    // Bytes 2-3, 18-19 and 32-67 get values that appear nowhere in the expected new header, so a
    // reader that copies them fails the byte comparison. The help name has bytes 8-17 and the next
    // program bytes 22-31, ten each.
    std::string bytes() const {
        return old_record()
            .u16(0, static_cast<uint16_t>(version))
            .text(2, "\xAA\xBB")
            .u16(4, records)
            .u16(6, screens)
            .text(8, help)
            .text(18, "\xCC\xDD")
            .u16(20, static_cast<uint16_t>(type))
            .text(22, next)
            .text(32, std::string(36, 'G'))
            .b;
    }
};

// The program name has ten bytes and the prompt text thirty. Cases that set just these two get
// screen 1, row 1, column 1 and plain attribute 1.
struct old_prompt {
    std::string program, text;
    uint8_t screen = 1, row = 1, col = 1;
    uint16_t attr = 1;
    char submenu = 'N', ret = 'N';
    uint16_t opt1 = 1, opt2 = 1;

    // Byte 43 and bytes 52-67 are filler that must not reach the new record. The numbers from the
    // screen on start at byte 40, directly behind the text, with no terminator between them.
    std::string bytes() const {
        return old_record()
            .text(0, program)
            .text(10, text)
            .u8(40, screen)
            .u8(41, row)
            .u8(42, col)
            .u8(43, 0xEE)
            .u16(44, attr)
            .u8(46, static_cast<uint8_t>(submenu))
            .u8(47, static_cast<uint8_t>(ret))
            .u16(48, opt1)
            .u16(50, opt2)
            .text(52, std::string(16, 'P'))
            .b;
    }
    // The record the current format keeps for it, with its order number.
    std::string new_bytes(uint16_t order) const {
        // From the screen to the second option each value moves 20 bytes up, for example the
        // attribute from 44 to 64. Bytes 40-59 stay zero, as an imported prompt has no mask, and
        // so does byte 63, where a copied filler byte would show.
        return mnu_bytes{}
            .text(0, program)
            .text(10, text)
            .u8(60, screen)
            .u8(61, row)
            .u8(62, col)
            .u16(64, attr)
            .u8(66, static_cast<uint8_t>(submenu))
            .u8(67, static_cast<uint8_t>(ret))
            .u16(68, opt1)
            .u16(70, opt2)
            .u16(76, order)
            .u16(78, 0x200)
            .b;
    }
};

// Sets the count from the list, replacing whatever the caller put in records: two prompts give 3.
// Cases that need a wrong count therefore join the bytes of header and prompts themselves.
std::string old_menu(old_header h, const std::vector<old_prompt>& prompts) {
    h.records = static_cast<uint16_t>(prompts.size() + 1);
    std::string s = h.bytes();
    for (const old_prompt& p : prompts) s += p.bytes();
    return s;
}

// Screen k of a 1.3 screen file: its own text at the top left, a mark in the last cell, and
// attribute codes that differ from cell to cell.
std::string old_screens(int screens) {
    // A screen takes 3680 bytes, 1840 characters followed by 1840 attributes, so screen k starts
    // at k * 3680.
    std::string s;
    for (int k = 0; k < screens; ++k) {
        std::string chars(1840, ' ');
        const std::string label = "Screen " + std::to_string(k + 1);
        chars.replace(0, label.size(), label);
        chars[1839] = static_cast<char>('A' + k);
        std::string attrs(1840, '\1');
        // Every seventh cell gets a code from 1 to 15 that also depends on the screen: on the
        // first screen cell 0 holds 1, cell 7 holds 8 and cell 21 holds 7, while on the second
        // cell 0 holds 2. A screen read from the wrong offset cannot match.
        for (size_t i = 0; i < attrs.size(); i += 7) attrs[i] = static_cast<char>(1 + (i + k) % 15);
        s += chars + attrs;
    }
    return s;
}

// An entry whose descriptor is -1 is free. Comparing this count shows a file that an import path
// forgot to close.
int open_entries() {
    int n = 0;
    for (const ftabent& e : ftab) n += e.fd != -1;
    return n;
}

class Import13Test : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The import reaches the painter through this hook, which TearDown clears again so that it
        // does not stay set for other tests.
        paint_host.import_load = import_load;
        // Screens are saved unpacked unless a test asks otherwise, so that a new .mxt can be
        // compared directly with the old layout.
        compress_screens = 0;
        menu_step = 0;
    }
    void TearDown() override {
        paint_host.import_load = nullptr;
        pages.importing = false;
        MenuTest::TearDown();
    }
    // With a screen count of 0 no .mxt is written, which is how the missing screen file is set up.
    static void write_old(const std::string& name, const std::string& mnu, int screens) {
        write_bytes("menus/" + name + ".mnu", mnu);
        if (screens > 0) write_bytes("menus/" + name + ".mxt", old_screens(screens));
    }
    // Import chooses the first menu of the listing and names the new one.
    static void import_as(const char* name) {
        // The keys are queued in full before import_13 runs and reads them, so their order has to
        // follow its questions. The old menu must be the first one listed, because a single Enter
        // chooses it.
        keys({K_ENTER});
        type(name);
        keys({K_ENTER, 'Y', K_ESC});  // the create question, then the header form left
        import_13();
    }
};

// The two prompts differ in each field but the row-independent defaults they do not use, so
// swapped or shifted values show. The second lies on screen 2 and has attribute 15, the highest
// code old_screens writes.
const std::vector<old_prompt> two_prompts = {
    {"payroll", "Run the Payroll", 1, 3, 5, 2, 'N', 'Y', 7, 9},
    {"ledger", "General Ledger on Screen Two", 2, 10, 20, 15, 'Y', 'N', 4, 40},
};

// Follows one import from the chooser to the saved files. Help name, type and next program come
// from the old header, while the menu's own name is the one typed and the designer field reads
// "1.3 Import".
TEST_F(Import13Test, AMenuAndItsScreensBecomeANewMenuByteForByte) {
    write_old("old", old_menu({.screens = 2, .type = 3}, two_prompts), 2);
    import_as("fresh");
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_TRUE(state_has(ST_OPEN | ST_MODIFIED | ST_NEW));
    EXPECT_STREQ(menu_name, "fresh");
    refresh_w();
    EXPECT_EQ(screen_text(1, title_col, 5), "fresh");
    EXPECT_EQ(pending_keys(), 1);  // the Esc that closes the pull-down
    EXPECT_EQ(menu_step, 1);
    EXPECT_EQ(next_row, 1);
    EXPECT_EQ(next_col, 1);
    while (pending_keys() > 0) get_key();
    // The leftover Esc has been taken from the queue by now, so the save does not start with a key
    // meant for the pull-down.
    act_save();
    const std::string header = mnu_bytes{}
                                   .u16(0, 20)
                                   .u16(4, 3)
                                   .u16(6, 2)
                                   .text(8, "oldhelp")
                                   .u16(32, 3)
                                   .text(34, "nextprog")
                                   .text(45, "fresh")
                                   .text(56, "1.3 Import")
                                   .u16(68, 24)
                                   .u16(70, 80)
                                   .b;
    // The header counts 3 records, itself and two prompts. The Date and Time records follow the
    // prompts without being counted.
    EXPECT_EQ(menus("fresh.mnu"), header + two_prompts[0].new_bytes(1) +
                                      two_prompts[1].new_bytes(2) + extras_bytes());
    // Each screen its own: screen 2 is not a copy of screen 1.
    EXPECT_EQ(menus("fresh.mxt"), old_screens(2));
    // The old menu is left as it was.
    EXPECT_EQ(menus("old.mnu"), old_menu({.screens = 2, .type = 3}, two_prompts));
}

// The saved file is expanded again and compared with the old screens, so the test does not depend
// on how the packer splits its runs.
TEST_F(Import13Test, PackedScreensUnpackToTheOldScreens) {
    compress_screens = 1;
    write_old("old", old_menu({.screens = 3}, {}), 3);
    import_as("packed");
    ASSERT_TRUE(messages.empty()) << messages[0];
    while (pending_keys() > 0) get_key();
    act_save();
    int16_t src = -1, dst = -1;
    // The packed file is opened with records of 2 bytes, since a run is a value byte and a length
    // byte, and the target with records of one 1840-byte plane.
    ASSERT_GE(openf("menus/packed.mxt", OPEN_EXISTING, 2, &src), 0);
    ASSERT_GE(openf("menus/unpacked", OPEN_CREATE, 1840, &dst), 0);
    EXPECT_EQ(rl_expand(src, dst, 1840), 1);
    closef(src);
    closef(dst);
    EXPECT_EQ(menus("unpacked"), old_screens(3));
}

// The prompt list as the import leaves it.
std::vector<prmnode*> listed_prompts() {
    // The pointers still belong to the list and are valid until TearDown frees it.
    std::vector<prmnode*> out;
    for (lstnode* n = lst_slots[PROMPT_SLOT].first; n; n = n->next)
        out.push_back(static_cast<prmnode*>(n->data));
    return out;
}

TEST_F(Import13Test, PromptsComeInFileOrderWithOrderNumbersAndFullLengthTexts) {
    std::vector<old_prompt> prompts;
    // Thirty equal letters fill the text field to its last byte, so no zero ends it. A length of
    // 30 shows that the reader stops at the field's width instead of running on into the screen
    // number.
    for (int i = 0; i < 4; ++i)
        prompts.push_back({"prog" + std::to_string(i), std::string(30, static_cast<char>('a' + i))});
    write_old("old", old_menu({.version = 0}, prompts), 1);  // version word 0 counts as 13
    import_as("order");
    ASSERT_TRUE(messages.empty()) << messages[0];
    const std::vector<prmnode*> got = listed_prompts();
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(std::string(got[i]->program), "prog" + std::to_string(i));
        EXPECT_EQ(got[i]->plen, 30);
        // opts[4] is the place in the file counted from 1, so the third prompt has 3. The two
        // options before it must be zero although the old record has filler bytes right behind its
        // second option.
        EXPECT_EQ(got[i]->opts[4], i + 1);
        EXPECT_EQ(got[i]->opts[2], 0);
        EXPECT_EQ(got[i]->opts[3], 0);
        EXPECT_EQ(got[i]->flags, 0x200);
        EXPECT_EQ(got[i]->kind, PROMPT_SLOT);
    }
}

// One header and one prompt to write, and the values the reader must return for them.
struct read_case {
    const char* what;
    old_header header;
    old_prompt prompt;
    int16_t type;      // the new menu's type
    uint8_t screen;    // the prompt's screen as imported
    uint16_t attr;
    char submenu;
};

class Import13Read : public Import13Test, public ::testing::WithParamInterface<read_case> {};

TEST_P(Import13Read, HeaderAndPromptValuesAreTakenWithinTheirRanges) {
    const read_case& c = GetParam();
    // Calls the reader directly, without keys or screens, so a case needs no .mxt.
    write_bytes("menus/old.mnu", old_menu(c.header, {c.prompt}));
    menu13_image img;
    std::string msg;
    ASSERT_EQ(read_menu13_file("menus/old.mnu", img, msg), M13_OK) << msg;
    EXPECT_EQ(img.type, c.type);
    ASSERT_EQ(img.prompts.size(), 1u);
    EXPECT_EQ(img.prompts[0]->screen, c.screen);
    EXPECT_EQ(img.prompts[0]->attr, c.attr);
    EXPECT_EQ(img.prompts[0]->submenu, c.submenu);
    EXPECT_EQ(open_entries(), 0);
}

// Old types 0, 1 and 9 give 0, while 2 and 3 are kept. Values out of range are replaced rather
// than refused: with 2 screens a prompt on screen 7 goes to 2, screen 0 becomes 1, attribute 99
// becomes 1 and submenu 'x' becomes 'N'.
INSTANTIATE_TEST_SUITE_P(
    Values, Import13Read,
    ::testing::Values(
        read_case{"type 1 gives A", {.type = 1}, {"p", "t"}, 0, 1, 1, 'N'},
        read_case{"type 3 gives D", {.type = 3}, {"p", "t"}, 3, 1, 1, 'N'},
        read_case{"type 0 stays A", {.type = 0}, {"p", "t"}, 0, 1, 1, 'N'},
        read_case{"type out of range gives A", {.type = 9}, {"p", "t"}, 0, 1, 1, 'N'},
        read_case{"screen past the count is the last screen", {.screens = 2},
                  {"p", "t", 7, 1, 1, 3, 'Y'}, 2, 2, 3, 'Y'},
        read_case{"screen 0 is screen 1", {}, {"p", "t", 0}, 2, 1, 1, 'N'},
        read_case{"attribute out of range is plain", {}, {"p", "t", 1, 1, 1, 99, 'x'}, 2, 1, 1,
                  'N'}),
    case_name);

// Every cut of a good file is read or refused, never a short read that ends the program; only
// the whole file is read.
TEST_F(Import13Test, EveryCutOfAFileIsRefusedWithoutEndingTheProgram) {
    // The whole file is 3 * 68 = 204 bytes. Cuts at 68 and 136 end on a record boundary and can be
    // told from a good file just by the header's count of 3.
    const std::string whole = old_menu({.screens = 2}, two_prompts);
    for (size_t len = 0; len <= whole.size(); ++len) {
        write_bytes("menus/cut.mnu", whole.substr(0, len));
        menu13_image img;
        std::string msg;
        const int r = read_menu13_file("menus/cut.mnu", img, msg);
        EXPECT_EQ(r, len == whole.size() ? M13_OK : M13_DAMAGED) << len;
        // A refused file must leave no prompts behind, not even those read before the damage was
        // met.
        EXPECT_EQ(img.prompts.size(), len == whole.size() ? 2u : 0u) << len;
    }
    EXPECT_EQ(open_entries(), 0);
    const std::string screens = old_screens(2);
    std::vector<uint8_t> chars(1840), attrs(1840);
    // The first two lengths fall short of screen 0's characters. For screen 1, 3680 bytes end just
    // before it and 5520 bytes hold its characters but no attributes, so both must fail.
    for (size_t len : {size_t{0}, size_t{1839}, size_t{1840 * 2}, size_t{1840 * 3}}) {
        write_bytes("menus/cut.mxt", screens.substr(0, len));
        EXPECT_EQ(read_screen13("menus/cut.mxt", len < 1840 * 2 ? 0 : 1, chars.data(),
                                attrs.data(), chars.size()),
                  -1)
            << len;
    }
    write_bytes("menus/cut.mxt", screens);
    EXPECT_EQ(read_screen13("menus/cut.mxt", 1, chars.data(), attrs.data(), chars.size()), 1);
    EXPECT_EQ(std::string(chars.begin(), chars.end()), screens.substr(2 * 1840, 1840));
    EXPECT_EQ(std::string(attrs.begin(), attrs.end()), screens.substr(3 * 1840, 1840));
    // The results differ: 1 for a screen read, 0 for a file that does not exist and -1 for one
    // that is too short.
    EXPECT_EQ(read_screen13("menus/none.mxt", 0, chars.data(), attrs.data(), chars.size()), 0);
    EXPECT_EQ(open_entries(), 0);
}

struct refusal_case {
    const char* what;
    std::string mnu;
    std::string message;
};

class Import13Refused : public Import13Test, public ::testing::WithParamInterface<refusal_case> {
};

// Each bad file: one message, nothing imported, the chooser again (left with Esc), no file
// entry left open, and the menu that was open stays open.
TEST_P(Import13Refused, SaysWhyAndImportsNothing) {
    const refusal_case& c = GetParam();
    // The open menu is saved first, so the import asks no save question and the two queued keys go
    // to the chooser.
    new_menu("kept");
    act_save();
    // The chooser's Enter takes the first name, so the bad file is named to be listed ahead of
    // kept.
    write_bytes("menus/aold.mnu", c.mnu);
    // Counted after kept is open, because that menu may hold entries of its own.
    const int entries = open_entries();
    keys({K_ENTER, K_ESC});
    import_13();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    // An empty queue shows that the chooser came back after the message and took the Esc.
    EXPECT_EQ(pending_keys(), 0);
    EXPECT_EQ(import_flag, 0);
    EXPECT_EQ(open_entries(), entries);
    EXPECT_TRUE(state_has(ST_OPEN));
    EXPECT_STREQ(menu_name, "kept");
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first, nullptr);
    EXPECT_EQ(menus("aold.mnu"), c.mnu);
}

const std::string damaged_head = "The 1.3 menu file aold.mnu is damaged:\n";

// The version is shown as a tenth with one integer digit: 12 gives 1.2, and 130 gives 13.0, which
// does not fit and becomes ?.0. It is checked before the length: the current menu has 276 bytes,
// no multiple of 68, yet its version is reported. A count of 0 is refused because the header
// counts itself.
INSTANTIATE_TEST_SUITE_P(
    Files, Import13Refused,
    ::testing::Values(
        refusal_case{"version 12 shown as 1 2", old_menu({.version = 12}, {}),
                     "Cannot import aold (version 1.2)"},
        refusal_case{"version 130 shown as  0", old_menu({.version = 130}, {}),
                     "Cannot import aold (version ?.0)"},
        refusal_case{"a current menu shown as 2 0", header_bytes("aold", 0) + extras_bytes(),
                     "Cannot import aold (version 2.0)"},
        refusal_case{"empty", "", damaged_head + "it is shorter than its header"},
        refusal_case{"cut inside the header", old_menu({}, {}).substr(0, 67),
                     damaged_head + "it is shorter than its header"},
        refusal_case{"cut inside a prompt", old_menu({}, two_prompts).substr(0, 68 * 2 + 20),
                     damaged_head + "it is not a whole number of records"},
        refusal_case{"more records counted than held",
                     old_header{.records = 5}.bytes() + old_prompt{"p", "t"}.bytes(),
                     damaged_head + "it holds fewer records than its header counts"},
        refusal_case{"no records counted", old_header{.records = 0}.bytes(),
                     damaged_head + "it holds fewer records than its header counts"},
        refusal_case{"screen count out of range", old_menu({.screens = 256}, {}),
                     damaged_head + "its screen count is out of range"}),
    case_name);

TEST_F(Import13Test, EscAtTheNewNameLeavesNoMenuOpenAndNoFileEntryUsed) {
    new_menu("before");
    write_old("aold", old_menu({}, two_prompts), 1);
    // new_menu leaves the menu marked as modified, hence the leading 'y' that the refusal cases do
    // not need.
    keys({'y', K_ENTER, K_ESC});  // the open menu saved, the old menu chosen, the name left
    import_13();
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_FALSE(state_has(ST_OPEN));
    EXPECT_EQ(menu_fd, -1);
    EXPECT_EQ(pages.work_fd, -1);
    EXPECT_EQ(import_flag, 0);
    EXPECT_EQ(open_entries(), 0);
    EXPECT_EQ(menu_name[0], '\0');
    EXPECT_EQ(lst_slots[PROMPT_SLOT].first, nullptr);
    EXPECT_TRUE(fs::exists("menus/before.mnu"));  // saved by the question, not touched since
    // Many cancelled imports in a row use up nothing.
    for (int i = 0; i < 20; ++i) {
        // No menu is open after the first cancelled import, so each round needs just the chooser's
        // Enter and the Esc at the name. A single entry lost per round would leave twenty in use.
        keys({K_ENTER, K_ESC});
        import_13();
    }
    EXPECT_EQ(open_entries(), 0);
}

TEST_F(Import13Test, TooLittleMemoryForTheNewMenuLeavesNothingOpen) {
    memory_.set("1000");
    write_old("old", old_menu({}, two_prompts), 1);
    keys({K_ENTER});
    type("tiny");
    // The same keys as in import_as, but here the menu cannot be opened, so the final Esc leaves
    // the name step instead of the header form.
    keys({K_ENTER, 'Y', K_ESC});  // refused for memory, then the name left
    import_13();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not Enough Memory to open the menu");
    EXPECT_FALSE(state_has(ST_OPEN));
    EXPECT_EQ(open_entries(), 0);
    EXPECT_EQ(import_flag, 0);
}

TEST_F(Import13Test, EscAtTheChooserImportsNothing) {
    write_old("old", old_menu({}, two_prompts), 1);
    keys({K_ESC});
    import_13();
    EXPECT_EQ(import_flag, 0);
    EXPECT_FALSE(state_has(ST_OPEN));
    EXPECT_TRUE(messages.empty());
}

// The prompts are still imported when the screens are missing, including the one on screen 2, and
// the menu opens as modified.
TEST_F(Import13Test, AMissingScreenFileLeavesBlankScreensAndSaysSo) {
    write_old("old", old_menu({.screens = 2}, two_prompts), 0);
    import_as("noscr");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Text file old.mxt not found");
    EXPECT_TRUE(state_has(ST_OPEN | ST_MODIFIED));
    EXPECT_EQ(listed_prompts().size(), 2u);
    while (pending_keys() > 0) get_key();
    act_save();
    // A blank screen is 1840 spaces with attribute 1 in each cell, written once for each of the
    // two screens the header counts.
    const std::string blank = std::string(1840, ' ') + std::string(1840, '\1');
    EXPECT_EQ(menus("noscr.mxt"), blank + blank);
}

TEST_F(Import13Test, AShortScreenFileKeepsTheScreensItHoldsAndSaysSoOnce) {
    // The header counts three screens and the file holds one, so two reads fail but a single
    // message may appear.
    write_old("old", old_menu({.screens = 3}, {}), 1);
    import_as("short");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Text file old.mxt is damaged:\nit holds fewer screens than the menu counts");
    while (pending_keys() > 0) get_key();
    act_save();
    const std::string blank = std::string(1840, ' ') + std::string(1840, '\1');
    EXPECT_EQ(menus("short.mxt"), old_screens(1) + blank + blank);
}

TEST_F(Import13Test, ImportAppearsOnTheFileMenu) {
    set_actions();
    EXPECT_EQ(file_acts[FILE_IMPORT], import_13);
}

struct real_case {
    const char* what;
    double value;
    const char* picture;
    const char* shown;
};

class FormatReal : public ::testing::TestWithParam<real_case> {};

TEST_P(FormatReal, LaysOutTheValue) {
    EXPECT_STREQ(format_real(GetParam().value, GetParam().picture), GetParam().shown);
}

// A value that does not fit keeps its decimals and shows ? for the integer part. A minus sign
// needs a place of its own: -0.5 in 9.9 becomes ?.5, while -12.5 in zz9.9 puts the sign in the
// first z. Unused z places print as blanks, so the width stays that of the picture.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatReal,
    ::testing::Values(real_case{"a tenth", 1.2, "9.9", "1.2"},
                      real_case{"an integer digit too many", 13.0, "9.9", "?.0"},
                      real_case{"rounded to the picture", 2.04, "9.9", "2.0"},
                      real_case{"negative without a sign place", -0.5, "9.9", "?.5"},
                      real_case{"negative with room", -12.5, "zz9.9", "-12.5"},
                      real_case{"commas and blanks", 1234.5, "zz,zz9.99", " 1,234.50"},
                      real_case{"no decimals", 7.0, "zz9", "  7"}),
    case_name);

}  // namespace
}  // namespace korva::test
