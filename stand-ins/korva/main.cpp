// The launcher's stand-in: the title line and a choice of the three definition programs and
// Quit. The chosen program replaces this one through chain; each of them ends by starting this
// launcher again with a return argument, which is accepted and not read.
#include "foundation/chain.h"
#include "platform/process.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

struct program {
    const char* name;  // what chain starts; null for Quit
    const char* label;
};
constexpr program programs[] = {
    {"fieldsmith", "Fieldsmith    Elements"},
    {"recordsmith", "Recordsmith   Tables"},
    {"choicesmith", "Choicesmith   Menus"},
    {nullptr, "Quit"},
};
constexpr int PROGRAMS = sizeof programs / sizeof programs[0];

}  // namespace

int main(int, char**) {
    using namespace korva;
    init_screen("Launcher");
    init_mouse();

    const int rows = PROGRAMS + 5, cols = 32;
    creat_w((scr_rows - rows) / 2 + 1, (scr_cols - cols) / 2 + 1, rows, cols);
    frame_w(0, 1);
    printc_w(2, 1, 2, cols, "%s", "Choose a program");
    optinfo opts[PROGRAMS + 1];
    for (int i = 0; i < PROGRAMS; ++i) {
        int16_t row = static_cast<int16_t>(4 + i + (programs[i].name ? 0 : 1));
        opts[i] = {row, 5, programs[i].label};
    }
    opts[PROGRAMS] = {1, 2, nullptr};

    int current = 0;
    for (;;) {
        int pick = get_choice(opts, current, -1);
        if (pick < 0) continue;  // Esc and Tab leave nothing to go back to
        current = pick;
        const char* name = programs[pick].name;
        if (!name) chain(nullptr);
        if (find_program(name).empty()) {
            error_box("^%s^ cannot be found along PATH.", name);
            continue;
        }
        chain(name, nullptr);
    }
}
