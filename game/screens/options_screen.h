// The options screen: music and sound effects on or off. The choices edit
// the save record in memory at once and reach the save file only when the
// screen is left through its back item. Button 3 opens the controls screen
// (controls_screen.h) over it.
#pragma once

namespace vertil {

class Obj;

void options_scene(Obj& scene);
// Reloads the save record, then builds music, effects and back.
void build_option_items(Obj& scene);
void music_option_item(Obj& item);
void sound_option_item(Obj& item);
void options_back_item(Obj& item);

}  // namespace vertil
