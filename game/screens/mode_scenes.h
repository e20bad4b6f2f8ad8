// The play-mode scenes the menu starts as child scenes, and the stage
// window that runs the countdown and level-ups.
#pragma once

namespace vertil {

class Obj;

void mode_a_scene(Obj& scene);
void mode_b_scene(Obj& scene);
void mode_c_scene(Obj& scene);

}  // namespace vertil
