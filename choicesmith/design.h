// The Design command: the open menu's prompts and the extra fields that are on, copied into the
// painter's working list, placed and coloured over the menu's screens in the painter, and copied
// back onto the very records they came from.
#pragma once

namespace korva {

void act_design();

}  // namespace korva
