/*
 * Turns beat positions into sample offsets, collects notes into named busses and mixes them into
 * one loop. place writes each note into a bus that bus finds or creates. mixdown folds each bus's
 * tail onto the start, applies ducking and sums the master and the sends. It runs the delay before
 * the reverb, so the echoes are reverberated too.
 */
#include "song.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kTailSeconds = 6.0;
}

Song::Song(float bpm, int bars, float swing) : bpm_(bpm), bars_(bars), swing_(swing) {}

size_t Song::loop_samples() const {
  // Example: 120 bpm and 8 bars give 32 beats, which is 16 seconds, so the loop is 16 times kRate
  // samples.
  return static_cast<size_t>(std::llround(seconds(beats()) * kRate));
}

long Song::at(double beat) const {
  double sixteenth = beat * 4;
  double idx = std::floor(sixteenth + 1e-6);
  // Only odd sixteenths that the beat lands on exactly are pushed. With swing 0.5, beat 0.25
  // (sixteenth 1) moves to 0.375, while beats 0.5 and 0.3 stay put.
  if (static_cast<long>(idx) % 2 == 1 && std::fabs(sixteenth - idx) < 1e-6) beat += swing_ * 0.25;
  return std::lround(seconds(beat) * kRate);
}

Bus& Song::bus(const std::string& name) {
  for (auto& [n, b] : busses_)
    if (n == name) return b;
  busses_.emplace_back(name, Bus{Stereo(0), 1.0f, 0.0f, 0.0f, 0.0f});
  Bus& b = busses_.back().second;
  b.s = Stereo(loop_samples() + static_cast<size_t>(kTailSeconds * kRate));
  return b;
}

void Song::place(const std::string& bus_name, const Mono& note, double beat, float gain,
                 float pan) {
  bus(bus_name).s.add(note, at(beat), gain, pan);
}

Stereo Song::mixdown(float room, float damp, float reverb_wet, double delay_beats,
                     float delay_feedback) {
  size_t n = loop_samples();
  Stereo master(n), reverb_send(n), delay_send(n);
  double beat_samples = seconds(1) * kRate;
  for (auto& [name, b] : busses_) {
    // Wrap what rings past the end back to the start.
    for (size_t i = n; i < b.s.size(); ++i) {
      b.s.l[i - n] += b.s.l[i];
      b.s.r[i - n] += b.s.r[i];
    }
    b.s.l.resize(n);
    b.s.r.resize(n);
    if (b.duck > 0) {
      for (size_t i = 0; i < n; ++i) {
        double since = std::fmod(static_cast<double>(i), beat_samples) / kRate;
        // With duck 0.8 the gain starts each beat at 0.76, dips to about 0.22 after 1.75 ms and is
        // back near 0.71 by 90 ms.
        float g = 1 - b.duck * static_cast<float>(std::exp(-since / 0.09) *
                                                  std::min(1.0, since * 400 + 0.3));
        b.s.l[i] *= g;
        b.s.r[i] *= g;
      }
    }
    master.add(b.s, b.gain);
    reverb_send.add(b.s, b.gain * b.reverb);
    delay_send.add(b.s, b.gain * b.delay);
  }
  if (delay_beats > 0) {
    Stereo echo(n);
    echo.add(delay_send, 1.0f);
    ping_pong_looped(echo, static_cast<float>(seconds(delay_beats)), delay_feedback, 1.0f, 3500);
    // Keep only the echoes, not the dry send.
    for (size_t i = 0; i < n; ++i) {
      // The echo buffer holds the send plus its echoes, so subtracting the send leaves the echoes
      // alone; half of them also feed the reverb.
      master.l[i] += echo.l[i] - delay_send.l[i];
      master.r[i] += echo.r[i] - delay_send.r[i];
      reverb_send.l[i] += (echo.l[i] - delay_send.l[i]) * 0.5f;
      reverb_send.r[i] += (echo.r[i] - delay_send.r[i]) * 0.5f;
    }
  }
  Reverb rv(room, damp);
  Stereo wet(n);
  wet.add(reverb_send, 1.0f);
  rv.process_looped(wet, reverb_wet);
  for (size_t i = 0; i < n; ++i) {
    master.l[i] += wet.l[i] - reverb_send.l[i];
    master.r[i] += wet.r[i] - reverb_send.r[i];
  }
  return master;
}

}  // namespace assetgen
