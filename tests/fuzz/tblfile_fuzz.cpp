// A table file with its element file: the input is split in two (its first two bytes give the
// length of the element file's part) and loaded as the table program loads a table.
#include <cstdlib>
#include <cstring>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "menus/listview.h"
#include "records/dblayer.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "fuzz.h"
#include "records.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    fuzz::start_records();
    env_defaults();
    lst_release = fld_free;
    if (size < 2) return 0;
    size_t elt_size = size_t(data[0] | data[1] << 8);
    if (elt_size > size - 2) elt_size = size - 2;
    // The element file named in the table's header is "fuzz" whatever the header says.
    fuzz::put_file("records/fuzz.elt", data + 2, elt_size);
    std::string tbl(reinterpret_cast<const char*>(data + 2 + elt_size), size - 2 - elt_size);
    if (tbl.size() >= 5) std::memcpy(tbl.data(), "fuzz\0", 5);
    fuzz::put_file("records/shop.tbl", reinterpret_cast<const uint8_t*>(tbl.data()), tbl.size());
    std::strcpy(tbl_name, "shop");
    fuzz::run([] { load_table(1, 1); });
    fuzz::run([] { close_all(); });
    for (int16_t i = 0; i < MAX_DBFILES; ++i)
        if (dbfiles[i].open) db_close(i);
    closef_all();
    tbl_fd = elt_fd = -1;
    return 0;
}
