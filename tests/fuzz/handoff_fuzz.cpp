// The screen handed across execv, read back from whatever the inherited file holds: the input
// as it is, and fitted behind the magic to the hand-over's size, so that the fields are read.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/handoff.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    handoff_screen h;
    handoff_unpack(data, size, h);
    static const std::string good = handoff_pack(handoff_screen{});
    std::string fitted = good.substr(0, 8) + std::string(reinterpret_cast<const char*>(data), size);
    fitted.resize(good.size(), '\0');
    if (handoff_unpack(reinterpret_cast<const uint8_t*>(fitted.data()), fitted.size(), h) &&
        h.mode != 3 && h.mode != 7)
        abort();
    return 0;
}
