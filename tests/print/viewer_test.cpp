// The output file viewer on the memory screen: the keys as one table of sequences and the lines
// they leave on the screen (read when F1 asks for help), tab stops, colour escapes, long lines
// and the files it cannot or need not read.
#include "print/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

// Feeds view_file a queue of keys and reads the memory screen while the view is still open. The
// help callback is the probe: each sequence ends with F1, which calls it to copy screen rows into
// seen, and then Esc, which closes the viewer. The parameterised tests compare the first captured
// row, and the key table also compares the messages left behind. Other tests call view_index,
// view_piece and view_line directly to check how a file is cut into pieces and drawn.
std::vector<std::string> seen;  // screen rows 1 and 2 each time help is asked for

void look(int16_t) {
    refresh_w();
    seen.push_back(screen_text(1, 1, 80));
    seen.push_back(screen_text(2, 1, 80));
}

std::string lines(int n, int width = 0) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        std::string l = "line " + std::to_string(i);
        if (width) l += std::string(size_t(width) - l.size(), '.');
        s += l + "\r\n";
    }
    return s;
}

// The text must not be longer than 80 characters: the subtraction is unsigned and would wrap to a
// huge count.
std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

class ViewerTest : public PrintTest {
protected:
    // Views the file after the keys; the first screen row at the first F1, and the messages.
    std::string view(const std::string& bytes, std::vector<int> before, int width = 80) {
        write_bytes(dir_ / "file", bytes);
        seen.clear();
        help_fn = look;
        // F1 comes after the keys under test, so the probe sees their final effect; Esc then ends
        // the viewer's key loop.
        before.push_back(K_F1);
        before.push_back(K_ESC);
        keys(before);
        view_file("File", width);
        return seen.empty() ? std::string() : seen[0];
    }
};

struct keys_case {
    const char* what;
    int lines;
    std::vector<int> keys;
    std::string top;          // the text of the first row, without its padding
    std::string message;      // "" for none
    int width = 80;
};

class ViewerKeys : public ViewerTest, public ::testing::WithParamInterface<keys_case> {};

