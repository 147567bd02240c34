// Template files: records read, or the file refused with a message.
#include "imports_fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("tpl", data, size);
    fuzz::run([&] {
        std::vector<tpl_rec> recs;
        std::string err;
        parse_tpl(data, size, "fuzz.tpl", recs, err);
        recs.clear();
        read_tpl(path, "fuzz.tpl", recs, err);
    });
    return 0;
}
