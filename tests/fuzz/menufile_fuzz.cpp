// Menu files (.mnu): any bytes are read into a menu or refused with a reason.
#include <string>

#include "choicesmith/menufile.h"
#include "foundation/recfile.h"
#include "fuzz.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    fuzz::put_file("menus/fuzz.mnu", data, size);
    fuzz::run([] {
        menu_image img;
        std::string msg;
        read_menu_file("menus/fuzz.mnu", img, msg);
    });
    closef_all();
    return 0;
}
