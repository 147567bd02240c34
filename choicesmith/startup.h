// The menu program's start-up: what main runs before the menu bar takes over, and what the
// tests run to find the program as a user finds it.
#pragma once

namespace korva {

// Help, the work file's name, the program's state, the painter's hooks, the screen and the
// mouse, the page geometry, the three list slots and the menus. Returns 0.
int choicesmith_start();

}  // namespace korva
