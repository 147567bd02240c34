// The list display over large lists: time per key of Down, PgDn, End and Find in the browse of
// 1,000, 50,000 and 100,000 records on the memory screen, and the cost of entering the browse.
// Down and PgDn must not grow with the list; End and Find walk it (to the last record, and from
// the first record to the one found), so they grow with it by design.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/lists.h"
#include "menus/listview.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva {
namespace {

// Keys of one browse: enough that entering and leaving it is a small part of the time.
constexpr int KEYS_PER_BROWSE = 100;

int value(void* rec) { return *static_cast<int*>(rec); }

void paint(int16_t row, void* rec) {
    if (rec)
        printpad_w(row, 4, 1, 60, "%06d  Element %06d  N  10  description", value(rec),
                   value(rec));
    else
        hrun_w(row, 4, 1, 60, ' ');
}

int find_target;
int16_t find_value(int16_t, void* rec) { return rec && value(rec) == find_target ? 1 : 0; }

void setup_rows() {
    lst_ctl = lstctl{};
    lst_ctl.lstrow_1 = 3;
    lst_ctl.lstrow_n = 22;
    lst_ctl.lstcol = 3;
    lst_ctl.dsp_lst = paint;
    lst_ctl.find_lst = find_value;
}

using test::bios_word;

// A started screen and a list of n numbered records in slot 0, browsed from the first record.
void start_list(int n) {
    static const test::temp_dir home{"bench-home"};
    setenv("HOME", home.str().c_str(), 1);
    test::start_memscreen();
    init_screen("Bench");
    lst_release = nullptr;
    select_mode = 0;
    setup_lst(0, 1, setup_rows);
    for (int i = 1; i <= n; ++i) *static_cast<int*>(lst_append_new(sizeof(int))) = i;
    rewind_lst();
}

void stop_list() {
    lst_free(free);
    lst_current = -1;
    end_w(0);
}

// One browse per iteration: `keys` key presses, then Esc. Reports the time per key and the
// cells the screen writer stored per key.
void browse(benchmark::State& s, int key, int keys) {
    start_list(static_cast<int>(s.range(0)));
    long written = cells_written;
    for (auto _ : s) {
        for (int i = 0; i < keys; ++i) mem_push_key(bios_word(key));
        mem_push_key(bios_word(K_ESC));
        benchmark::DoNotOptimize(run_lst());
    }
    written = cells_written - written;
    const double presses = static_cast<double>(s.iterations()) * (keys ? keys : 1);
    s.counters["per_key"] = benchmark::Counter(
        keys ? keys : 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    s.counters["cells_per_key"] = static_cast<double>(written) / presses;
    stop_list();
}

void BM_Enter(benchmark::State& s) { browse(s, 0, 0); }
void BM_Down(benchmark::State& s) { browse(s, K_DOWN, KEYS_PER_BROWSE); }
void BM_PgDn(benchmark::State& s) { browse(s, K_PGDN, KEYS_PER_BROWSE); }
void BM_End(benchmark::State& s) { browse(s, K_END, KEYS_PER_BROWSE); }

// Find of the last record: the walk from the first record to the end.
void BM_FindLast(benchmark::State& s) {
    find_target = static_cast<int>(s.range(0));
    browse(s, 'F', KEYS_PER_BROWSE);
}

// A stable sort of n records given in 100 groups in falling order, each group spread over the
// whole list (an exchange sort would take minutes on 60,000).
int greater_hundreds(void* a, void* b) { return value(a) / 100 > value(b) / 100; }
void BM_Sort(benchmark::State& s) {
    const int n = static_cast<int>(s.range(0));
    start_list(n);
    for (auto _ : s) {
        s.PauseTiming();
        int i = 0;
        for (lstnode* node = lst_head()->first; node; node = node->next, ++i)
            *static_cast<int*>(node->data) = (99 - i % 100) * 100 + i / 100 % 100;
        s.ResumeTiming();
        benchmark::DoNotOptimize(lst_sort(greater_hundreds));
    }
    stop_list();
}
BENCHMARK(BM_Sort)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

#define LIST_SIZES Arg(1000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Enter)->LIST_SIZES;
BENCHMARK(BM_Down)->LIST_SIZES;
BENCHMARK(BM_PgDn)->LIST_SIZES;
BENCHMARK(BM_End)->LIST_SIZES;
BENCHMARK(BM_FindLast)->LIST_SIZES;

}  // namespace
}  // namespace korva

BENCHMARK_MAIN();
