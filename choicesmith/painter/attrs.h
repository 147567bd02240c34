// Attribute commands of the painter's Color pull-down: the attribute chooser, the exchange with
// the previous attribute and the colour of the whole page. The colour drag is in drag.h.
#pragma once
#include <cstdint>

namespace korva {

extern uint8_t prev_attr;  // NORMAL at start; only previous_attr changes it

void choose_attr();
void previous_attr();
void color_screen();

}  // namespace korva
