// The element program's start-up, shared by main and the tests; see startup.h.
#include "fieldsmith/startup.h"

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace korva {

int fieldsmith_start() {
    int ok = elt_host_start("fieldsmith", 0);
    fill_actions();
    init_screen("Element Definition File: ");
    init_mouse();
    el_heads();
    return ok;
}

}  // namespace korva
