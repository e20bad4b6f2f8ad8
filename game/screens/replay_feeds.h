// The two pad feeds of a replay: the recorder, through which a played game
// reads the live pad while every frame's bits are kept as runs, and the
// player, which hands a recorded game its bits back frame by frame.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/replay.h"
#include "shell/pad_feed.h"

namespace vertil {

class ReplayRecorder final : public PadFeed {
 public:
  // Keeps the live bits (the low 16, which is all the pad has; the game is
  // handed exactly what is kept) and hands them on.
  int next_frame_bits(int live_bits) override;

  std::uint32_t frames() const { return frames_; }
  const std::vector<PadRun>& runs() const { return runs_; }
  // True once the game outgrew max_replay_frames: the runs then stop
  // growing and the game cannot be replayed.
  bool overflowed() const { return overflowed_; }

 private:
  std::vector<PadRun> runs_;
  std::uint32_t frames_ = 0;
  bool overflowed_ = false;
};

class ReplayPlayer final : public PadFeed {
 public:
  // How the player treats the live pad.
  enum class Audience {
    machine,  // verifying or dumping: the live pad is ignored
    watcher,  // a player watching: button 9 or 2 leaves, right held plays fast
  };

  // `replay` must outlive the player.
  ReplayPlayer(const Replay& replay, Audience audience);

  // The recorded bits of the next frame. Past the last one it hands out 0
  // and stops (ran_out). A replay whose game was cut off stops right after
  // its last frame, as the recording did.
  int next_frame_bits(int live_bits) override;
  bool is_stopped() const override { return stopped_; }
  // A quarter of the usual while a watcher holds right.
  int frame_ms(int usual_ms) const override;

  std::uint32_t frames_played() const { return played_; }
  // The game wanted more frames than were recorded.
  bool ran_out() const { return ran_out_; }
  // The watcher pressed button 9 or button 2.
  bool left() const { return left_; }

 private:
  const Replay& replay_;
  Audience audience_;
  std::size_t run_ = 0;
  std::uint32_t into_run_ = 0;
  std::uint32_t played_ = 0;
  int previous_live_ = -1;
  bool fast_ = false;
  bool stopped_ = false;
  bool ran_out_ = false;
  bool left_ = false;
};

}  // namespace vertil
