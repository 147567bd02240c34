// Refresh output: the terminal bytes and the time of one refresh for a one-cell change, a change
// of every cell, a whole repaint onto a cleared terminal and a list window scrolled by one row.
// Video memory is on the memory backend; a shadow of the terminal runs the terminal backend's
// output diff over it, so the bytes are those a flush would write. Each case reports the bytes
// beside the lower bound: the cells that changed and the UTF-8 bytes of their characters, and
// the time of the flush alone (flush_ns) beside the time of the whole step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/bios.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva {
namespace {

constexpr int SCREEN_CELLS = VIDEO_ROWS * VIDEO_COLS;

// Memory backend, HOME in an empty folder (the environment file's defaults hold), and the
// started screen of a program: title line, main window and key bar.
void start_screen() {
    static const test::temp_dir home{"bench-home"};
    setenv("HOME", home.str().c_str(), 1);
    test::start_memscreen();
    init_screen("Bench");
    refresh_w();
}

void stop_screen() { end_w(0); }

// The cells the screen shows: video memory of the current mode, read as the terminal reads it
// (video_ram would make every flush compare every cell).
const uint16_t* video_cells() { return shown_cells(); }

// What an 80 x 25 terminal shows, as the terminal backend tracks it. The terminal is an
// xterm-like one, which repeats a character on request, unless KORVA_BENCH_NO_REPEAT is set.
struct term_shadow {
    uint16_t shown[SCREEN_CELLS];
    render_state st;
    bool cleared = false;
    std::string out, scratch;

    // The terminal just cleared: blanks in attribute 07h, cursor hidden (as after a resize).
    void clear() {
        cleared = true;
        for (auto& c : shown) c = 0x0720;
        st = render_state{};
        st.attr = 0x07;
        st.cursor_shown = 0;
        st.repeat = std::getenv("KORVA_BENCH_NO_REPEAT") ? 0 : 1;
    }
    // Cleared and brought up to video memory, so that the next flush sends only changes.
    void sync() {
        clear();
        flush();
    }
    // The lower bound of a flush: the cells that differ, and their characters' UTF-8 bytes.
    void lower_bound(long& cells, long& bytes) {
        const uint16_t* now = video_cells();
        for (int i = 0; i < SCREEN_CELLS; ++i)
            if (now[i] != shown[i]) {
                ++cells;
                scratch.clear();
                cp437_append_utf8(scratch, static_cast<uint8_t>(now[i] & 0xFF));
                bytes += static_cast<long>(scratch.size());
            }
    }
    // The bytes the terminal backend's flush would write now, over the cells stored since the
    // last flush (every cell after a clear).
    long flush() {
        out.clear();
        cell_spans stored = video_take_stored();
        if (cleared) stored.all();
        cleared = false;
        render_frame(video_cells(), shown, VIDEO_ROWS, screen_state.mode == 7, stored,
                     !(mem_cursor_shape() & 0x2000), mem_cursor_row(), mem_cursor_col(), st, out);
        return static_cast<long>(out.size());
    }
};

// Runs one change-and-refresh step in the timed loop: the step changes the windows and refreshes,
// then the shadow takes the flush. The lower bound is counted over a few steps before the loop,
// so that counting it is not timed; each case alternates between two screens or repeats one scroll.
template <class Step>
void measure(benchmark::State& s, term_shadow& t, Step step) {
    constexpr int PROBE_STEPS = 4;
    long cells = 0, min_bytes = 0;
    for (int i = 0; i < PROBE_STEPS; ++i) {
        step();
        t.lower_bound(cells, min_bytes);
        t.flush();
    }
    long bytes = 0, written = cells_written;
    std::chrono::steady_clock::duration flushing{};
    for (auto _ : s) {
        step();
        const auto start = std::chrono::steady_clock::now();
        bytes += t.flush();
        flushing += std::chrono::steady_clock::now() - start;
    }
    written = cells_written - written;
    auto avg = benchmark::Counter::kAvgIterations;
    const auto flush_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(flushing).count();
    s.counters["flush_ns"] = benchmark::Counter(static_cast<double>(flush_ns), avg);
    s.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), avg);
    s.counters["cells_written"] = benchmark::Counter(static_cast<double>(written), avg);
    s.counters["changed"] = static_cast<double>(cells) / PROBE_STEPS;
    s.counters["min_bytes"] = static_cast<double>(min_bytes) / PROBE_STEPS;
}

