// A recorded fieldsmith browse (a 500-element file opened, then paged and moved through) replayed
// frame by frame through the renderer into a terminal emulator: every frame must arrive cell for
// cell, and the bytes of the steps after start-up must stay within 0.6 of what ncurses sends to
// paint the same frames (6703 bytes, measured on the same frames with ncurses 6.4 on
// xterm-256color). Run with and without the repeat, as on a terminal that lacks it. The same
// frames show that a flush over the stored cells alone sends the bytes of the whole compare.
#include <gtest/gtest.h>
#include <vterm.h>

#include <fstream>
#include <sstream>
#include <string>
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

std::vector<frame> load_frames() {
    std::ifstream in(KORVA_SOURCE_DIR "/tests/platform/data/browse.frames");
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

private:
    VTerm* vt_;
    VTermScreen* vs_;
};

struct replay_case {
    const char* name;
    int repeat;
    size_t bound;  // bytes of frames 1.. at most
};

class Replay : public ::testing::TestWithParam<replay_case> {};

TEST_P(Replay, EveryFrameArrivesWithinTheBound) {
    const std::vector<frame> frames = load_frames();
    ASSERT_FALSE(frames.empty());
    terminal term;
    std::vector<uint16_t> shown(VIDEO_ROWS * VIDEO_COLS, 0x0720);
    render_state st;
    st.attr = 0x07;  // as after the terminal backend cleared the screen
    st.cursor_shown = 0;
    st.repeat = GetParam().repeat;
    term.write("\x1b[37;40m\x1b[2J\x1b[?25l");
    size_t bytes = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        std::string out;
        render_cells(frames[f].cells.data(), shown.data(), ROWS, false, st, out);
        render_cursor(frames[f].visible, frames[f].row, frames[f].col, st, out);
        term.write(out);
        if (f > 0) bytes += out.size();
        EXPECT_EQ(term.differences(frames[f]), "") << "frame " << f;
    }
    EXPECT_LE(bytes, GetParam().bound);
    std::cout << GetParam().name << ": " << bytes << " bytes, ncurses 6703\n";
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
    const std::vector<frame> browse = load_frames(), scrolls = list_scrolls();
    ASSERT_FALSE(browse.empty());
    for (const std::vector<frame>* frames : {&browse, &scrolls})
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

INSTANTIATE_TEST_SUITE_P(Browse, Replay,
                         ::testing::Values(replay_case{"WithTheRepeat", 1, 6703 * 6 / 10},
                                           replay_case{"WithoutTheRepeat", 0, 6703 * 6 / 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
