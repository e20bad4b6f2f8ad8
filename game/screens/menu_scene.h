// The title and main menu: the root scene's callback.
#pragma once

namespace vertil {

class Obj;

void menu_scene(Obj& scene);

}  // namespace vertil
