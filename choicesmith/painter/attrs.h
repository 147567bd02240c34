// Attribute commands of the painter's Color pull-down: the attribute chooser, the exchange with
// the previous attribute and the colour of the whole page. The colour drag is in drag.h.
#pragma once

namespace korva {

void choose_attr();
void previous_attr();
void color_screen();

}  // namespace korva
