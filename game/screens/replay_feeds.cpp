/*
 * Two pad feeds share one run-length form: the recorder keeps the low 16 pad bits of each frame it
 * passes on, growing the last PadRun or opening a new one, and the player walks a replay's runs
 * with a run index and a count into that run, while a watcher's live pad can stop it or speed its
 * frames.
 */
#include "game/screens/replay_feeds.h"

#include "platform/kit.h"

namespace vertil {

namespace {
// A run's frame count is 16 bits, so five frames held for 70000 frames are kept as runs of 65535
// and 4465.
constexpr std::uint32_t longest_run = 0xFFFF;
constexpr int pad_mask = 0xFFFF;
constexpr int fast_factor = 4;
}  // namespace

int ReplayRecorder::next_frame_bits(int live_bits) {
  const int bits = live_bits & pad_mask;
  if (overflowed_ || frames_ >= max_replay_frames) {
    overflowed_ = true;
    return bits;
  }
  ++frames_;
  if (!runs_.empty() && runs_.back().bits == bits && runs_.back().frames < longest_run) {
    ++runs_.back().frames;
  } else {
    runs_.push_back({static_cast<std::uint16_t>(bits), 1});
  }
  return bits;
}

ReplayPlayer::ReplayPlayer(const Replay& replay, Audience audience)
    : replay_(replay), audience_(audience) {}

int ReplayPlayer::next_frame_bits(int live_bits) {
  if (audience_ == Audience::watcher) {
    // A key already down when the replay starts does not count as pressed.
    const int previous = previous_live_ < 0 ? live_bits : previous_live_;
    const int pressed = live_bits & ~previous;
    previous_live_ = live_bits;
    fast_ = (live_bits & pad::right) != 0;
    if ((pressed & (pad::button9 | pad::button2)) != 0) {
      left_ = true;
      stopped_ = true;
    }
  }
  if (run_ >= replay_.runs.size()) {
    ran_out_ = true;
    stopped_ = true;
    return 0;
  }
  const int bits = replay_.runs[run_].bits;
  ++played_;
  if (++into_run_ >= replay_.runs[run_].frames) {
    ++run_;
    into_run_ = 0;
  }
  // Checked after advancing, so a cut-off replay stops on the very frame that used up its last
  // run, not one frame later.
  if (run_ >= replay_.runs.size() && replay_.result.ending == GameEnding::cut_off) {
    stopped_ = true;
  }
  return bits;
}

int ReplayPlayer::frame_ms(int usual_ms) const {
  return fast_ ? usual_ms / fast_factor : usual_ms;
}

}  // namespace vertil
