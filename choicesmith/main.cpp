// choicesmith, the menu definition program: menus with their header, prompts and extra fields
// kept as lists on the main screen, their painted screens in a work file named after the time of
// start-up, the actions reached from the menu bar (actions.cpp). It opens on the File menu and
// ends by handing control to the launcher or to the menu code generator.
#include "choicesmith/startup.h"
#include "help/popup.h"
#include "menus/menubar.h"
#include "screen/keys.h"

int main() {
    using namespace korva;
    choicesmith_start();
    hook_help();
    push_key('F');
    run_menus();
    return 0;
}
