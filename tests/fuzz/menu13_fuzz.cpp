// Menus of the 1.3 format: the menu file read whole or refused with a reason, and the same bytes
// as its screen file.
#include <string>

#include "choicesmith/menu13.h"
#include "foundation/recfile.h"
#include "fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    fuzz::put_file("menus/fuzz.mnu", data, size);
    fuzz::put_file("menus/fuzz.mxt", data, size);
    fuzz::run([] {
        menu13_image img;
        std::string msg;
        read_menu13_file("menus/fuzz.mnu", img, msg);
        static uint8_t chars[1840], attrs[1840];
        for (int n = 0; n < 3; ++n) read_screen13("menus/fuzz.mxt", n, chars, attrs, sizeof chars);
    });
    closef_all();
    return 0;
}
