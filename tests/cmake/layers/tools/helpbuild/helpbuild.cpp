#include "help/helpsource.h"
#include "fieldsmith/elements/eledit.h"
