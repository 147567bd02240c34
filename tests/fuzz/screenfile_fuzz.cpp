// Screen files (.mxt), compressed or plain: any bytes are told apart and unpacked into a work
// file of whole pages, or refused. The first byte picks the page size.
#include <cstdlib>

#include "choicesmith/rlcompress.h"
#include "foundation/recfile.h"
#include "fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    if (size == 0) return 0;
    const int16_t reclen = data[0] & 1 ? 1840 : int16_t(1 + data[0]);
    fuzz::put_file("screens/fuzz.mxt", data + 1, size - 1);
    fuzz::run([&] {
        int16_t fd = -1;
        if (openf("screens/fuzz.mxt", OPEN_EXISTING, 2, &fd) >= 0) {
            rl_test(fd);
            // What the menu's open checks before anything is moved; an expandable file unpacks.
            const char* why = rl_problem(fd);
            closef(fd);
            if (!why && rl_expand_file("screens/fuzz.mxt", "screens/fuzz.wrk", reclen) < 0) std::abort();
        }
        rl_expand_file("screens/fuzz.mxt", "screens/fuzz.wrk", reclen);
    });
    closef_all();
    return 0;
}
