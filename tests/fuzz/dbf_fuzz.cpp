// dBASE file headers: fields read, or the file refused with a message.
#include "fieldsmith/elements/dbf.h"
#include "imports_fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("dbf", data, size);
    fuzz::run([&] {
        std::vector<dbf_field> fields;
        std::string err;
        parse_dbf(data, size, "fuzz.dbf", fields, err);
        fields.clear();
        read_dbf(path, "fuzz.dbf", fields, err);
    });
    return 0;
}
