// Plays a running game ahead on copies of its scene.
//
// Objects are values and the simulation is deterministic, so a copy of the
// game's scene stepped with the same pad bits goes exactly where the game
// will go. The copies run on a hub of their own (a silent headless kit with
// the game's data loaded once): the piece bags and the random source behind
// the hub are the only state a scene shares with anything, and playing
// ahead must leave the running game's bags and random numbers untouched.
#pragma once

#include <memory>

#include "game/screens/data.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"

namespace vertil {

class PlayAhead {
 public:
  // Loads the game's data from ./data, like the game does at start.
  PlayAhead();
  ~PlayAhead();
  PlayAhead(const PlayAhead&) = delete;
  PlayAhead& operator=(const PlayAhead&) = delete;

  // False when the data could not be loaded; copies then cannot be made.
  bool ready() const { return ready_; }

  // A copy of a play mode's scene as it is shown now (after its flush and
  // input sample, before its step), with the bags of the game's hub: the
  // copy draws the same next pieces. Only one copy is in use at a time:
  // making a new one resets the bags the previous one was drawing from.
  std::unique_ptr<Loop> copy(const Loop& scene, GameHub& game_hub);

  // Ends the frame the copy shows (its step, with the bits it already
  // holds) and shows the next one with `bits` held: the state the game
  // would show one frame later. The copy must not be ended, and its scene
  // callback must not be about to open a child scene (an end screen or the
  // pause): check the game-over and game-clear flags first.
  static void advance(Loop& copy, int bits);

 private:
  HeadlessKit kit_;
  Data hub_{kit_};
  bool ready_ = false;
};

}  // namespace vertil
