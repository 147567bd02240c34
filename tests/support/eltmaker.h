// An element file of n elements written through the record layer, named in descending order
// (E%08d from n down to 1) so that a sort has work to do; for the benchmarks of loading, saving
// and reading files of a given size. And such a file's elements read into the list.
#pragma once
#include <cstdint>
#include <cstdio>

#include "foundation/lists.h"
#include "records/dblayer.h"
#include "records/eltfile.h"
#include "records/fldrec.h"

namespace korva::test {

inline void make_element_file(const char* name, int n) {
    int16_t fd;
    open_elt(&fd, name, 6);
    uint8_t rec[ELEREC_LEN];
    for (int i = 0; i < n; ++i) {
        fldrec* r = fld_make(FLD_ELEMENT);
        char text[16];
        std::snprintf(text, sizeof text, "E%08d", n - i);
        fld_set(r->name, text);
        fld_set(r->desc, "Benchmark element");
        fld_set(r->lentext, "10");
        fld_set(r->mask, "XXXXXXXXXX");
        r->ids[0] = i + 1;
        elt_pack(r, rec);
        db_add(fd, rec);
        fld_free(r);
    }
    close_elt(fd);
}

// The elements of an open element file read into the current list as the element program reads
// them, after what the list held is freed.
inline void load_elements(int16_t fd) {
    static int16_t from;
    static int start, counter;
    lst_free(fld_free);
    from = fd;
    start = 1;
    lst_build([]() -> void* { return next_element(from, -2, &start, &counter, 0); });
}

}  // namespace korva::test
