// dBASE file headers: fields read, or the file refused with a message. What is read is written
// back through the export's writer and read again: the same descriptors, as the two share one
// layout.
#include <cstdlib>
#include <cstring>

#include "fieldsmith/elements/dbf.h"
#include "imports_fuzz.h"

using namespace korva;

namespace {

void same_after_writing(const std::vector<dbf_field>& fields) {
    const std::string bytes = dbf_table_bytes(fields, 2026, 12, 27);
    std::vector<dbf_field> again;
    std::string err;
    if (!parse_dbf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "again.dbf", again,
                   err) ||
        again.size() != fields.size())
        abort();
    for (size_t i = 0; i < fields.size(); ++i)
        if (std::strcmp(again[i].name, fields[i].name) != 0 || again[i].type != fields[i].type ||
            again[i].len != fields[i].len || again[i].dec != fields[i].dec)
            abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("dbf", data, size);
    fuzz::run([&] {
        std::vector<dbf_field> fields;
        std::string err;
        if (parse_dbf(data, size, "fuzz.dbf", fields, err)) same_after_writing(fields);
        fields.clear();
        read_dbf(path, "fuzz.dbf", fields, err);
    });
    return 0;
}
