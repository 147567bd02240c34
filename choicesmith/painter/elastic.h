// The elastic box of the Box pull-down: a box stretched from an anchor cell to the cursor, shown
// as the cursor moves (its inside coloured too while auto fill is on), laid on the page by
// Enter and taken back whole by Esc.
#pragma once

namespace korva {

void elastic_box();

}  // namespace korva
