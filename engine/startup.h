// The program's entry routine, independent of the kit it runs on.
#pragma once

#include "engine/obj.h"

namespace vertil {

class Kit;

// Builds the hub, starts it up, runs the root scene with the given callback
// until it ends or the window closes, then shuts everything down in order.
// Always returns 0, the process exit code.
int run_program(Kit& kit, Callback root_scene);

}  // namespace vertil
