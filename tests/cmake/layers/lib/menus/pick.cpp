#include "menus/pick.h"
#include "records/types.h"
