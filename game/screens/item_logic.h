// The behaviour every menu item shares: whether it is highlighted, the
// left/right choice among "mode_max" choices, and the two blinking arrows.
#pragma once

namespace vertil {

class Obj;

// Flash of an arrow after a change: its alpha climbs back from 63 to 255.
inline constexpr int arrow_flash = 192;
inline constexpr int arrow_flash_step = 8;

// Call first in every phase of an item callback. Highlighted ("select_flag")
// when the item's "select" is the scene's and the scene is not fading;
// left and right wrap around the choices.
void menu_item_logic(Obj& item);
// The same, except that the scene's fade is not consulted and left and
// right stop at the first and last choice.
void clamped_item_logic(Obj& item);

}  // namespace vertil
