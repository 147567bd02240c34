// The record layer as both element and table programs start it, for the targets that read
// element and table files: the built-in back end, quiet, started once per process.
#pragma once
#include "records/dblayer.h"
#include "records/flatfile.h"

namespace korva::fuzz {

inline void start_records() {
    static bool started = false;
    if (started) return;
    started = true;
    load_flatdb(1);
    db_quiet = 1;
    init_file(nullptr, nullptr, nullptr, 1);
}

}  // namespace korva::fuzz
