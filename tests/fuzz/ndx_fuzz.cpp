// dBASE index headers: the unique flag and key expression read, the expression split into its
// segments; or the file refused with a message.
#include "imports_fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* path = fuzz::import_file("ndx", data, size);
    fuzz::run([&] {
        ndx_key key;
        std::string err;
        if (parse_ndx(data, size, "fuzz.ndx", key, err)) {
            parse_key_expr(key.expr);
            key_is_segmented(key.expr);
        }
        read_ndx(path, "fuzz.ndx", key, err);
        // Any text as an expression, too.
        const std::string expr(reinterpret_cast<const char*>(data), size < 200 ? size : 200);
        parse_key_expr(expr);
        key_is_segmented(expr);
    });
    return 0;
}
