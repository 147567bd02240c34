// The screen handed across execv, read back from whatever the inherited file holds.
#include "platform/handoff.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    handoff_screen h;
    handoff_unpack(data, size, h);
    return 0;
}
