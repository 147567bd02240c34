// The menu code generator's stand-in: generating C from menus is done by a program outside
// KORVA. This one shows which menu it was handed, says so, waits for a key and starts the
// launcher again with the menu program's return argument.
#include "foundation/chain.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

int main(int argc, char** argv) {
    using namespace korva;
    init_screen("Menu Code Generator");
    init_mouse();
    const char* menu = argc > 1 ? argv[1] : "";
    const int rows = 8, cols = 54;
    creat_w((scr_rows - rows) / 2 + 1, (scr_cols - cols) / 2 + 1, rows, cols);
    frame_w(0, 5);
    print_w(2, 3, 2, "Menu: %.8s", menu[0] ? menu : "(none given)");
    puts_w(4, 3, 1, "C generation from menus is done outside KORVA:");
    puts_w(5, 3, 1, "this stand-in generates nothing.");
    puts_w(7, 3, 5, "Press any key to return to the launcher");
    cursor_shape(CURSOR_HIDDEN);
    get_key();
    chain("korva", "$G{DOWN}$", nullptr);
}
