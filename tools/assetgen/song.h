// Arranging notes in time: a song is a fixed number of bars at a tempo, with
// mixing busses. Everything rendered past the loop's end is folded back onto
// its start, and the effects run around the loop, so the last bar flows into
// the first without a seam.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace assetgen {

struct Bus {
  Stereo s;
  float gain = 1.0f;
  float reverb = 0.0f;  // send levels
  float delay = 0.0f;
  float duck = 0.0f;  // sidechain depth on every beat (0 = none)
};

class Song {
 public:
  Song(float bpm, int bars, float swing = 0.0f);

  float bpm() const { return bpm_; }
  int bars() const { return bars_; }
  double beats() const { return bars_ * 4.0; }
  size_t loop_samples() const;
  // Sample position of a beat, with swing pushing the off sixteenths late.
  long at(double beat) const;
  double seconds(double beats) const { return beats * 60.0 / bpm_; }

  Bus& bus(const std::string& name);
  void place(const std::string& bus_name, const Mono& note, double beat, float gain, float pan = 0);

  // Folds the tails, applies sidechain, echo and reverb, and sums the busses.
  Stereo mixdown(float room, float damp, float reverb_wet, double delay_beats,
                 float delay_feedback);

 private:
  float bpm_;
  int bars_;
  float swing_;
  std::vector<std::pair<std::string, Bus>> busses_;
};

}  // namespace assetgen
