// What the hub knows of the game a mode scene is running: whether it is
// played or watched from a replay, and how it ended. The menu (or whoever
// starts the mode scene) begins it; the mode scene reports its end; the
// result recording says when the result became the mode's best record.
#pragma once

#include "game/screens/replay.h"

namespace vertil {

struct GameSession {
  // A mode scene runs (between begin and the starter's reading the end).
  bool running = false;
  // Played back from a replay: no result is recorded, nothing is stored.
  bool watching = false;
  // While watching, the difficulty the mode scene takes (instead of its
  // parent's).
  int difficulty = 0;
  // The mode scene has reported its end; `result` holds it.
  bool ended = false;
  GameResult result;
  // The result replaced the mode's best record and the save file took it.
  bool became_best = false;

  void begin(bool watched) {
    *this = GameSession{};
    running = true;
    watching = watched;
  }
};

}  // namespace vertil
