// The pause menu a mode scene starts as a child scene on the pause key.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// One per mode; they differ only in the picture.
template <Mode M>
void pause_scene(Obj& scene);

// Reloads the save record, then builds "continue" and "quit" with
// "continue" highlighted.
void build_pause_items(Obj& scene);
// Fades the pause picture out; the game resumes when it is gone.
void pause_continue_item(Obj& item);
// Ends the pause and the game at once: no end screen, no record.
void pause_quit_item(Obj& item);

}  // namespace vertil
