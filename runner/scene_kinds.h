// What the players of the runner see of the running scenes: which screen
// is on top, which play mode a scene plays, how to reach a menu item.
#pragma once

#include "engine/obj.h"

namespace vertil {

class Loop;

enum class Screen { menu, options, difficulty, pause, play, end };

// The innermost running scene (the root when nothing runs inside it).
Loop& innermost_scene(Loop& root);

// The screen a scene shows, from its callback; anything else is an end
// screen (the only other scenes a play mode starts).
Screen screen_of(const Loop& scene);

// 0, 1, 2 for the scenes of modes A, B, C; -1 for any other callback.
int mode_of(Callback callback);

// Up or down, whichever way the highlight reaches the target item.
int toward_item(int select, int target);

}  // namespace vertil
