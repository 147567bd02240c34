#include "choicesmith/painter/pages.h"
#include "choicesmith/menustate.h"
