// Element files: any bytes are walked as elements, numbered, and added to on the record
// boundary without a fault.
#include <cstdlib>

#include "foundation/lists.h"
#include "foundation/memory.h"
#include "records/eltfile.h"
#include "fuzz.h"
#include "records.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    fuzz::start_records();
    fuzz::put_file("records/fuzz.elt", data, size);
    int16_t fd = -1;
    fuzz::run([&] {
        if (open_elt(&fd, "fuzz.elt", 4) != 0) return;
        for (int crit : {-2, 0, 2, 3}) {
            int start = 1, counter = 0;
            while (fldrec* r = next_element(fd, crit, &start, &counter, 0)) fld_free(r);
        }
        next_elt_id(fd);
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, "added");
        r->type = 'A';
        put_elt(r, 1, fd, 0);
        fld_free(r);
    });
    if (fd >= 0) close_elt(fd);
    return 0;
}
