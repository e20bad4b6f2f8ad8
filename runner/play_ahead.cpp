#include "runner/play_ahead.h"

namespace vertil {

PlayAhead::PlayAhead() {
  kit_.set_recording(false);
  ready_ = hub_.start_up() == 0;
}

PlayAhead::~PlayAhead() {
  if (ready_) hub_.shut_down();
}

std::unique_ptr<Loop> PlayAhead::copy(const Loop& scene, GameHub& game_hub) {
  hub_.shape_bag() = game_hub.shape_bag();
  hub_.color_bag() = game_hub.color_bag();
  return std::make_unique<Loop>(scene, &hub_);
}

void PlayAhead::advance(Loop& copy, int bits) {
  // The second half of the frame loop, then the first half of the next
  // one; drawing changes nothing the rules read, so it is left out.
  copy.step();
  Pad& pad = copy.pad();
  pad.set_previous(pad.current());
  copy.add_age(1);
  copy.flush();
  pad.set_current(bits);
}

}  // namespace vertil
