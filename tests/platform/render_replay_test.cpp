// Recorded sessions replayed frame by frame through the renderer into a terminal emulator: a
// fieldsmith browse (a 500-element file opened, then paged and moved through) and a choicesmith
// painter session (a menu's prompts moved, text typed, a pull-down, an elastic box drawn; the
// keys are bench/painter/session.keys). Every frame must arrive cell for cell, and the bytes of
// the steps after start-up must stay within 0.6 of what ncurses sends to paint the same frames
// (measured on the same frames with ncurses 6.4 on xterm-256color). Run with and without the
// repeat, as on a terminal that lacks it. The same frames show that a flush over the stored cells
// alone sends the bytes of the whole compare.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios.h"
#include "platform/codepage.h"
#include "platform/render.h"

namespace korva {
namespace {

// The recording: a header "cols rows frames", then per frame "F row col visible" and one line a
// row, "=" where the row is as in the frame before, else runs of attributes "aa*count ..." and,
// after a '|', the row's characters as UTF-8.
struct frame {
    std::vector<uint16_t> cells = std::vector<uint16_t>(VIDEO_ROWS * VIDEO_COLS, 0x0720);
    int row = 0, col = 0;
    bool visible = false;
};

constexpr int ROWS = 24;

std::u32string from_utf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) u = u << 6 | (uint8_t(s[i + k]) & 0x3F);
        out += u;
        i += size_t(n);
    }
    return out;
}

// The code page 437 code of what the terminal showed, -1 for none.
int code_of(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return int(u);
    for (int c = 0; c < 256; ++c)
        if (cp437_unicode(uint8_t(c)) == u) return c;
    return -1;
}

std::vector<frame> load_frames(const std::string& recording) {
    std::ifstream in(KORVA_SOURCE_DIR "/tests/platform/data/" + recording + ".frames");
    int cols = 0, rows = 0, count = 0;
    in >> cols >> rows >> count;
    EXPECT_EQ(cols, VIDEO_COLS);
    EXPECT_EQ(rows, ROWS);
    std::string line;
    std::getline(in, line);
    std::vector<frame> frames;
    for (int f = 0; f < count && std::getline(in, line); ++f) {
        frame fr = frames.empty() ? frame{} : frames.back();
        char tag = 0;
        int visible = 0;
        std::istringstream(line) >> tag >> fr.row >> fr.col >> visible;
        fr.visible = visible != 0;
        for (int r = 0; r < ROWS && std::getline(in, line); ++r) {
            if (line == "=") continue;
            const size_t bar = line.find('|');
            const std::u32string text = from_utf8(line.substr(bar + 1));
            std::istringstream runs(line.substr(0, bar));
            std::string run;
            int c = 0;
            while (runs >> run) {
                const int attr = std::stoi(run.substr(0, 2), nullptr, 16);
                for (int n = std::stoi(run.substr(3)); n > 0; --n, ++c) {
                    const char32_t u = text.at(size_t(c));
                    const int ch = code_of(u);
                    EXPECT_GE(ch, 0) << "row " << r << " column " << c;
                    fr.cells[size_t(r * VIDEO_COLS + c)] = uint16_t(attr << 8 | (ch & 0xFF));
                }
            }
            EXPECT_EQ(c, VIDEO_COLS) << "frame " << f << " row " << r;
        }
        frames.push_back(fr);
    }
    EXPECT_EQ(int(frames.size()), count);
    return frames;
}

// The palette index the terminal shows for a PC colour number (bright ones 8..15).
int ansi_index(int pc) {
    constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return (pc & 8) | ansi_colour[pc & 7];
}

// The emulated terminal, 24 x 80, erasing in the current background as xterm does.
class terminal {
public:
    terminal() : vt_(vterm_new(ROWS, VIDEO_COLS)) {
        vterm_set_utf8(vt_, 1);
        vs_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(vs_, 1);
    }
    ~terminal() { vterm_free(vt_); }
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    void write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // The cells that do not show what the frame holds: the character and background of each,
    // and the foreground of all but the blanks.
    std::string differences(const frame& fr) {
        std::string out;
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < VIDEO_COLS; ++c) {
                VTermScreenCell cell;
                vterm_screen_get_cell(vs_, VTermPos{r, c}, &cell);
                const uint16_t want = fr.cells[size_t(r * VIDEO_COLS + c)];
                const char32_t u = cp437_unicode(uint8_t(want & 0xFF));
                const char32_t got = cell.chars[0] ? cell.chars[0] : U' ';
                const int bg = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
                const int fg = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
                const bool ok = got == u && bg == ansi_index(want >> 12 & 0x0F) &&
                                (u == U' ' || fg == ansi_index(want >> 8 & 0x0F));
                if (!ok) out += "(" + std::to_string(r) + "," + std::to_string(c) + ") ";
            }
        return out;
    }

    // Where the cursor stands when the frame shows one, if not where the frame has it.
    std::string cursor(const frame& fr) {
        if (!fr.visible) return "";
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        if (pos.row == fr.row && pos.col == fr.col) return "";
        return "(" + std::to_string(pos.row) + "," + std::to_string(pos.col) + ")";
    }

