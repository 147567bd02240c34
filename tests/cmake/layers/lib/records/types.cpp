#include "menus/listview.h"
