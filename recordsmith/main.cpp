// recordsmith, the table definition program: start-up (startup.cpp) and the menu bar. The menu
// actions are actions.cpp; everything the program keeps is tblstate.cpp. It opens on the File
// menu.
#include "help/popup.h"
#include "menus/menubar.h"
#include "recordsmith/startup.h"
#include "screen/keys.h"

int main() {
    using namespace korva;
    recordsmith_start();
    hook_help();
    push_key('F');
    run_menus();
    return 0;
}
