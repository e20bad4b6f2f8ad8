// The three items of the main menu: play (with the mode choice), options
// and exit.
#pragma once

#include "platform/kit.h"

namespace vertil {

class Obj;

// Held together on the menu, these two buttons make every play mode
// choosable for as long as the menu lives (keyboard S and D). The save
// record is not changed.
inline constexpr int unlock_chord = pad::button5 | pad::button6;

// Builds play, options and exit on the menu scene, play highlighted.
void build_menu_items(Obj& scene);
void arcade_item(Obj& item);
void options_item(Obj& item);
void exit_item(Obj& item);

}  // namespace vertil
