// A small synthesiser: oscillators, envelopes, filters, noise, effects and
// the drum voices shared by the sound effects and the music.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rng.h"

namespace assetgen {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.283185307f;

using Mono = std::vector<float>;

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
  size_t size() const { return l.size(); }
  // Adds a mono signal at sample offset `at` with a pan in [-1, 1].
  void add(const Mono& m, long at, float gain, float pan);
  void add(const Stereo& s, float gain);
};

float midi_to_hz(float note);
float db_to_gain(float db);

// Band-limited oscillators driven by a phase in cycles [0, 1).
class Osc {
 public:
  enum class Wave { sine, triangle, saw, square };
  explicit Osc(Wave w, float phase = 0) : wave_(w), phase_(phase) {}
  float next(float hz);

 private:
  Wave wave_;
  float phase_;
  float tri_state_ = 0;
};

// Attack, decay, sustain, release; times in seconds. `gate` is how long the
// note is held.
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
  float at(float t, float gate) const;
  float length(float gate) const { return gate + release; }
};

// Zavalishin's state-variable filter: low, band and high pass at once.
class Svf {
 public:
  void set(float cutoff_hz, float resonance);  // resonance 0 (none) .. ~0.95
  float lowpass(float x) {
    step(x);
    return lp_;
  }
  float bandpass(float x) {
    step(x);
    return bp_;
  }
  float highpass(float x) {
    step(x);
    return hp_;
  }

 private:
  void step(float x);
  float g_ = 0.1f, k_ = 1.4f, ic1_ = 0, ic2_ = 0, lp_ = 0, bp_ = 0, hp_ = 0;
};

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : rng_(seed) {}
  float next() { return rng_.uniform() * 2 - 1; }

 private:
  Rng rng_;
};

// A Freeverb-style stereo reverb.
class Reverb {
 public:
  Reverb(float room, float damp);
  void process(Stereo& s, float wet);
  // Runs the loop once to fill the tails, then again for the output, so the
  // end of the loop reverberates into its beginning.
  void process_looped(Stereo& s, float wet);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  float tick(float in, std::vector<Comb>& combs, std::vector<AllPass>& aps);
  std::vector<Comb> cl_, cr_;
  std::vector<AllPass> al_, ar_;
  float feedback_, damp_;
};

// Tempo-synced ping-pong echo, looped like the reverb.
void ping_pong_looped(Stereo& s, float delay_seconds, float feedback, float wet, float tone_hz);

// Drum voices, rendered as mono one-shots.
Mono kick(float pitch_hz, float decay, float click);
Mono snare(float tone_hz, float decay, std::uint64_t seed);
Mono hat(float decay, std::uint64_t seed, float brightness = 1.0f);
Mono clap(float decay, std::uint64_t seed);
Mono crash(float decay, std::uint64_t seed);

// Saturation normalised so that small signals keep their level.
float tanh_drive(float x, float drive);

// Loudness: scales to `rms_db`, then limits smoothly so no sample exceeds
// `peak_db`.
void normalise(Stereo& s, float rms_db, float peak_db);
void normalise(Mono& m, float rms_db, float peak_db);
void fade_edges(Mono& m, float in_seconds, float out_seconds);
void fade_edges(Stereo& s, float in_seconds, float out_seconds);

}  // namespace assetgen
