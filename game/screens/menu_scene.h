// The title and main menu: the root scene's callback. Every other screen is
// a child scene started from here, directly or through a play mode.
#pragma once

namespace vertil {

class Obj;

void menu_scene(Obj& scene);

}  // namespace vertil
