// Paradox table headers: fields and key count read, or the file refused with a message.
#include "imports_fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("db", data, size);
    fuzz::run([&] {
        px_table table;
        std::string err;
        parse_paradox(data, size, "fuzz.db", table, err);
        px_table again;
        read_paradox(path, "fuzz.db", again, err);
    });
    return 0;
}
