// Terminal output: the bytes of a flush, the colour mapping and code page 437 as UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/codepage.h"
#include "platform/render.h"

namespace korva {
namespace {

struct screen {
    std::vector<uint16_t> cells, shown;
    render_state st;
    // A terminal without the repeat (REP) unless told.
    explicit screen(uint16_t fill, int attr, bool repeats = false)
        : cells(VIDEO_ROWS * VIDEO_COLS, fill), shown(cells) {
        st.attr = attr;
        st.repeat = repeats ? 1 : 0;
    }
    uint16_t& at(int r, int c) { return cells[r * VIDEO_COLS + c]; }
    std::string flush(bool mono = false) {
        std::string out;
        render_cells(cells.data(), shown.data(), VIDEO_ROWS, mono, st, out);
        return out;
    }
};

TEST(Flush, OneCellChangeSendsOneMoveOneColourOneCharacter) {
    screen s(0x1720, 0x17);
    s.at(5, 10) = 0x1F41;
    EXPECT_EQ(s.flush(), "\x1b[6;11H\x1b[97mA");
    EXPECT_EQ(s.flush(), "");  // nothing changed since
    s.at(5, 11) = 0x1F42;      // right after the last cell: no move, no colour
    EXPECT_EQ(s.flush(), "B");
}

TEST(Flush, ShortestStepBetweenCellsOfARow) {
    screen a(0x1F20, 0x1F);
    a.at(0, 0) = 0x1F41;
    a.at(0, 2) = 0x1F42;  // one unchanged blank in the same colour: written again
    EXPECT_EQ(a.flush(), "\x1b[HA B");

    screen b(0x2720, 0x27);
    b.at(3, 0) = 0x1F41;
    b.at(3, 3) = 0x1F42;  // the gap is in another background: cursor forward
    b.at(4, 79) = 0x1F43;  // next row: a line feed and a step forward beat the absolute move
    EXPECT_EQ(b.flush(), "\x1b[4H\x1b[97;44mA\x1b[2CB\n\x1b[75CC");

    screen c(0x1720, 0x17);
    c.at(0, 0) = 0x1F41;
    c.at(0, 3) = 0x1F42;  // blanks show only their background: grey on blue is white on blue
    EXPECT_EQ(c.flush(), "\x1b[H\x1b[97mA  B");
}

TEST(Flush, LineDrawingArrivesAsUtf8) {
    screen s(0x0720, 0x07);
    s.at(0, 0) = 0x07DA;  // ┌
    s.at(0, 1) = 0x07C4;  // ─
    s.at(0, 2) = 0x0701;  // ☺ : control codes show their PC glyph
    EXPECT_EQ(s.flush(), "\x1b[H\xe2\x94\x8c\xe2\x94\x80\xe2\x98\xba");
}

TEST(Flush, MonochromeBlankAttributeShowsNothing) {
    screen s(0x0741, 0x07);  // the terminal shows an A where the blank attribute comes
    s.at(0, 0) = 0x0041;
    s.at(0, 1) = 0x7042;
    EXPECT_EQ(s.flush(true), "\x1b[H\x1b[0m \x1b[0;7mB");
}

// Blank runs are erased in the current background where that is shorter than writing them:
// to the end of the row, or n characters with a step over them. What the terminal then shows is
// what the screen holds, so the next flush sends nothing.
struct erase_case {
    const char* name;
    int row, from, to;   // blanks written over [from, to) of row
    uint16_t fill;       // what the terminal showed
    uint16_t blank;      // the blank written
    bool mono;
    const char* bytes;
};

class Erase : public ::testing::TestWithParam<erase_case> {};

TEST_P(Erase, SendsTheShortestForm) {
    const erase_case& e = GetParam();
    screen s(e.fill, e.fill >> 8);
    for (int c = e.from; c < e.to; ++c) s.at(e.row, c) = e.blank;
    EXPECT_EQ(s.flush(e.mono), e.bytes);
    EXPECT_EQ(s.shown, s.cells);
    EXPECT_EQ(s.flush(e.mono), "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Erase,
    ::testing::Values(
        erase_case{"ToTheEndOfTheRow", 2, 10, 80, 0x1741, 0x1720, false, "\x1b[3;11H\x1b[K"},
        erase_case{"InANewBackground", 2, 70, 80, 0x1741, 0x4720, false, "\x1b[3;71H\x1b[41m\x1b[K"},
        erase_case{"InTheMiddleOfTheRow", 0, 5, 45, 0x1741, 0x1720, false, "\x1b[;6H\x1b[40X"},
        erase_case{"TooShortToErase", 0, 5, 8, 0x1741, 0x1720, false, "\x1b[;6H   "},
        erase_case{"MonochromePlainBlanks", 1, 0, 80, 0x0741, 0x0720, true, "\x1b[2H\x1b[K"},
        erase_case{"MonochromeReverseBlanksAreWritten", 1, 70, 80, 0x0741, 0x7020, true,
                   "\x1b[2;71H\x1b[0;7m          "}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal that repeats a character, a run of one character goes as the character and its
// repeat where that is shorter; the cursor is then past the run. Every case is also checked to
// leave nothing to send.
struct repeat_case {
    const char* name;
    std::vector<std::pair<int, uint16_t>> cells;  // columns of row 0 and what they get
    bool repeats;
    const char* bytes;
};

std::vector<std::pair<int, uint16_t>> run(int from, int to, uint16_t cell) {
    std::vector<std::pair<int, uint16_t>> out;
    for (int c = from; c < to; ++c) out.emplace_back(c, cell);
    return out;
}

std::vector<std::pair<int, uint16_t>> operator+(std::vector<std::pair<int, uint16_t>> a,
                                                const std::vector<std::pair<int, uint16_t>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Repeat : public ::testing::TestWithParam<repeat_case> {};

TEST_P(Repeat, SendsTheShortestForm) {
    const repeat_case& e = GetParam();
    screen s(0x1741, 0x17, e.repeats);
    for (auto [c, cell] : e.cells) s.at(0, c) = cell;
    EXPECT_EQ(s.flush(), e.bytes);
    EXPECT_EQ(s.shown, s.cells);
    EXPECT_EQ(s.flush(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Repeat,
    ::testing::Values(
        repeat_case{"ALineOfDashes", run(0, 1, 0x172B) + run(1, 19, 0x172D) + run(19, 20, 0x172B), true,
                    "\x1b[H+-\x1b[17b+"},
        // A terminal that repeats may drop the repeat of a character of several bytes (tmux does).
        repeat_case{"AFrameLineIsWrittenOut", run(0, 1, 0x17DA) + run(1, 19, 0x17C4) + run(19, 20, 0x17BF),
                    true,
                    "\x1b[H\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
                    "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
                    "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90"},
        repeat_case{"AFrameLineWithoutTheRepeat", run(0, 3, 0x17C4), false,
                    "\x1b[H\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"},
        repeat_case{"TooShortToRepeat", run(4, 7, 0x1758), true, "\x1b[;5HXXX"},
        repeat_case{"TwoOfAFrameLineAreWritten", run(4, 6, 0x17C4), true,
                    "\x1b[;5H\xe2\x94\x80\xe2\x94\x80"},
        repeat_case{"SixAreRepeated", run(4, 10, 0x1758), true, "\x1b[;5HX\x1b[5b"},
        repeat_case{"BlanksInTheMiddleOfTheRow", run(5, 45, 0x1720) + run(50, 51, 0x1742), true,
                    "\x1b[;6H \x1b[39b\x1b[5CB"},
        repeat_case{"ToTheRightEdge", run(60, 80, 0x1758), true, "\x1b[;61HX\x1b[19b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The repeat stops before the cells the terminal already shows; past the right edge the cursor is
// unsure, so the next cell is reached from the row's start.
TEST(Repeat, StopsBeforeWhatIsShownAndNotPastTheEdge) {
    screen s(0x1741, 0x17, true);
    for (int c = 20; c < 80; ++c) s.at(0, c) = 0x1758;
    EXPECT_EQ(s.flush(), "\x1b[;21HX\x1b[59b");
    for (int c = 0; c < 20; ++c) s.at(0, c) = 0x1758;
    s.at(1, 0) = 0x1742;
    EXPECT_EQ(s.flush(), "\rX\x1b[19b\n\rB");
}

TEST(Repeat, OnlyTerminalsThatHaveIt) {
    for (const char* yes : {"xterm", "xterm-256color", "tmux-256color", "foot", "alacritty"})
        EXPECT_TRUE(term_repeats(yes)) << yes;
    for (const char* no : {"linux", "screen", "screen-256color", "vt100", "dumb", ""})
        EXPECT_FALSE(term_repeats(no)) << no;
    EXPECT_FALSE(term_repeats(nullptr));
}

// A blank shows its background only: one whose foreground alone changed is not sent, and the next
// flush finds nothing to do either.
TEST(Flush, BlanksThatLookAlikeAreLeftAlone) {
    screen s(0x1720, 0x17);
    for (int c = 0; c < VIDEO_COLS; ++c) s.at(3, c) = 0x1E20;
    s.at(3, 40) = 0x1E41;
    EXPECT_EQ(s.flush(), "\x1b[4;41H\x1b[93mA");
    EXPECT_EQ(s.flush(), "");
}

// The last changed run of a row is erased without the step over it that a later cell would need.
TEST(Flush, TheLastBlankRunOfARowIsErasedInPlace) {
    screen s(0x1741, 0x17);
    for (int c = 10; c < 20; ++c) s.at(2, c) = 0x1720;
    s.at(3, 0) = 0x1742;
    EXPECT_EQ(s.flush(), "\x1b[3;11H\x1b[10X\n\rB");
}

TEST(Flush, LineFeedsAndBackStepsBeatAbsoluteMoves) {
    screen s(0x0720, 0x07);
    s.at(3, 40) = 0x0741;
    s.at(4, 38) = 0x0742;  // the next row, a little to the left
    s.at(6, 38) = 0x0743;  // two rows down, same column
    EXPECT_EQ(s.flush(), "\x1b[4;41HA\n\b\b\bB\n\n\bC");
}

// A band of rows that moved by whole rows (a list scrolled by one) goes by a scroll region and a
// line feed at its bottom (or a reverse line feed at its top); only the row that came in is
// written. What the terminal then shows is what the screen holds.
TEST(Flush, RowsThatMovedAreScrolledNotWritten) {
    for (int shift : {1, -1, 3}) {
        screen s(0x1720, 0x17);
        for (int r = 0; r < VIDEO_ROWS; ++r)
            for (int c = 0; c < 60; ++c) s.at(r, c) = uint16_t(0x1700 | ('A' + (r * 7 + c) % 26));
        s.flush();
        std::vector<uint16_t> before = s.cells;
        for (int r = 2; r <= 20; ++r) {
            const int from = r + shift;
            for (int c = 0; c < VIDEO_COLS; ++c)
                s.at(r, c) = from >= 2 && from <= 20 ? before[from * VIDEO_COLS + c] : uint16_t(0x1720);
        }
        const std::string out = s.flush();
        EXPECT_NE(out.find("\x1b[3;21r"), std::string::npos) << shift << ": " << out;
        EXPECT_NE(out.find(shift > 0 ? "\n" : "\x1bM"), std::string::npos) << shift;
        EXPECT_NE(out.find("\x1b[r"), std::string::npos) << shift;
        EXPECT_LT(out.size(), size_t(20 * std::abs(shift) + 40)) << shift << ": " << out;
        EXPECT_EQ(s.shown, s.cells);
        EXPECT_EQ(s.flush(), "");
    }
}

// On the monochrome adapter a row moved sideways goes by an insert too; the cells it puts in are
// plain blanks, so a reverse blank among them is written after it.
TEST(Flush, MonochromeRowShiftedSideways) {
    for (const uint8_t lead : {uint8_t(0x07), uint8_t(0x70)}) {
        screen s(0x0720, 0x07);
        const std::string text = "hello world, a line of text";
        for (size_t i = 0; i < text.size(); ++i) s.at(0, 10 + int(i)) = uint16_t(0x0700 | uint8_t(text[i]));
        s.flush(true);
        for (size_t i = 0; i < text.size(); ++i) s.at(0, 12 + int(i)) = uint16_t(0x0700 | uint8_t(text[i]));
        s.at(0, 10) = s.at(0, 11) = uint16_t(lead << 8 | ' ');
        const std::string out = s.flush(true);
        EXPECT_NE(out.find("\x1b[2@"), std::string::npos) << int(lead) << ": " << out;
        EXPECT_LT(out.size(), 20u) << int(lead) << ": " << out;
        EXPECT_EQ(s.shown, s.cells);
        EXPECT_EQ(s.flush(true), "");
    }
}

TEST(Cursor, ShownAtItsPlaceOrHidden) {
    render_state st;
    std::string out;
    render_cursor(false, 0, 0, st, out);
    EXPECT_EQ(out, "\x1b[?25l");
    out.clear();
    render_cursor(false, 0, 0, st, out);
    EXPECT_EQ(out, "");
    render_cursor(true, 2, 7, st, out);
    EXPECT_EQ(out, "\x1b[3;8H\x1b[?25h");
}

struct sgr_case {
    const char* name;
    int from;
    uint8_t to;
    bool mono;
    const char* bytes;
};

class Colour : public ::testing::TestWithParam<sgr_case> {};

TEST_P(Colour, MapsToAnsi) {
    std::string out;
    render_sgr(GetParam().from, GetParam().to, GetParam().mono, out);
    EXPECT_EQ(out, GetParam().bytes);
}

const sgr_case sgr_cases[] = {
    {"grey_on_blue", -1, 0x17, false, "\x1b[37;44m"},
    {"black_on_cyan", -1, 0x30, false, "\x1b[30;46m"},
    {"white_on_red", -1, 0x4F, false, "\x1b[97;41m"},
    {"bright_white_on_green", -1, 0x2F, false, "\x1b[97;42m"},
    {"on_magenta_and_brown", -1, 0x56, false, "\x1b[33;45m"},
    {"yellow_is_bright_brown", -1, 0x1E, false, "\x1b[93;44m"},
    {"blue_on_grey", -1, 0x71, false, "\x1b[34;47m"},
    {"bright_black", -1, 0x08, false, "\x1b[90;40m"},
    {"blink_bit_bright_background", -1, 0x9E, false, "\x1b[93;104m"},
    {"only_foreground_changes", 0x17, 0x1F, false, "\x1b[97m"},
    {"only_background_changes", 0x17, 0x47, false, "\x1b[41m"},
    {"no_change", 0x30, 0x30, false, ""},
    {"mono_normal", -1, 0x07, true, "\x1b[0m"},
    {"mono_reverse", 0x07, 0x70, true, "\x1b[0;7m"},
    {"mono_underline", -1, 0x01, true, "\x1b[0;4m"},
    {"mono_bright", -1, 0x0F, true, "\x1b[0;1m"},
    {"mono_bright_underline", -1, 0x09, true, "\x1b[0;1;4m"},
};

INSTANTIATE_TEST_SUITE_P(Table, Colour, ::testing::ValuesIn(sgr_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Codepage, EveryCodeHasItsOwnGlyph) {
    std::vector<char32_t> seen;
    for (int c = 1; c < 256; ++c) {
        const char32_t u = cp437_unicode(uint8_t(c));
        EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "code " << c << " would reach the terminal as a control";
        for (char32_t s : seen) EXPECT_NE(s, u) << "code " << c;
        seen.push_back(u);
        if (c >= 128) {
            EXPECT_EQ(cp437_from_unicode(u), c);
        }
    }
    EXPECT_EQ(cp437_unicode(0), U' ');
    EXPECT_EQ(cp437_unicode(0xB3), U'\u2502');
    EXPECT_EQ(cp437_unicode(0xFE), U'\u25A0');
    EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // no euro sign in code page 437
}

}  // namespace
}  // namespace korva
