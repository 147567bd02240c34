// Help files: a text file (.hlp) and its index (.ndx) of any bytes. The input's first two bytes
// give the length of the text file's part; the rest is the index. A message is looked up, its
// header and index read and its lines fetched, as the pop-up does.
#include "foundation/recfile.h"
#include "help/helpfile.h"
#include "fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    if (size < 3) return 0;
    size_t hlp = size_t(data[0] | data[1] << 8);
    if (hlp > size - 3) hlp = size - 3;
    const int n = 1 + data[2] % 8;
    fuzz::put_file("fuzz.hlp", data + 3, hlp);
    fuzz::put_file("fuzz.ndx", data + 3 + hlp, size - 3 - hlp);
    fuzz::run([n] {
        if (!open_help("fuzz", n)) return;
        if (help_exists(n) && read_index(n) && read_hdr(&help_rec) && open_tdx() && build_help_ndxfile(n)) {
            char buf[256];
            for (int k = 1; k <= help_lines && k < 64; ++k) {
                hlpndx r;
                if (read_line_rec(k, &r)) read_line(buf, sizeof buf, r);
            }
        }
        close_help();
    });
    closef_all();
    return 0;
}
