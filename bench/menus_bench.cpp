// Menus of many prompts against element files of the same size: opening a menu (its .mnu read
// whole, its packed screen file unpacked into the work file) and an element file of as many
// bytes opened and read into its list, in one run so that the two compare; and a menu's records
// saved through the safe save as a Save As writes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "choicesmith/menufile.h"
#include "choicesmith/rlcompress.h"
#include "foundation/lists.h"
#include "foundation/recfile.h"
#include "platform/safesave.h"
#include "records/dblayer.h"
#include "records/eltfile.h"
#include "records/flatfile.h"
#include "support/benchdir.h"
#include "support/eltmaker.h"
#include "support/tempdir.h"

namespace korva {
namespace {

constexpr int PROMPTS = 65534;
constexpr int SCREENS = 255;
constexpr int16_t PLANE = 1840;  // one plane of a 23 x 80 page

// The records of a menu of n prompts spread over the screens: header, prompts, Date and Time.
std::string menu_bytes(int n) {
    std::string out;
    uint8_t buf[MNUREC_LEN];
    mnuhdr h;
    h.version = MENU_VERSION;
    h.first_extra = static_cast<uint16_t>(n + 1);
    h.screens = SCREENS;
    std::strcpy(h.text, "big");
    std::strcpy(h.designer, "KORVA");
    h.rows = 24;
    h.cols = 80;
    encode_hdr(h, buf);
    out.append(reinterpret_cast<const char*>(buf), MNUREC_LEN);
    for (int i = 0; i < n + 2; ++i) {
        prmnode* p = prm_new(i < n ? PROMPT_SLOT : EXTRA_SLOT);
        std::snprintf(p->program, PRM_PROGRAM_LEN + 1, "p%07d", i);
        prm_set_prompt(p, "A prompt of the big menu");
        p->screen = static_cast<uint8_t>(1 + i % SCREENS);
        p->row = static_cast<uint8_t>(1 + i % 22);
        p->col = static_cast<uint8_t>(1 + i % 50);
        encode_prm(*p, buf);
        prm_free(p);
        out.append(reinterpret_cast<const char*>(buf), MNUREC_LEN);
    }
    return out;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The screen file: every screen a text line over blanks, packed.
void make_screens(const char* mxt) {
    std::string plain;
    for (int k = 0; k < SCREENS; ++k) {
        std::string chars(PLANE, ' ');
        chars.replace(80, 20, "Screen of the menu  ");
        plain += chars + std::string(PLANE, '\x1e');
    }
    write_file("menus/plain.tmp", plain);
    int16_t src = -1, dst = -1;
    openf("menus/plain.tmp", OPEN_EXISTING, PLANE, &src);
    std::remove(mxt);
    openf(mxt, OPEN_CREATE, 2, &dst);
    std::vector<uint8_t> buf(PLANE);
    rl_compress(dst, src, buf.data(), PLANE);
    closef(src);
    closef(dst);
    std::remove("menus/plain.tmp");
}

int64_t menu_file_bytes() {
    return static_cast<int64_t>(std::filesystem::file_size("menus/big.mnu") +
                                std::filesystem::file_size("menus/big.mxt"));
}

void BM_OpenMenu(benchmark::State& st) {
    test::bench_dir s{"menus", "records"};
    write_file("menus/big.mnu", menu_bytes(PROMPTS));
    make_screens("menus/big.mxt");
    for (auto _ : st) {
        menu_image img;
        std::string msg;
        if (read_menu_file("menus/big.mnu", img, msg) != 0) st.SkipWithError(msg.c_str());
        if (rl_expand_file("menus/big.mxt", "menus/work.tmp", PLANE) != 1) st.SkipWithError("screens");
        benchmark::DoNotOptimize(img.prompts.data());
    }
    st.counters["bytes"] = static_cast<double>(menu_file_bytes());
    st.SetItemsProcessed(st.iterations() * PROMPTS);
}

// An element file as large as the menu's two files together, opened and read into its list.
void BM_OpenElementsOfTheMenusSize(benchmark::State& st) {
    test::bench_dir s{"menus", "records"};
    write_file("menus/big.mnu", menu_bytes(PROMPTS));
    make_screens("menus/big.mxt");
    const int n = static_cast<int>(menu_file_bytes() / ELEREC_LEN);
    test::make_element_file("bench.elt", n);
    int16_t fd;
    for (auto _ : st) {
        open_elt(&fd, "bench.elt", 4);
        test::load_elements(fd);
        close_elt(fd);
    }
    st.counters["bytes"] = static_cast<double>(n) * ELEREC_LEN;
    st.SetItemsProcessed(st.iterations() * n);
}

// The records of the menu written as Save As writes them: into the safe save's temporary, one
// record at a time, then put in place.
void BM_SaveMenuAs(benchmark::State& st) {
    test::bench_dir s{"menus", "records"};
    const std::string bytes = menu_bytes(PROMPTS);
    const int records = static_cast<int>(bytes.size() / MNUREC_LEN);
    for (auto _ : st) {
        dos_save save;
        int16_t fd = -1;
        if (dos_save_begin("menus/copy.mnu", &save) != 0 || openf_save(save.temp.c_str(), MNUREC_LEN, &fd) < 0) {
            st.SkipWithError("save");
            break;
        }
        for (int r = 0; r < records; ++r) put_rec(fd, r, bytes.data() + static_cast<size_t>(r) * MNUREC_LEN);
        const bool written = !recf_failed(fd);
        closef(fd);
        if (!written || dos_save_commit(&save) != 0) st.SkipWithError("commit");
    }
    st.SetItemsProcessed(st.iterations() * PROMPTS);
}

BENCHMARK(BM_OpenMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenElementsOfTheMenusSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMenuAs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva

BENCHMARK_MAIN();
