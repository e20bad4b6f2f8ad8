// What the rules ask of the game's hub besides the shared resource tables:
// the piece shape table, the two random bags that choose each next piece
// (they live as long as the program, so their order runs on from one game
// to the next), and sound effects that heed the player's options. The
// application hub (Data, in game/screens/) extends it with the save record,
// the options and the start-up; the rules reach it through their objects.
#pragma once

#include <string>

#include "game/rules/blocks.h"
#include "game/rules/randbox.h"
#include "resources/core.h"

namespace vertil {

class GameHub : public Core {
 public:
  explicit GameHub(Kit& kit) : Core(kit) {}

  // Plays the effect as play_sound does, unless the player switched sound
  // effects off; asked at every call. A hub without options always plays.
  virtual int play_sound_if_on(const std::string& name, int play_type) {
    return play_sound(name, play_type);
  }

  Blocks& blocks() { return blocks_; }
  Randbox& color_bag() { return color_bag_; }
  Randbox& shape_bag() { return shape_bag_; }

 private:
  Blocks blocks_;
  Randbox color_bag_;
  Randbox shape_bag_;
};

}  // namespace vertil
