#include "recordsmith/keys.h"
#include "fieldsmith/elements/eledit.h"
#include "fieldsmith/actions.h"
