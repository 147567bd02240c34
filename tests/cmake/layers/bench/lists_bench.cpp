#include "support/tempdir.h"
#include "recordsmith/header.h"