private:
    VTerm* vt_;
    VTermScreen* vs_;
};

struct replay_case {
    const char* name;
    const char* recording;  // tests/platform/data/<recording>.frames
    size_t ncurses;         // the bytes ncurses sends for frames 1..
    int repeat;
};

class Replay : public ::testing::TestWithParam<replay_case> {};

TEST_P(Replay, EveryFrameArrivesWithinTheBound) {
    const replay_case& rc = GetParam();
    const std::vector<frame> frames = load_frames(rc.recording);
    ASSERT_FALSE(frames.empty());
    terminal term;
    std::vector<uint16_t> shown(VIDEO_ROWS * VIDEO_COLS, 0x0720);
    render_state st;
    st.attr = 0x07;  // as after the terminal backend cleared the screen
    st.cursor_shown = 0;
    st.repeat = rc.repeat;
    term.write("\x1b[37;40m\x1b[2J\x1b[?25l");
    cell_spans every;
    every.all();
    size_t bytes = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        std::string out;
        render_frame(frames[f].cells.data(), shown.data(), ROWS, false, every, frames[f].visible,
                     frames[f].row, frames[f].col, st, out);
        term.write(out);
        if (f > 0) bytes += out.size();
        EXPECT_EQ(term.differences(frames[f]), "") << "frame " << f;
        EXPECT_EQ(term.cursor(frames[f]), "") << "frame " << f;
    }
    EXPECT_LE(bytes, rc.ncurses * 6 / 10);
    std::cout << rc.recording << " " << rc.name << ": " << bytes << " bytes, ncurses " << rc.ncurses
              << " (" << double(bytes) / double(rc.ncurses) << ")\n";
}

// A flush told which cells were stored compares only those, and sends the very bytes of a flush
// that compares every cell: with the spans as tight as the changes, and with spans wider than
// them (a writer claims a whole run of which only some cells change).
using spans_of = cell_spans (*)(const frame& before, const frame& now);

cell_spans tight(const frame& before, const frame& now) {
    cell_spans sp;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < VIDEO_COLS; ++c)
            if (before.cells[size_t(r * VIDEO_COLS + c)] != now.cells[size_t(r * VIDEO_COLS + c)])
                sp.add(r, c, c + 1);
    return sp;
}

cell_spans widened(const frame& before, const frame& now) {
    cell_spans sp = tight(before, now);
    for (int r = 0; r < ROWS; ++r)
        if (sp.any(r)) sp.add(r, sp.first[r] - 7, sp.end[r] + 5);
    sp.add(ROWS / 2, 30, 50);  // a row claimed though nothing on it changed
    return sp;
}

// A framed list between filled rows, scrolled by one row up, then by one, three and two: the
// rows move inside the frame, whose sides stay, so the stored spans leave out the frame while
// the scroll moves the rows whole.
std::vector<frame> list_scrolls() {
    std::vector<frame> frames(1);
    for (int r : {0, 1, 2, 3, 20, 21, 22, 23})
        for (int c = 0; c < VIDEO_COLS; ++c)
            frames[0].cells[size_t(r * VIDEO_COLS + c)] = uint16_t(0x1700 | ('a' + (r * 3 + c) % 26));
    int top = 0;
    for (int shift : {1, 1, -1, 3, -2}) {
        top += shift;
        frame f = frames.back();
        for (int r = 4; r <= 19; ++r) {
            f.cells[size_t(r * VIDEO_COLS + 20)] = f.cells[size_t(r * VIDEO_COLS + 61)] = 0x1FB3;
            for (int c = 21; c <= 60; ++c)
                f.cells[size_t(r * VIDEO_COLS + c)] = uint16_t(0x3000 | ('A' + (r + top) * 5 % 26 + (c - 21) % 3));
        }
        frames.push_back(f);
    }
    return frames;
}

