// A stand-in for a play-mode scene: it starts the screen under test as its
// child in its first step and notes when the child has returned, so pause
// menus and end screens can be tried without the game rules.
#pragma once

#include "shell/loop.h"

namespace vertil::testing {

template <Callback Child>
void stand_in_game(Obj& scene) {
  if (scene.phase() != phase::step) return;
  if (scene.get_int("child_started") == 0) {
    scene.set_int("child_started", 1);
    static_cast<Loop&>(scene).run_child(Child);
    scene.set_int("child_returned", 1);
  } else {
    scene.add_int("steps_after_child", 1);
  }
}

}  // namespace vertil::testing
