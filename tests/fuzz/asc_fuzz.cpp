// ASCII delimited files: lines split as DOS reads text, each line's five fields taken.
#include "imports_fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("asc", data, size);
    fuzz::run([&] {
        for (const std::string& line : split_asc_lines(data, size)) {
            asc_fields f;
            parse_asc_line(line, f);
        }
        std::vector<std::string> lines;
        std::string err;
        read_asc_lines(path, "fuzz.asc", lines, err);
    });
    return 0;
}
