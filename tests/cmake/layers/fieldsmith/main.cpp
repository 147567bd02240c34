#include "../lib/screen/keys.h"
