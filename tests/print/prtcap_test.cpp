// The printer capability file: lines to capability bytes, entries found and ended, the printer
// list, and the errors that abandon a print while the program goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "print/prtcap.h"
#include "support/tempdir.h"

namespace korva {
namespace {

// One body for entry t and the single key looked at afterwards. When present is false, bytes has
// to be empty too.
struct line_case {
    const char* what;
    std::string lines;  // the entry's body
    int key;
    bool present;
    std::string bytes;
};

class CapLine : public ::testing::TestWithParam<line_case> {};

TEST_P(CapLine, StoresTheBytes) {
    // The entry in front sets BOLD_ON to a wrong value, so a reader that failed to skip other
    // entries would show up in the BOLD_ON cases and in those that expect nothing extra from entry
    // t.
    std::string text = "BEGIN(other)\nBOLD_ON wrong\nEND\nBEGIN(t)\n" + GetParam().lines + "\nEND\n";
    captable table;
    std::string error, warnings;
    // A failed read ends the test here, before the table is looked at.
    ASSERT_EQ(prtcap_entry(text.data(), text.size(), "t", table, &error, &warnings), 0) << error;
    EXPECT_EQ(table[GetParam().key].present, GetParam().present);
    EXPECT_EQ(table[GetParam().key].bytes, GetParam().bytes);
    // Each case uses known keys or comments, so any warning means that a line was split or
    // misread.
    EXPECT_EQ(warnings, "");
}

// The comment fills 255 characters before the key text begins. A reader that broke the long line
// there and took the rest as a new line would set UNDER_ON; the case expects it to stay absent.
const std::string long_comment = "#" + std::string(254, 'x') + "UNDER_ON u";

// An octal escape takes up to three digits: \1234 is octal 123, the letter S, followed by a plain
// 4, and \777 is 511, which modulo 256 is 0xff. Numbers are kept as one byte, so 300 becomes 44, a
// comma, and the default of 66 lines reads as B. A flag is stored as 1 whatever its value says,
// even "no". For a repeated key the last line wins, and an empty last line removes the earlier
// value.
INSTANTIATE_TEST_SUITE_P(
    Values, CapLine,
    ::testing::Values(
        line_case{"escape_and_comment", "BOLD_ON \\E[1m # bold", BOLD_ON, true, "\x1b[1m"},
        line_case{"octal_form_feed", "FF \\014", FF, true, "\f"},
        line_case{"octal_box_line", "BOX1_HORIZ \\304", BOX1_VERT + 1, true, "\xc4"},
        line_case{"octal_nul", "BOLD_OFF \\0", BOLD_OFF, true, std::string(1, '\0')},
        line_case{"octal_three_digits_at_most", "BOLD_OFF \\1234", BOLD_OFF, true, "S4"},
        line_case{"octal_modulo_256", "BOLD_OFF \\777", BOLD_OFF, true, "\xff"},
        line_case{"letters", "UNDER_ON \\S\\n\\r\\t\\b\\f", UNDER_ON, true, " \n\r\t\b\f"},
        line_case{"other_escapes_stand_for_themselves", "UNDER_ON \\x\\\\\\q", UNDER_ON, true, "x\\q"},
        line_case{"lone_backslash_at_end", "UNDER_ON a\\", UNDER_ON, true, "a\\"},
        line_case{"hash_ends_value", "UNDER_ON ab#cd", UNDER_ON, true, "ab"},
        line_case{"indented_with_tabs", "\t  ITALIC_ON\t\t\\E4", ITALIC_ON, true, "\x1b" "4"},
        line_case{"no_value_is_absent", "ITALIC_ON", ITALIC_ON, false, ""},
        line_case{"repeated_key_keeps_last", "CPI12 \\EM\nCPI12 \\EP", CPI12, true, "\x1bP"},
        line_case{"repeated_key_emptied", "CPI12 \\EM\nCPI12", CPI12, false, ""},
        line_case{"number_mod_256", "NUM_LINES 300", NUM_LINES, true, ","},
        line_case{"number_leading_digits", "NUM_COLS 132cols", NUM_COLS, true, "\x84"},
        line_case{"number_without_value_keeps_default", "NUM_LINES", NUM_LINES, true, "B"},
        line_case{"flag_alone", "POSTSCRIPT", POSTSCRIPT, true, "\x01"},
        line_case{"flag_with_any_value", "ATTR_REFRESH no", ATTR_REFRESH, true, "\x01"},
        line_case{"cr_lf_line", "LF \\n\r", LF, true, "\n"},
        line_case{"default_cr", "# nothing", CR, true, "\r"},
        line_case{"value_cut_at_128", "SP " + std::string(200, 'x'), SP, true, std::string(128, 'x')},
        line_case{"long_line_cut_not_split", long_comment, UNDER_ON, false, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The index of each row must equal its position, since the key constants are used directly as
// subscripts of both capkey and the capability tables. A row with a null name ends the list.
TEST(CapKeys, TableHoldsTheNinetyOneKeysInIndexOrder) {
    int n = 0;
    for (const capkey_row* r = capkey; r->name; ++r, ++n) EXPECT_EQ(r->index, n) << r->name;
    EXPECT_EQ(n, CAP_KEYS);
    // Checks the sum of set base and part number by which the parts of a box set are addressed.
    EXPECT_STREQ(capkey[BOX4_VERT + PART_CROSS].name, "BOX4_CROSS");
    EXPECT_STREQ(capkey[CPI16].name, "CPI16");
}

// A result of 0 can still come with warnings, while -1 comes with an error text. Each warning ends
// in a newline.
struct entry_case {
    const char* what;
    std::string text;
    int result;
    std::string error;
    std::string warnings;
    // Looked at only when the result is 0.
    bool bold;  // BOLD_ON read
};

class CapEntry : public ::testing::TestWithParam<entry_case> {};

TEST_P(CapEntry, EndsAndFailsAsDefined) {
    captable table;
    std::string error, warnings;
    const auto& c = GetParam();
    EXPECT_EQ(prtcap_entry(c.text.data(), c.text.size(), "lp", table, &error, &warnings), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(warnings, c.warnings);
    if (c.result == 0) {
        EXPECT_EQ(table[BOLD_ON].present, c.bold);
    }
}

// BEGIN opens an entry only at the very start of a line, yet an indented BEGIN inside an entry
// ends it, with a warning. END may be indented, may have text after it and needs no newline. The
// name must match in full, so lpx does not answer for lp. Ctrl-Z counts as the end of the file:
// the END behind it is not seen, and the entry fails as unfinished.
INSTANTIATE_TEST_SUITE_P(
    Entries, CapEntry,
    ::testing::Values(
        entry_case{"indented_end", "BEGIN(lp)\nBOLD_ON b\n   \tEND of it\nUNDER_ON u\n", 0, "", "", true},
        entry_case{"text_after_name", "BEGIN(lp) the office printer\nBOLD_ON b\nEND\n", 0, "", "", true},
        entry_case{"begin_inside_entry", "BEGIN(lp)\nBOLD_ON b\n BEGIN(next)\nEND\n", 0, "",
                   "WARNING: BEGIN without END.  Assuming entry is complete.\n", true},
        entry_case{"unknown_key_warns", "BEGIN(lp)\nBOLD b\n#note\n# note\nBOLD_ON b\nEND\n", 0, "",
                   "WARNING: Skipping unrecognized token (BOLD).\n", true},
        entry_case{"key_names_match_case", "BEGIN(lp)\nbold_on b\nEND\n", 0, "",
                   "WARNING: Skipping unrecognized token (bold_on).\n", false},
        entry_case{"blank_lines_skipped", "BEGIN(lp)\n\n \t \nBOLD_ON b\nEND", 0, "", "", true},
        entry_case{"not_found", "BEGIN(laser)\nEND\n", -1, "Unable to get member lp from prtcap", "", false},
        entry_case{"begin_must_start_the_line", " BEGIN(lp)\nEND\n", -1,
                   "Unable to get member lp from prtcap", "", false},
        entry_case{"prefix_name_is_another_entry", "BEGIN(lpx)\nEND\n", -1,
                   "Unable to get member lp from prtcap", "", false},
        entry_case{"eof_inside_entry", "BEGIN(lp)\nBOLD_ON b\n", -1, "Unexpected EOF", "", false},
        entry_case{"ctrl_z_ends_file", "BEGIN(lp)\nBOLD_ON b\n\x1a" "END\n", -1, "Unexpected EOF", "", false},
        entry_case{"cr_lf_file", "BEGIN(lp)\r\nBOLD_ON b\r\nEND\r\n", 0, "", "", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CapEntry, DefaultsComeFirstAtEveryLoad) {
    captable table;
    // A leftover from an earlier load, which the next load has to clear although the entry does
    // not mention BOLD_ON.
    table[BOLD_ON] = {true, "old"};
    std::string text = "BEGIN(x)\nNUM_COLS 132\nEND\n", error, warnings;
    ASSERT_EQ(prtcap_entry(text.data(), text.size(), "x", table, &error, &warnings), 0);
    EXPECT_FALSE(table[BOLD_ON].present);
    // The cast is needed where char is signed, since 132 would otherwise compare as -124.
    EXPECT_EQ(uint8_t(table[NUM_COLS].bytes[0]), 132);
    EXPECT_EQ(uint8_t(table[NUM_LINES].bytes[0]), 66);
    EXPECT_EQ(table[LF].bytes, "\n");
    EXPECT_EQ(table[CR].bytes, "\r");
    EXPECT_FALSE(table[BS].present);
}

struct names_case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
};

class PrinterNames : public ::testing::TestWithParam<names_case> {};

TEST_P(PrinterNames, ListsEveryBeginLine) {
    const auto& c = GetParam();
    // Takes the text with its length, so the names come from the buffer alone and no file is
    // needed.
    EXPECT_EQ(prtcap_names(c.text.data(), c.text.size()), c.names);
}

// The last character of the line is what gets dropped from a name, not the parenthesis as such:
// with a blank after it, "laser1) " loses the blank and keeps the parenthesis. A CR before the
// newline does not count. BEGIN lines with an empty name are passed over.
INSTANTIATE_TEST_SUITE_P(
    Lists, PrinterNames,
    ::testing::Values(
        names_case{"in_file_order", "BEGIN(b)\nEND\n# x\nBEGIN(a)\nEND\n", {"b", "a"}},
        names_case{"trailing_blank_keeps_parenthesis", "BEGIN(laser1) \nEND\n", {"laser1)"}},
        names_case{"empty_begin_lists_nothing", "BEGIN(\nBEGIN()\nBEGIN(x)\n", {"x"}},
        names_case{"indented_begin_not_listed", " BEGIN(x)\n\tBEGIN(y)\n", {}},
        names_case{"cr_lf", "BEGIN(dos)\r\nEND\r\n", {"dos"}},
        names_case{"none", "# no printers\n", {}}),
    [](const auto& info) { return std::string(info.param.what); });

// The list stops at 65 names and keeps the first ones, so p66 is the one left out.
TEST(PrinterNames, SixtySixthNameIsNotListed) {
    std::string text;
    for (int i = 1; i <= 66; ++i) text += "BEGIN(p" + std::to_string(i) + ")\nEND\n";
    auto names = prtcap_names(text.data(), text.size());
    // Has to stop the test on a wrong size, because back() on an empty vector is undefined.
    ASSERT_EQ(names.size(), 65u);
    EXPECT_EQ(names.back(), "p65");
}

// The file found along PATH; an error is shown as a message and leaves the defaults.
class PrtcapFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_.set(dir_.str());
        // The lambda captures nothing and reaches the list through the static function messages().
        error_fn = [](const char* text) { messages().push_back(text); };
        // The list is shared by all tests of this fixture, so each starts by emptying it.
        messages().clear();
        printer_count = 0;
        printer_names.clear();
    }
    // The printer list, the error hook and captab are globals; what a test loaded must not reach
    // the next one.
    void TearDown() override {
        error_fn = nullptr;
        printer_count = 0;
        printer_names.clear();
        cap_defaults(captab);
    }
    // A static inside the function is built at first use.
    static std::vector<std::string>& messages() {
        static std::vector<std::string> m;
        return m;
    }
    test::temp_dir dir_{"prtcap"};
    test::env_guard path_{"PATH"};
    test::cwd_guard cwd_;
};

TEST_F(PrtcapFile, LoadsTheEntryFoundAlongPath) {
    // FOO is no known key, and it stands before END so that the load has to carry on past it.
    test::write_bytes(dir_ / "prtcap", "BEGIN(lp)\nBOLD_ON \\EE\nFOO x\nEND\nBEGIN(ps)\nPOSTSCRIPT\nEND\n");
    ASSERT_EQ(list_printers(), 0);
    EXPECT_EQ(printer_names, (std::vector<std::string>{"lp", "ps"}));
    EXPECT_EQ(printer_count, 2);
    EXPECT_EQ(load_prtcap("lp"), 0);
    // The literal is split because a hex escape takes in every hex digit that follows, and E is
    // one.
    EXPECT_EQ(cap_bytes(BOLD_ON), "\x1b" "E");
    ASSERT_EQ(messages().size(), 1u) << "the warning is shown, the load goes on";
    // Shown without the newline that prtcap_entry puts at the end of a warning.
    EXPECT_EQ(messages()[0], "WARNING: Skipping unrecognized token (FOO).");
    // An empty name is no error: it succeeds and puts the defaults back, which drops the BOLD_ON
    // loaded just before.
    EXPECT_EQ(load_prtcap(""), 0);
    EXPECT_FALSE(cap_has(BOLD_ON)) << "no entry: the defaults";
}

TEST_F(PrtcapFile, BrokenEntryIsReportedAndLeavesTheDefaults) {
    // BOLD_ON is read before the missing END is noticed, so the checks below prove that a
    // half-read entry does not stay in captab.
    test::write_bytes(dir_ / "prtcap", "BEGIN(lp)\nBOLD_ON \\EE\n");
    EXPECT_EQ(load_prtcap("lp"), -1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Unexpected EOF"}));
    EXPECT_FALSE(cap_has(BOLD_ON));
    EXPECT_EQ(cap_num(NUM_LINES), 66);
    // Emptied so that the second failure is seen to add exactly one message.
    messages().clear();
    EXPECT_EQ(load_prtcap("laser"), -1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Unable to get member laser from prtcap"}));
}

TEST_F(PrtcapFile, NoFileOrNoBeginLinesMeansNoPrinters) {
    // The current directory becomes the same empty folder, so neither it nor PATH offers a prtcap
    // file.
    cwd_.enter(dir_.path());
    EXPECT_EQ(list_printers(), -1);
    EXPECT_EQ(printer_count, 0);
    EXPECT_EQ(load_prtcap("lp"), -1);
    // The one message is from load_prtcap; list_printers reported its failure by the result alone.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Unable to get member lp from prtcap"}));
    test::write_bytes(dir_ / "prtcap", "# only comments\n");
    // A file without a BEGIN line gives the same result as no file.
    EXPECT_EQ(list_printers(), -1);
    EXPECT_EQ(printer_count, 0);
}

TEST_F(PrtcapFile, ShippedFileHoldsItsFourPrinters) {
    std::string text = test::read_bytes(std::string(KORVA_SOURCE_DIR) + "/data/prtcap");
    auto names = prtcap_names(text.data(), text.size());
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "dotmatrix", "laser", "postscript"}));
    // Every shipped entry has to load without a warning, so a misspelt key in the data file fails
    // here under its printer's name.
    for (const auto& n : names) {
        captable table;
        std::string error, warnings;
        EXPECT_EQ(prtcap_entry(text.data(), text.size(), n.c_str(), table, &error, &warnings), 0) << n;
        EXPECT_EQ(warnings, "") << n;
    }
    captable ps;
    std::string error, warnings;
    prtcap_entry(text.data(), text.size(), "postscript", ps, &error, &warnings);
    EXPECT_TRUE(ps[POSTSCRIPT].present);
    EXPECT_EQ(ps[BOX1_VERT + PART_TOP_LFT].bytes, "\xda");
    EXPECT_EQ(ps[BOX2_VERT + PART_CROSS].bytes, "\xce");
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// Damaged files: random lines made of the file's own words and bytes never crash the readers,
// and no value grows past its limit.
TEST(PrtcapDamage, RandomTextsAreReadSafely) {
    // The last piece only marks a place: it is swapped for long_piece below, so it has to stay
    // last.
    const char* pieces[] = {"BEGIN(", "BEGIN(x)", "END", "\n", "\r\n", " ", "\t", "#", "\\", "\\E", "\\777",
                            "\\0", "BOLD_ON", "NUM_LINES", "POSTSCRIPT", "x", "(", ")", "\x1a", "\xff", "long"};
    // At 300 characters it is well over the 128 a value may hold.
    const std::string long_piece(300, 'y');
    // A fixed seed makes every run build the same texts, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper 16 are used.
        // The multiplication wraps, which is defined for unsigned numbers.
        return seed >> 16;
    };
    for (int round = 0; round < 2000; ++round) {
        // Odd rounds start inside entry x, so that the key and value code is reached; even rounds
        // find the entry only by chance.
        std::string text = round % 2 ? "BEGIN(x)\n" : "";
        const int n = int(next() % 60);
        for (int i = 0; i < n; ++i) {
            const unsigned k = next() % (sizeof pieces / sizeof pieces[0]);
            text += k + 1 == sizeof pieces / sizeof pieces[0] ? long_piece : std::string(pieces[k]);
        }
        captable table;
        std::string error, warnings;
        const int r = prtcap_entry(text.data(), text.size(), "x", table, &error, &warnings);
        // Either result is fine for random text, but a failure must say why.
        EXPECT_TRUE(r == 0 || !error.empty());
        // The limit is checked after failed reads too, as the table may be partly filled by then.
        for (const capability& c : table) EXPECT_LE(c.bytes.size(), size_t(CAP_VALUE_MAX));
        for (const std::string& name : prtcap_names(text.data(), text.size()))
            EXPECT_LE(name.size(), size_t(PRTCAP_LINE));
    }
}

}  // namespace
}  // namespace korva
