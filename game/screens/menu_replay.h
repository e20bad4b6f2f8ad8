// Watching a mode's best game from the title menu: button 3 on the play item
// fades out as a game start does and plays the best replay of the mode
// shown in place of a game; back from it the menu fades in as after a game.
// Without a best replay that can be played (none, damaged, or not the
// record the save file holds) the mode's demo, shipped with the data, plays
// the same way, so a newcomer sees how the game is played; with neither, a
// short "no replay" note shows instead.
//
// The menu's variables for this, "replay_watch" (1 from the press to the
// start of the replay) and "replay_note" (frames the note has left), are
// made only once button 3 is pressed.
#pragma once

namespace vertil {

class Loop;

// Button 3 on the play item showing `mode`.
void ask_to_watch(Loop& menu, int mode);
// At the end of the fade-out: true when the fade was for a replay, which
// has then been watched.
bool watch_if_asked(Loop& menu);
// The note counts down in every step and shows while it has frames left.
void step_replay_note(Loop& menu);
void draw_replay_note(Loop& menu);

}  // namespace vertil
