// Element files of many elements: open and read every element, update every element, save every
// element as Save As does, add and delete a thousand, and sort by name. Each benchmark builds its own file in a temporary
// directory; the layer runs quiet, as in the programs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/lists.h"
#include "platform/safesave.h"
#include "records/dblayer.h"
#include "records/eltfile.h"
#include "records/flatfile.h"
#include "support/benchdir.h"
#include "support/eltmaker.h"
#include "support/tempdir.h"

namespace korva {
namespace {

// How the element program opens a save's temporary.
constexpr uint16_t SAVE_MODE = 4 | DB_GATHER;

void BM_OpenAndRead(benchmark::State& st) {
    test::bench_dir s{"records"};
    test::make_element_file("bench.elt", static_cast<int>(st.range(0)));
    int16_t fd;
    for (auto _ : st) {
        open_elt(&fd, "bench.elt", 4);
        test::load_elements(fd);
        close_elt(fd);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Every element changed and written back in place, as a Save of a changed list writes them into
// the copy of the file that the safe save made (the only place the program updates them all).
void BM_UpdateAll(benchmark::State& st) {
    test::bench_dir s{"records"};
    test::make_element_file("bench.elt", static_cast<int>(st.range(0)));
    int16_t fd;
    open_elt(&fd, "bench.elt", SAVE_MODE);
    test::load_elements(fd);
    for (auto _ : st) {
        for (void* p = lst_first(); p; p = lst_next()) static_cast<fldrec*>(p)->changed = '1';
        benchmark::DoNotOptimize(save_elts(fd, 0));
    }
    close_elt(fd);
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Save As of the whole list, as the element program does it: every element added to the safe
// save's temporary, which then replaces the file.
void BM_SaveAs(benchmark::State& st) {
    test::bench_dir s{"records"};
    test::make_element_file("bench.elt", static_cast<int>(st.range(0)));
    int16_t fd;
    open_elt(&fd, "bench.elt", 4);
    test::load_elements(fd);
    close_elt(fd);
    for (auto _ : st) {
        dos_save save;
        if (dos_save_begin("records/copy.elt", &save) != 0 || open_elt_path(&fd, save.temp.c_str(), SAVE_MODE) != 0) {
            st.SkipWithError("save");
            break;
        }
        const int failed = save_elts(fd, 1, 0);
        if (close_elt(fd) != 0 || failed || dos_save_commit(&save) != 0) st.SkipWithError("commit");
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_AddAndDelete1000(benchmark::State& st) {
    test::bench_dir s{"records"};
    test::make_element_file("bench.elt", static_cast<int>(st.range(0)));
    int16_t fd;
    open_elt(&fd, "bench.elt", 4);
    for (auto _ : st) {
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, "added");
        int32_t first = 0;
        for (int i = 0; i < 1000; ++i) {
            put_elt(r, 1, fd);
            if (i == 0) first = r->ids[0];
        }
        uint8_t rec[ELEREC_LEN] = {};
        for (int32_t id = first; id < first + 1000; ++id) {
            fld_set(r->name, "x");
            r->ids[0] = id;
            elt_pack(r, rec);
            db_setkey(fd, 1, 1, -1);
            if (db_find(fd, rec) == 0) db_del(fd, rec);
        }
        fld_free(r);
    }
    close_elt(fd);
}

void BM_SortByName(benchmark::State& st) {
    test::bench_dir s{"records"};
    test::make_element_file("bench.elt", static_cast<int>(st.range(0)));
    int16_t fd;
    open_elt(&fd, "bench.elt", 4);
    for (auto _ : st) {
        st.PauseTiming();
        test::load_elements(fd);
        st.ResumeTiming();
        benchmark::DoNotOptimize(lst_sort(cmp_name_up));
    }
    close_elt(fd);
}

BENCHMARK(BM_OpenAndRead)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAll)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndDelete1000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva

BENCHMARK_MAIN();
