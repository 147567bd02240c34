// fieldsmith, the element definition program: one element file kept as a list on the main
// screen, its actions reached from the menu bar (actions.cpp). It opens on the File menu and
// ends by handing control back to the launcher.
#include "fieldsmith/startup.h"
#include "help/popup.h"
#include "menus/menubar.h"
#include "screen/keys.h"

int main() {
    using namespace korva;
    fieldsmith_start();
    hook_help();
    push_key('F');
    run_menus();
    return 0;
}
