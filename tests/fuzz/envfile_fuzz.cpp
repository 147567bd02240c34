// korva.env: any bytes in HOME's file are read into settings that the screen can use.
#include <cstdlib>

#include "foundation/envfile.h"
#include "foundation/recfile.h"
#include "fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    fuzz::put_file("korva.env", data, size);
    env_relocate();
    uint8_t cur[16] = {}, alt[16] = {};
    uint16_t remap[256];
    for (int i = 0; i < 256; ++i) remap[i] = uint16_t(256 + i);
    env_screen screen{cur, alt, (size & 1) != 0, remap};
    fuzz::run([&] { read_env(&screen); });
    closef_all();
    // What the file gave must be usable as it stands.
    for (int i = 1; i < 256; ++i)
        if (remap[i] < 1 || remap[i] > ENV_MAX_KEY) abort();
    if (def_structure < 0 || def_structure > ENV_MAX_STRUCTURE) abort();
    return 0;
}
