#include "print/page.h"
#include "screen/window.h"
#include "foundation/lists.h"
#include "menus/namechoose.h"
