// The program's entry routine, independent of the kit it runs on: it builds
// the application hub, so it stands with the game.
#pragma once

#include <functional>

#include "engine/obj.h"

namespace vertil {

class Kit;
class Loop;

// Builds the hub, starts it up, runs the root scene with the given callback
// until it ends or the window closes, then shuts everything down in order.
// Always returns 0, the process exit code. on_root, when given, is told the
// root scene before it runs (the scripted runner watches it).
int run_program(Kit& kit, Callback root_scene, const std::function<void(Loop&)>& on_root = {});

}  // namespace vertil