TEST_P(Replay, StoredSpansGiveTheBytesOfTheWholeCompare) {
    const std::vector<frame> recorded = load_frames(GetParam().recording), scrolls = list_scrolls();
    ASSERT_FALSE(recorded.empty());
    for (const std::vector<frame>* frames : {&recorded, &scrolls})
    for (spans_of spans : {tight, widened}) {
        std::vector<uint16_t> whole_shown(VIDEO_ROWS * VIDEO_COLS, 0x0720), span_shown = whole_shown;
        render_state whole_st;
        whole_st.attr = 0x07;
        whole_st.cursor_shown = 0;
        whole_st.repeat = GetParam().repeat;
        render_state span_st = whole_st;
        frame before;
        int scrolled = 0;
        for (const frame& now : *frames) {
            std::string whole, spanned;
            render_cells(now.cells.data(), whole_shown.data(), ROWS, false, whole_st, whole);
            render_cells(now.cells.data(), span_shown.data(), ROWS, false, spans(before, now), span_st,
                         spanned);
            ASSERT_EQ(spanned, whole) << "frame " << &now - frames->data();
            ASSERT_EQ(span_shown, whole_shown) << "frame " << &now - frames->data();
            scrolled += whole.find("\x1b[r") != std::string::npos;
            before = now;
        }
        if (frames == &scrolls) {
            EXPECT_EQ(scrolled, 4) << "the list's moves go by a scroll";
        }
    }
}

// ---- Screens before and after ------------------------------------------------------------------
// Each case paints a screen, then changes it as a program does; the change must arrive cell for
// cell with the cursor in its place, within the bytes given, by the form named (or at least
// without it), and leave nothing to send after it.

frame blue_screen() {
    frame f;
    for (auto& c : f.cells) c = 0x1720;  // grey on blue blanks, as the painter's work area
    return f;
}

// Text in code page 437 at (row, col) in one attribute.
void put(frame& f, int row, int col, uint8_t attr, std::string_view text) {
    for (unsigned char ch : text) f.cells[size_t(row * VIDEO_COLS + col++)] = uint16_t(attr << 8 | ch);
}

// The painter's two menu bars: the one of the layout and the one of text mode (│ is B3h).
constexpr std::string_view LAYOUT_BAR = " Help \xB3 Switch \xB3 Text \xB3 Color \xB3 Order \xB3 moVe \xB3 Popup";
constexpr std::string_view TEXT_BAR =
    " Element \xB3 Help \xB3 Switch \xB3 Box \xB3 Color \xB3 blocK \xB3 Delete \xB3 Misc \xB3 cuRsor \xB3 Undo";

frame with_bar(std::string_view bar) {
    frame f = blue_screen();
    put(f, 0, 0, 0x30, std::string(VIDEO_COLS, ' '));
    put(f, 0, 0, 0x30, bar);
    put(f, 23, 0, 0x17, " / Menu   addrec: Add Records                          S1  R6   C30");
    return f;
}

struct change_case {
    const char* name;
    frame before, after;
    const char* form;  // a sequence the change goes by; "" where it must go by no shift
    size_t bound;
};

void PrintTo(const change_case& c, std::ostream* os) { *os << c.name; }

// The bytes with the escapes and controls readable.
std::string shown_bytes(const std::string& out) {
    std::string s;
    for (unsigned char ch : out) {
        if (ch == 0x1b) s += "\\e";
        else if (ch < 0x20) s += "\\x" + std::to_string(ch);
        else s += char(ch);
    }
    return s;
}

// Whether the bytes insert or delete cells (CSI n @, CSI n P).
bool shifts(const std::string& out) {
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t e = at + 2;
        while (e < out.size() && std::isdigit(static_cast<unsigned char>(out[e]))) ++e;
        if (e < out.size() && (out[e] == '@' || out[e] == 'P')) return true;
    }
    return false;
}

frame moved_right() {
    frame f = with_bar(LAYOUT_BAR);
    put(f, 6, 31, 0x30, "Add Records");
    put(f, 23, 66, 0x17, "1");
    f.visible = true, f.row = 6, f.col = 31;
    return f;
}

frame moved_left() {
    frame f = moved_right();
    put(f, 6, 30, 0x30, "Add Records");
    put(f, 6, 41, 0x17, " ");
    put(f, 23, 66, 0x17, "0");
    f.col = 30;
    return f;
}