// ---- The screens measured -----------------------------------------------------------------

// A working screen: the main window filled with text, and a framed window with a list over it.
// The two variants of the filling differ in every cell: the letters shift by one and the
// colour changes, so that the blanks between words change too.
uint16_t box_handle, list_handle;
constexpr int LIST_ROW = 6, LIST_COL = 22, LIST_ROWS = 14, LIST_COLS = 40;

void fill_main(int variant) {
    select_w(&main_handle);
    char line[128];
    for (int r = 3; r < scr_rows; ++r) {
        for (int c = 0; c < scr_cols; ++c)
            line[c] = static_cast<char>(c % 7 == 6 ? ' ' : 'a' + (r + c + variant) % 26);
        line[scr_cols] = 0;
        putn_w(r, 1, static_cast<uint8_t>(1 + variant), scr_cols, line);
    }
}

void list_line(int row, int n) {
    printpad_w(row, 1, 1, LIST_COLS, " %05d  Element %05d  N  10  %c", n, n, n % 2 ? 'Y' : 'N');
}

void open_list() {
    box_handle = 0;
    hcreat_w(LIST_ROW - 1, LIST_COL - 1, LIST_ROWS + 2, LIST_COLS + 2, &box_handle);
    frame_w(1, 2);
    list_handle = 0;
    hcreat_w(LIST_ROW, LIST_COL, LIST_ROWS, LIST_COLS, &list_handle);
    for (int r = 1; r <= LIST_ROWS; ++r) list_line(r, r);
}

void working_screen() {
    start_screen();
    fill_main(0);
    open_list();
    refresh_w();
}

// One character of the main window changes and back again.
void BM_OneCell(benchmark::State& s) {
    working_screen();
    term_shadow t;
    t.sync();
    int i = 0;
    measure(s, t, [&] {
        select_w(&main_handle);
        put_w(20, 5, 1, ++i & 1 ? 'x' : 'y');
        refresh_w();
    });
    stop_screen();
}
BENCHMARK(BM_OneCell);

// Every cell of rows 3-23 (the main window below the title rows, above the key bar) changes, in character and colour, between two fillings.
void BM_EveryCell(benchmark::State& s) {
    start_screen();
    fill_main(0);
    refresh_w();
    term_shadow t;
    t.sync();
    int i = 0;
    measure(s, t, [&] {
        fill_main(++i & 1);
        refresh_w();
    });
    stop_screen();
}
BENCHMARK(BM_EveryCell);

// The whole screen onto a terminal just cleared, as after a size change or Ctrl-C: redraw_w,
// refresh, and the flush of every cell that is not a blank in attribute 07h.
void BM_FullRepaint(benchmark::State& s) {
    working_screen();
    term_shadow t;
    measure(s, t, [&] {
        t.clear();
        redraw_w();
        refresh_w();
    });
    stop_screen();
}
BENCHMARK(BM_FullRepaint);

// The list window's lines move up one row and a new line comes in at the bottom.
void BM_ListScroll(benchmark::State& s) {
    working_screen();
    term_shadow t;
    t.sync();
    int next = LIST_ROWS;
    measure(s, t, [&] {
        scroll_w(&list_handle, -1, 0);
        list_line(LIST_ROWS, ++next);
        refresh_w();
    });
    stop_screen();
}
BENCHMARK(BM_ListScroll);

}  // namespace
}  // namespace korva

BENCHMARK_MAIN();
