// A benchmark's scratch: a fresh temporary folder as the current directory, with the folders
// the benchmark names made in it, and the record layer started once, quiet, as in the programs.
// The element list is the first slot, freed when the scratch ends.
#pragma once
#include <filesystem>
#include <initializer_list>

#include "foundation/lists.h"
#include "records/dblayer.h"
#include "records/eltfile.h"
#include "records/flatfile.h"
#include "support/tempdir.h"

namespace korva::test {

struct bench_dir {
    temp_dir dir{"bench"};
    cwd_guard cwd;
    explicit bench_dir(std::initializer_list<const char*> folders) {
        cwd.enter(dir.path());
        for (const char* f : folders) std::filesystem::create_directory(f);
        static bool started = false;
        if (!started) {
            load_flatdb(1);
            init_file(nullptr, nullptr, nullptr, 1);
            db_quiet = 1;
            started = true;
        }
        lst_current = 0;
    }
    ~bench_dir() { lst_free(fld_free); }
};

}  // namespace korva::test