// A row that loses a word in the middle, in two colours: the rest comes back by a delete.
frame sentence(bool with_word) {
    frame f = blue_screen();
    put(f, 10, 4, 0x1F, with_word ? "The quick brown fox jumps over the lazy dog" : "The brown fox jumps over the lazy dog");
    put(f, 10, with_word ? 50 : 44, 0x4E, "[end]");
    return f;
}

// The painter's elastic box one column wider: the new corner is written, the cursor stays on it,
// and the column number on the status line changes.
frame elastic(int width) {
    frame f = with_bar(TEXT_BAR);
    for (int c = 20; c < 20 + width; ++c) put(f, 5, c, 0x17, "\xC4");
    put(f, 23, 65, 0x17, std::to_string(20 + width));
    f.visible = true, f.row = 5, f.col = 19 + width;
    return f;
}

// Status line blanks before a word in another colour: the blank takes the word's colours.
frame status(bool keys) {
    frame f = blue_screen();
    put(f, 23, 1, 0x17, "Text: NORMAL");
    if (keys) {
        put(f, 23, 70, 0x30, " ELASTIC ");
    } else {
        put(f, 23, 70, 0x17, "  ");
    }
    return f;
}

// A frame drawn in a row of blanks: taking it away erases the row.
frame box_row(bool box) {
    frame f = blue_screen();
    if (box) {
        put(f, 8, 0, 0x17, "\xB3");
        put(f, 8, 9, 0x17, "\xB3");
        put(f, 8, 20, 0x17, "\xB3");
    }
    put(f, 9, 0, 0x17, "under");
    return f;
}

// A key bar whose second key changes: an unchanged blank between the keys.
frame key_bar(std::string_view first, std::string_view second) {
    frame f = blue_screen();
    put(f, 23, 1, 0x30, first);
    put(f, 23, 4, 0x17, " ");
    put(f, 23, 5, 0x1F, second);
    return f;
}

class Change : public ::testing::TestWithParam<change_case> {};

