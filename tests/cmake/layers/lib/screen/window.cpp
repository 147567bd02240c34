#include "print/page.h"
