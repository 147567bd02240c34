// Documents shown in the output viewer: any bytes are indexed by line and each line taken out.
#include <string>

#include "fuzz.h"
#include "print/viewer.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::run([&] {
        std::vector<uint32_t> index = view_index(bytes);
        for (size_t i = 0; i < index.size() && i < 2000; ++i) view_piece(bytes, index, i);
    });
    return 0;
}