TEST_P(Change, ArrivesCellForCellInFewBytes) {
    const change_case& cc = GetParam();
    terminal term;
    std::vector<uint16_t> shown(VIDEO_ROWS * VIDEO_COLS, 0x0720);
    render_state st;
    st.attr = 0x07;
    st.cursor_shown = 0;
    st.repeat = 1;
    term.write("\x1b[37;40m\x1b[2J\x1b[?25l");
    cell_spans every;
    every.all();
    std::string out;
    render_frame(cc.before.cells.data(), shown.data(), ROWS, false, every, cc.before.visible,
                 cc.before.row, cc.before.col, st, out);
    term.write(out);
    ASSERT_EQ(term.differences(cc.before), "");
    out.clear();
    render_frame(cc.after.cells.data(), shown.data(), ROWS, false, every, cc.after.visible,
                 cc.after.row, cc.after.col, st, out);
    term.write(out);
    EXPECT_EQ(term.differences(cc.after), "") << shown_bytes(out);
    EXPECT_EQ(term.cursor(cc.after), "") << shown_bytes(out);
    EXPECT_LE(out.size(), cc.bound) << shown_bytes(out);
    if (*cc.form) {
        EXPECT_NE(out.find(cc.form), std::string::npos) << shown_bytes(out);
    } else {
        EXPECT_FALSE(shifts(out)) << shown_bytes(out);
    }
    out.clear();
    render_frame(cc.after.cells.data(), shown.data(), ROWS, false, every, cc.after.visible,
                 cc.after.row, cc.after.col, st, out);
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Change,
    ::testing::Values(
        // The rest of a row moved sideways: cells inserted or deleted, not written again.
        change_case{"TextMovedRightIsShiftedByAnInsert",
                    [] { frame f = moved_right(); put(f, 6, 30, 0x17, " "); put(f, 6, 31, 0x17, std::string(11, ' ')); put(f, 6, 30, 0x30, "Add Records"); put(f, 23, 66, 0x17, "0"); f.col = 30; return f; }(),
                    moved_right(), "\x1b[@", 20},
        change_case{"TextMovedLeftIsShiftedByADelete", moved_right(), moved_left(), "\x1b[P", 20},
        change_case{"MenuBarThatLostItsFirstItem", with_bar(TEXT_BAR), with_bar(LAYOUT_BAR), "\x1b[10P", 62},
        change_case{"MenuBarThatGainedAFirstItem", with_bar(LAYOUT_BAR), with_bar(TEXT_BAR), "\x1b[10@", 100},
        change_case{"WordTakenOutOfARow", sentence(true), sentence(false), "\x1b[6P", 16},
        change_case{"WordPutIntoARow", sentence(false), sentence(true), "\x1b[6@", 24},
        // A row whose text is not the old one moved: written, no shift.
        change_case{"NewTextIsWritten", sentence(true),
                    [] { frame f = sentence(true); put(f, 10, 4, 0x1F, "Pack my box with five dozen liquor jugs"); return f; }(),
                    "", 60},
        // The cursor's row last: the column number first, then the corner, a step back onto it.
        change_case{"CursorRowLast", elastic(2), elastic(3), "\xe2\x94\x80\b", 20},
        // A blank before a word in another colour changes the colours once.
        change_case{"BlankTakesTheColoursOfTheWordAfterIt", status(false), status(true), "\x1b[30;46m ELASTIC", 30},
        // An unchanged blank before a word in new colours: the colours change before it, and
        // it is written again rather than stepped over.
        change_case{"ColoursChangeBeforeABlankWrittenAgain", key_bar("Ent", "Back"), key_bar("Esc", "Exit"),
                    "sc\x1b[97;44m Exit", 27},
        // A row whose changed cells lie apart and are all blank is erased to its end.
        change_case{"RowOfBlanksIsErased", box_row(true), box_row(false), "\x1b[K", 12}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of words shifted by inserts and deletes at places and by counts from a fixed sequence, some
// with a cell changed beside the shift: every screen arrives cell for cell, and the next flush
// finds nothing to send.
TEST(Change, ShiftedRowsArriveCellForCell) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    terminal term;
    std::vector<uint16_t> shown(VIDEO_ROWS * VIDEO_COLS, 0x0720);
    render_state st;
    st.attr = 0x07;
    st.cursor_shown = 0;
    term.write("\x1b[37;40m\x1b[2J\x1b[?25l");
    cell_spans every;
    every.all();
    frame f = blue_screen();
    constexpr uint8_t attrs[] = {0x17, 0x1F, 0x30, 0x4E, 0x9E};
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < VIDEO_COLS; ++c)
            if (next(5) != 0) f.cells[size_t(r * VIDEO_COLS + c)] = uint16_t(attrs[(c / 9 + r) % 5] << 8 | ('a' + next(26)));
    int shifted = 0;
    for (int round = 0; round < 200; ++round) {
        const int r = int(next(ROWS)), a = int(next(VIDEO_COLS)), k = 1 + int(next(12));
        uint16_t* row = f.cells.data() + r * VIDEO_COLS;
        const uint16_t fill = uint16_t(attrs[next(5)] << 8 | ' ');
        if (next(2)) {
            for (int c = VIDEO_COLS - 1; c >= a; --c) row[c] = c - k >= a ? row[c - k] : fill;
        } else {
            for (int c = a; c < VIDEO_COLS; ++c) row[c] = c + k < VIDEO_COLS ? row[c + k] : fill;
        }
        if (next(3) == 0) row[next(VIDEO_COLS)] = uint16_t(attrs[next(5)] << 8 | ('A' + next(26)));
        f.visible = next(2) != 0;
        f.row = int(next(ROWS));
        f.col = int(next(VIDEO_COLS));
        std::string out;
        render_frame(f.cells.data(), shown.data(), ROWS, false, every, f.visible, f.row, f.col, st, out);
        term.write(out);
        shifted += shifts(out);
        ASSERT_EQ(term.differences(f), "") << "round " << round;
        ASSERT_EQ(term.cursor(f), "") << "round " << round;
        out.clear();
        render_frame(f.cells.data(), shown.data(), ROWS, false, every, f.visible, f.row, f.col, st, out);
        ASSERT_EQ(out, "") << "round " << round;
    }
    EXPECT_GT(shifted, 100) << "most of the shifts go by an insert or a delete";
}

INSTANTIATE_TEST_SUITE_P(Browse, Replay,
                         ::testing::Values(replay_case{"WithTheRepeat", "browse", 6703, 1},
                                           replay_case{"WithoutTheRepeat", "browse", 6703, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Painter, Replay,
                         ::testing::Values(replay_case{"WithTheRepeat", "painter", 5764, 1},
                                           replay_case{"WithoutTheRepeat", "painter", 5764, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