TEST_P(ViewerKeys, LeaveTheViewOn) {
    const auto& c = GetParam();
    std::string doc = c.width > 80 ? lines(c.lines, c.width) : lines(c.lines);
    std::string row = view(doc, c.keys, c.width);
    // Expected rows of a wide document already fill the screen and are cut to 80 columns; shorter
    // ones are padded with blanks.
    std::string want = c.top.size() >= 80 ? c.top.substr(0, 80) : padded(c.top);
    EXPECT_EQ(row, want);
    if (c.message.empty()) {
        // The message after << is evaluated only when the check fails, so element 0 is not read
        // from an empty vector.
        EXPECT_TRUE(print_messages.empty()) << print_messages[0];
    } else {
        EXPECT_EQ(print_messages, std::vector<std::string>{c.message});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerKeys,
    ::testing::Values(
        keys_case{"start", 100, {}, "line 1", ""},
        keys_case{"up_at_top", 100, {K_UP}, "line 1", "Top Of File!"},
        keys_case{"pgup_at_top", 100, {K_PGUP}, "line 1", "Top Of File!"},
        keys_case{"down", 100, {K_DOWN, K_DOWN}, "line 3", ""},
        keys_case{"pgdn_by_twenty", 100, {K_PGDN}, "line 21", ""},
        keys_case{"end_shows_the_last_page", 100, {K_END}, "line 78", ""},
        keys_case{"down_at_end", 100, {K_END, K_DOWN}, "line 78", "End Of File!"},
        keys_case{"pgup_from_end", 100, {K_END, K_PGUP}, "line 58", ""},
        keys_case{"pgdn_clamped", 100, {K_PGDN, K_PGDN, K_PGDN, K_PGDN, K_PGDN}, "line 78", "End Of File!"},
        keys_case{"home", 100, {K_DOWN, K_DOWN, K_HOME}, "line 1", ""},
        keys_case{"short_file_down_does_nothing", 10, {K_DOWN, K_PGDN}, "line 1", ""},
        keys_case{"no_sideways_at_screen_width", 100, {K_RIGHT, K_TAB, K_TAB}, "line 1", ""},
        keys_case{"right_in_a_wide_document", 5, {K_RIGHT}, "ine 1" + std::string(75, '.'), "", 132},
        keys_case{"tab_by_three", 5, {K_TAB, K_TAB, K_LEFT}, "1" + std::string(79, '.'), "", 132},
        keys_case{"left_stops_at_zero", 5, {K_LEFT}, "line 1" + std::string(74, '.'), "", 132},
        keys_case{"right_stops_at_the_width", 5, std::vector<int>(60, K_RIGHT), std::string(80, '.'), "", 132},
        keys_case{"end_goes_back_to_column_one", 5, {K_TAB, K_END}, "line 1" + std::string(74, '.'), "", 132}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewerTest, TabStopsEveryThreeColumns) {
    // Stops lie at columns 1, 4 and 7, so the tab takes two columns after "a" but one after "ab".
    view("a\tb\r\nab\tc\r\n\t\tx\r\n", {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], padded("a  b"));
    EXPECT_EQ(seen[1], padded("ab c"));
}

TEST_F(ViewerTest, EscapeSetsTheColourForTheRestOfTheLine) {
    // The literal is split after \x1b because E is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    view("ab\x1b" "Ecd\r\nef\r\n\x1b~x\r\n", {});
    EXPECT_EQ(seen[0], padded("abcd"));
    // Colours of the view while it was open: read back through a second viewing.
    seen.clear();
    // The second viewing reads the same file again. The four attributes are packed as characters
    // into one string: columns 2 and 3 of row 1, either side of the escape, then the first column
    // of rows 2 and 3.
    help_fn = [](int16_t) {
        refresh_w();
        seen.push_back(std::string(1, char(screen_attr(1, 2))) + char(screen_attr(1, 3)) +
                       char(screen_attr(2, 1)) + char(screen_attr(3, 1)));
    };
    keys({K_F1, K_ESC});
    view_file("File", 80);
    ASSERT_EQ(seen.size(), 1u);
    // The cast back to uint8_t matters where char is signed: an attribute above 127 would
    // otherwise compare as negative.
    EXPECT_EQ(uint8_t(seen[0][0]), attrset[1]);
    EXPECT_EQ(uint8_t(seen[0][1]), attrset[5]) << "ESC E: colour index 5";
    EXPECT_EQ(uint8_t(seen[0][2]), attrset[1]) << "the next line starts in colour index 1";
    EXPECT_EQ(uint8_t(seen[0][3]), attrset[15]) << "an index above 15 is held at 15";
}

// The printer entries' longer escape sequences show as nothing at all, also in the columns
// skipped by a sideways scroll.
struct escape_case {
    const char* name;
    std::string line;
    std::string shown;
    std::vector<int> keys = {};
    int width = 80;
};

class ViewerEscapes : public ViewerTest, public ::testing::WithParamInterface<escape_case> {};

TEST_P(ViewerEscapes, SkipTheWholeSequence) {
    const escape_case& c = GetParam();
    EXPECT_EQ(view(c.line + "\r\n", c.keys, c.width), padded(c.shown));
}

// In the combined case the lower-case letters p and v carry the sequence on and the capital B ends
// it. The last case has 79 dots and "end", 82 visible columns; two Rights skip two dots, leaving
// 77 and "end" to fill the 80. Were the bytes of the first escape counted as columns, fewer dots
// would be skipped.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ViewerEscapes,
    ::testing::Values(
        escape_case{"pcl_symbol_set", "\x1b(10U\xB3\x1b(8U Page", "\xB3 Page"},
        escape_case{"pcl_group_and_value", "a\x1b(s3Bbold\x1b(s0B z", "abold z"},
        escape_case{"pcl_decimal_value", "\x1b(s16.67Hsmall\x1b(s10H.", "small."},
        escape_case{"pcl_without_value", "\x1b&d0Dunder\x1b&d@line", "underline"},
        escape_case{"pcl_combined_fields", "\x1b(s1p12v3Bx", "x"},
        escape_case{"pcl_cut_at_the_line_end", "ab\x1b(s", "ab"},
        escape_case{"one_parameter_byte", "\x1b-1x\x1b-0y\x1bW1w\x1bx0q", "xywq"},
        escape_case{"before_the_left_column", "\x1b(10U" + std::string(79, '.') + "\x1b(8Uend", std::string(77, '.') + "end",
                    {K_RIGHT, K_RIGHT}, 82}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, LineOfSixHundredBytesIsTwoPieces) {
    // The first piece takes 511 bytes and the second the remaining 89 with their CR LF. With the
    // line "next" that makes three index entries.
    std::string bytes = std::string(511, 'a') + std::string(89, 'b') + "\r\nnext\r\n";
    EXPECT_EQ(view_index(bytes).size(), 3u);
    view(bytes, {});
    EXPECT_EQ(seen[0], std::string(80, 'a'));
    EXPECT_EQ(seen[1], std::string(80, 'b'));
}

TEST_F(ViewerTest, EmptyFileShowsAnEmptyView) {
    EXPECT_TRUE(view_index("").empty());
    view("", {K_DOWN, K_END, K_PGDN});
    EXPECT_EQ(seen[0], std::string(80, ' '));
    EXPECT_TRUE(print_messages.empty() || print_messages[0] == "End Of File!");
}

TEST_F(ViewerTest, FileThatCannotBeOpenedIsReported) {
    view_file("nofile", 80);
    EXPECT_EQ(print_messages, std::vector<std::string>{"Unable to open nofile"});
}

TEST_F(ViewerTest, ManyLinesAreAllReachable) {
    // With 23 lines on the last page, the top one is 20000 - 22 = 19978.
    std::string top = view(lines(20000), {K_END});
    EXPECT_EQ(top, padded("line 19978"));
}

TEST_F(ViewerTest, RandomBytesAreIndexedAndDrawnWithinTheWindow) {
    const char alphabet[] = {'\t', '\n', '\r', 27, 0, 'a', '~', char(0xB3), char(0xFF), '@', ' '};
    uint32_t seed = 99;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. The upper
    // half of the state is used because the low bits of such a generator repeat after short
    // periods.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // view_line draws into the current window, so one is made first and removed after the last
    // round.
    creat_w(1, 1, scr_rows, scr_cols);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const size_t n = next() % 2000;
        for (size_t i = 0; i < n; ++i) bytes += alphabet[next() % sizeof alphabet];
        const auto index = view_index(bytes);
        size_t total = 0;
        for (size_t i = 0; i < index.size(); ++i) {
            const size_t end = i + 1 < index.size() ? index[i + 1] : bytes.size();
            // The difference is unsigned, so an index that ran backwards would wrap to a huge
            // length and fail here too.
            ASSERT_LE(end - index[i], size_t(VIEW_PIECE));
            total += end - index[i];
            const std::string text = view_piece(bytes, index, i);
            // The row stays between 1 and scr_rows - 1, while the left column runs from 0 to 99
            // and so may lie beyond the end of the text.
            view_line(1 + int(i % size_t(scr_rows - 1)), 1, int(next() % 100), text.c_str());
        }
        EXPECT_EQ(total, bytes.size()) << "the pieces cover the file";
    }
    delete_w();
}

}  // namespace
}  // namespace korva
