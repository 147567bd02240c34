// The terminal input decoder: any bytes, in any flavour, are taken whole as events; every call
// takes at least one byte once the input is complete, and no more than it was given.
#include <cstdlib>

#include "platform/termdecode.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const term_flavour flavours[] = {term_flavour::xterm, term_flavour::rxvt, term_flavour::linux_console};
    const term_flavour flavour = flavours[data[0] % 3];
    ++data, --size;
    int buttons = 0;
    size_t at = 0;
    while (at < size) {
        input_event ev;
        size_t used = decode_input(data + at, size - at, false, flavour, ev);
        if (used == 0) used = decode_input(data + at, size - at, true, flavour, ev);
        if (used == 0 || used > size - at) abort();
        if (ev.kind == input_event::mouse) {
            int after = 0;
            if (sgr_buttons(buttons, ev, after)) buttons = after;
            if (buttons & ~7) abort();
        }
        at += used;
    }
    return 0;
}
