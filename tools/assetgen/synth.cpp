/*
 * Signal building blocks for rendering: oscillators with band-limited edges, envelopes, a
 * state-variable filter, a comb-and-allpass reverb, a ping-pong delay, drum voices and loudness
 * tools. Mono voices reach Stereo buffers through add, which pans them and drops out-of-range
 * samples. The looped reverb and delay make a first pass over the buffer so that their tails wrap
 * from the end to the start.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void Stereo::add(const Mono& m, long at, float gain, float pan) {
  // Equal-power pan: pan -1 sends all of gain left, pan 0 gives each side gain times 0.707, and
  // pan +1 sends all of it right.
  float gl = gain * std::sqrt(0.5f * (1 - pan)), gr = gain * std::sqrt(0.5f * (1 + pan));
  for (size_t i = 0; i < m.size(); ++i) {
    long j = at + static_cast<long>(i);
    // Samples before the buffer or past its end are dropped, so a note may start before 0 or run
    // off the end.
    if (j < 0 || j >= static_cast<long>(l.size())) continue;
    l[j] += m[i] * gl;
    r[j] += m[i] * gr;
  }
}

void Stereo::add(const Stereo& s, float gain) {
  for (size_t i = 0; i < std::min(size(), s.size()); ++i) {
    l[i] += s.l[i] * gain;
    r[i] += s.r[i] * gain;
  }
}

float midi_to_hz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}
float db_to_gain(float db) {
  return std::pow(10.0f, db / 20.0f);
}

namespace {
// Polynomial band-limited step: removes most aliasing from the saw and square.
float poly_blep(float t, float dt) {
  // t is the phase in [0, 1) and dt the step per sample. The correction is nonzero only within one
  // step of the wrap: it goes from -1 to 0 just after the wrap and from 0 to 1 just before it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

float Osc::next(float hz) {
  float dt = hz / kRate;
  float out = 0;
  switch (wave_) {
    case Wave::sine:
      out = std::sin(kTwoPi * phase_);
      break;
    case Wave::saw:
      out = 2 * phase_ - 1 - poly_blep(phase_, dt);
      break;
    case Wave::square:
    case Wave::triangle: {
      float sq = phase_ < 0.5f ? 1.0f : -1.0f;
      sq += poly_blep(phase_, dt);
      // The square rises at phase 0 and falls at 0.5, so a second correction is taken at the phase
      // shifted by half a cycle.
      float t2 = phase_ + 0.5f;
      t2 -= std::floor(t2);
      sq -= poly_blep(t2, dt);
      if (wave_ == Wave::square) {
        out = sq;
      } else {
        // Leaky integration of the square gives a clean triangle.
        tri_state_ = dt * 4 * sq + (1 - dt * 0.05f) * tri_state_;
        out = tri_state_;
      }
      break;
    }
  }
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return out;
}

float Adsr::at(float t, float gate) const {
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1 - (1 - sustain) * (u / decay);
    return sustain;
  };
  if (t < 0) return 0;
  // After the gate closes, the level held at the gate falls with the square of the remaining
  // release. For example, attack 0.01, decay 0.1, sustain 0.5 and gate 0.05 hold 0.8, which drops
  // to 0.2 halfway through the release.
  if (t < gate) return held(t);
  float u = t - gate;
  if (u >= release) return 0;
  float start = held(gate);
  float k = 1 - u / release;
  return start * k * k;
}

void Svf::set(float cutoff_hz, float resonance) {
  // Cutoff is kept between 10 Hz and 0.45 of the rate, below Nyquist, where tan would blow up.
  cutoff_hz = std::clamp(cutoff_hz, 10.0f, kRate * 0.45f);
  g_ = std::tan(3.14159265f * cutoff_hz / kRate);
  // Resonance 0 gives k 2, the fully damped case; capping resonance at 0.98 keeps k at least 0.04,
  // so damping never reaches zero.
  k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
}

void Svf::step(float x) {
  // One sample of a trapezoidal state-variable filter: ic1_ and ic2_ are the integrator states,
  // and the low, band and high outputs all come from this step.
  float a1 = 1 / (1 + g_ * (g_ + k_));
  float a2 = g_ * a1, a3 = g_ * a2;
  float v3 = x - ic2_;
  float v1 = a1 * ic1_ + a2 * v3;
  float v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  lp_ = v2;
  bp_ = v1;
  hp_ = x - k_ * v1 - v2;
}

Reverb::Reverb(float room, float damp) : feedback_(0.7f + 0.28f * room), damp_(damp) {
  const int comb_tunings[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int ap_tunings[4] = {556, 441, 341, 225};
  const int spread = 23;
  for (int t : comb_tunings) {
    cl_.push_back({std::vector<float>(t, 0.0f), 0, 0});
    cr_.push_back({std::vector<float>(t + spread, 0.0f), 0, 0});
  }
  for (int t : ap_tunings) {
    al_.push_back({std::vector<float>(t, 0.0f), 0});
    ar_.push_back({std::vector<float>(t + spread, 0.0f), 0});
  }
}

float Reverb::tick(float in, std::vector<Comb>& combs, std::vector<AllPass>& aps) {
  float out = 0;
  for (Comb& c : combs) {
    float y = c.buf[c.pos];
    // store is a one-pole lowpass inside each comb's feedback, so a higher damp darkens the tail
    // faster.
    c.store = y * (1 - damp_) + c.store * damp_;
    c.buf[c.pos] = in + c.store * feedback_;
    if (++c.pos == c.buf.size()) c.pos = 0;
    out += y;
  }
  for (AllPass& a : aps) {
    float b = a.buf[a.pos];
    a.buf[a.pos] = out + b * 0.5f;
    if (++a.pos == a.buf.size()) a.pos = 0;
    out = b - out;
  }
  return out;
}

void Reverb::process(Stereo& s, float wet) {
  for (size_t i = 0; i < s.size(); ++i) {
    float in = (s.l[i] + s.r[i]) * 0.015f;
    float wl = tick(in, cl_, al_), wr = tick(in, cr_, ar_);
    s.l[i] += wl * wet;
    s.r[i] += wr * wet;
  }
}

void Reverb::process_looped(Stereo& s, float wet) {
  // A first pass over the loop fills the delay lines and discards its output. The real pass then
  // starts with the tail the loop's end would leave, so the reverb wraps without a gap.
  for (size_t i = 0; i < s.size(); ++i) {
    float in = (s.l[i] + s.r[i]) * 0.015f;
    tick(in, cl_, al_);
    tick(in, cr_, ar_);
  }
  process(s, wet);
}

void ping_pong_looped(Stereo& s, float delay_seconds, float feedback, float wet, float tone_hz) {
  size_t n = s.size();
  size_t d = static_cast<size_t>(delay_seconds * kRate);
  if (d == 0 || d >= n) return;
  Stereo echo(n);
  Svf tone_l, tone_r;
  tone_l.set(tone_hz, 0);
  tone_r.set(tone_hz, 0);
  // Two laps around the loop so the echoes wrap from the end to the start.
  for (int lap = 0; lap < 2; ++lap)
    for (size_t i = 0; i < n; ++i) {
      // Reads d samples back, wrapping around: with n 1000 and d 250, sample 100 reads sample 850.
      size_t j = (i + n - d) % n;
      float in = (s.l[j] + s.r[j]) * 0.5f;
      // Left takes the input plus right's delayed echo and right takes left's, so each repeat
      // swaps sides and is darkened again by the lowpass.
      float l = tone_l.lowpass(in + echo.r[j] * feedback);
      float r = tone_r.lowpass(echo.l[j] * feedback);
      echo.l[i] = l;
      echo.r[i] = r;
    }
  s.add(echo, wet);
}

Mono kick(float pitch_hz, float decay, float click) {
  size_t n = static_cast<size_t>((decay + 0.05f) * kRate);
  Mono m(n);
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    // Pitch starts at four times pitch_hz and falls towards it; accumulating the phase keeps the
    // sweep free of jumps.
    float f = pitch_hz * (1 + 3.0f * std::exp(-t * 38));
    phase += f / kRate;
    float env = std::exp(-t / decay * 2.5f) * std::min(1.0f, t * 2000);
    float body = std::sin(kTwoPi * phase) * env;
    float c = click * std::exp(-t * 400) * std::sin(kTwoPi * 1800 * t);
    m[i] = std::tanh((body + c) * 1.4f) * 0.9f;
  }
  return m;
}

Mono snare(float tone_hz, float decay, std::uint64_t seed) {
  size_t n = static_cast<size_t>((decay + 0.05f) * kRate);
  Mono m(n);
  Noise noise(seed);
  Svf bp, hp;
  bp.set(3200, 0.3f);
  hp.set(900, 0);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float tone = std::sin(kTwoPi * tone_hz * t) * std::exp(-t * 28) * 0.6f +
                 std::sin(kTwoPi * tone_hz * 1.6f * t) * std::exp(-t * 40) * 0.3f;
    float nz = noise.next();
    float snap = (bp.bandpass(nz) * 1.3f + hp.highpass(nz) * 0.5f) * std::exp(-t / decay * 3);
    m[i] = (tone + snap) * std::min(1.0f, t * 3000) * 0.8f;
  }
  return m;
}

Mono hat(float decay, std::uint64_t seed, float brightness) {
  size_t n = static_cast<size_t>((decay + 0.02f) * kRate);
  Mono m(n);
  Noise noise(seed);
  Svf hp, bp;
  hp.set(7000 * brightness, 0.1f);
  bp.set(10000 * brightness, 0.4f);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    // Metallic: noise plus a cluster of square partials.
    float metal = 0;
    const float ratios[4] = {1.0f, 1.342f, 1.2312f, 1.6532f};
    for (float r : ratios) metal += std::sin(kTwoPi * 4100 * r * t) > 0 ? 0.12f : -0.12f;
    float x = noise.next() * 0.8f + metal;
    float y = bp.bandpass(hp.highpass(x));
    m[i] = y * std::exp(-t / decay * 3) * std::min(1.0f, t * 4000) * 1.2f;
  }
  return m;
}

Mono clap(float decay, std::uint64_t seed) {
  size_t n = static_cast<size_t>((decay + 0.06f) * kRate);
  Mono m(n);
  Noise noise(seed);
  Svf bp;
  bp.set(1400, 0.45f);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    // Three quick bursts, then the tail.
    float env = 0;
    for (int k = 0; k < 3; ++k) {
      float u = t - k * 0.011f;
      // Bursts start 11 ms apart; taking the maximum rather than the sum keeps overlapping bursts
      // from stacking.
      if (u >= 0) env = std::max(env, std::exp(-u * 180));
    }
    float u = t - 0.022f;
    if (u >= 0) env = std::max(env, std::exp(-u / decay * 3));
    m[i] = bp.bandpass(noise.next()) * env * 1.8f;
  }
  return m;
}

Mono crash(float decay, std::uint64_t seed) {
  size_t n = static_cast<size_t>((decay + 0.05f) * kRate);
  Mono m(n);
  Noise noise(seed);
  Svf hp, lp;
  hp.set(3500, 0.1f);
  lp.set(12000, 0);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = lp.lowpass(hp.highpass(noise.next()));
    m[i] = x * std::exp(-t / decay * 3.5f) * std::min(1.0f, t * 1500) * 0.9f;
  }
  return m;
}

float tanh_drive(float x, float drive) {
  // Dividing by tanh(drive) maps 1 to 1 for any drive; drive must not be zero.
  return std::tanh(x * drive) / std::tanh(drive);
}

namespace {
float rms_of(const float* a, const float* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += a[i] * a[i];
    if (b) sum += b[i] * b[i];
  }
  return static_cast<float>(std::sqrt(sum / (n * (b ? 2 : 1)) + 1e-20));
}
// Smooth limiter curve: linear below the knee, bends towards `ceiling`.
float limit(float x, float ceiling) {
  // Below 0.7 of the ceiling the signal passes unchanged; above it, tanh approaches the ceiling
  // without reaching it. With ceiling 1, an input of 1 gives about 0.93.
  float knee = ceiling * 0.7f;
  float a = std::fabs(x);
  if (a <= knee) return x;
  float over = (a - knee) / (ceiling - knee);
  float y = knee + (ceiling - knee) * std::tanh(over);
  return x < 0 ? -y : y;
}
}  // namespace

void normalise(Stereo& s, float rms_db, float peak_db) {
  if (s.size() == 0) return;
  float g = db_to_gain(rms_db) / rms_of(s.l.data(), s.r.data(), s.size());
  float ceiling = db_to_gain(peak_db);
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] = limit(s.l[i] * g, ceiling);
    s.r[i] = limit(s.r[i] * g, ceiling);
  }
}

void normalise(Mono& m, float rms_db, float peak_db) {
  if (m.empty()) return;
  // Loudness of a short effect: measured over its loud part only, so a long
  // quiet tail does not make the attack louder.
  float peak = 0;
  for (float v : m) peak = std::max(peak, std::fabs(v));
  size_t first = 0, last = m.size();
  while (first < m.size() && std::fabs(m[first]) < peak * 0.05f) ++first;
  while (last > first && std::fabs(m[last - 1]) < peak * 0.05f) --last;
  float g =
      db_to_gain(rms_db) / rms_of(m.data() + first, nullptr, std::max<size_t>(1, last - first));
  float ceiling = db_to_gain(peak_db);
  for (float& v : m) v = limit(v * g, ceiling);
}

void fade_edges(Mono& m, float in_seconds, float out_seconds) {
  size_t fi = static_cast<size_t>(in_seconds * kRate),
         fo = static_cast<size_t>(out_seconds * kRate);
  // Linear ramps make the first and last samples zero. A zero-length fade skips its loop, and on a
  // short buffer the two ramps overlap and multiply.
  for (size_t i = 0; i < fi && i < m.size(); ++i) m[i] *= static_cast<float>(i) / fi;
  for (size_t i = 0; i < fo && i < m.size(); ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / fo;
}

void fade_edges(Stereo& s, float in_seconds, float out_seconds) {
  fade_edges(s.l, in_seconds, out_seconds);
  fade_edges(s.r, in_seconds, out_seconds);
}

}  // namespace assetgen
