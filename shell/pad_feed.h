// Where a scene's pad bits come from when not straight from the kit: a
// recorder that passes the live bits on and keeps them, or a player that
// hands back bits kept earlier. A scene started with a feed reads every
// frame's bits through it, and so do the scenes it starts in turn, so one
// feed sees every frame of a game, its pause menu and end screens included,
// in the order they are shown.
#pragma once

namespace vertil {

class PadFeed {
 public:
  virtual ~PadFeed() = default;

  // The pad bits of the frame being sampled, given the kit's live ones.
  // Called exactly once per frame of every scene reading through the feed
  // (a scene's first frame uses them as its previous bits too, so nothing is
  // newly pressed in it, as with the kit).
  virtual int next_frame_bits(int live_bits) = 0;
  // True once the feed wants its scenes to stop: each of them leaves its
  // frame loop before its next frame, as if the window had closed.
  virtual bool is_stopped() const { return false; }
  // How long a frame of its scenes lasts, given the usual length.
  virtual int frame_ms(int usual_ms) const { return usual_ms; }
};

}  // namespace vertil
