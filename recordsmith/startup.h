// The table program's start-up: what main runs before the menu bar takes over, and what the
// tests run to find the program as a user finds it.
#pragma once

namespace korva {

// Help, the record layer, the program's state, settings and menus, the screen and the mouse,
// and the field list's heads and key bar on the main screen. Returns 0, or -1 when the record
// layer cannot start.
int recordsmith_start();

}  // namespace korva
