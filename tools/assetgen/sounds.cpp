// The eight sound effects. Each is short, starts and ends at silence, and is
// brought to the same loudness with headroom left.
#include <cmath>

#include "audio_io.h"
#include "outputs.h"
#include "synth.h"

namespace assetgen {
namespace {

constexpr float kEffectRms = -17.0f;
constexpr float kEffectPeak = -1.0f;

Mono blank(float seconds) {
  return Mono(static_cast<size_t>(seconds * kRate), 0.0f);
}

// A plucked, bell-ish tone: two sine partials with their own decays.
void add_bell(Mono& m, float at, float hz, float decay, float gain) {
  size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < m.size(); ++i) {
    float t = static_cast<float>(i - start) / kRate;
    float env = std::exp(-t / decay) * std::min(1.0f, t * 800);
    float mod = std::sin(kTwoPi * hz * 2.0f * t) * 1.2f * std::exp(-t * 14);
    m[i] += gain * env *
            (std::sin(kTwoPi * hz * t + mod) +
             0.25f * std::sin(kTwoPi * hz * 3 * t) * std::exp(-t * 20));
  }
}

// Rotation click: a short woody tick.
Mono make_kon() {
  Mono m = blank(0.09f);
  Noise noise(1);
  Svf bp;
  bp.set(2400, 0.7f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float body = std::sin(kTwoPi * 1150 * t) * std::exp(-t * 70);
    float tick = bp.bandpass(noise.next()) * std::exp(-t * 260);
    m[i] = (body * 0.8f + tick * 1.2f) * std::min(1.0f, t * 3000);
  }
  return m;
}

// Lock and menu move: a tick followed by a round "pon".
Mono make_kpon() {
  Mono m = blank(0.22f);
  Noise noise(2);
  Svf bp;
  bp.set(3000, 0.6f);
  float phase = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float tick = bp.bandpass(noise.next()) * std::exp(-t * 300);
    float u = t - 0.012f;
    float pon = 0;
    if (u > 0) {
      float f = 660 * (1 + 0.25f * std::exp(-u * 60));
      phase += f / kRate;
      pon = (std::sin(kTwoPi * phase) + 0.2f * std::sin(2 * kTwoPi * phase)) * std::exp(-u * 16) *
            std::min(1.0f, u * 600);
    }
    m[i] = tick + pon * 0.8f;
  }
  return m;
}

// Level up: a rising major arpeggio of bells.
Mono make_levelup() {
  Mono m = blank(1.1f);
  const float notes[5] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k)
    add_bell(m, k * 0.075f, midi_to_hz(notes[k]), 0.28f + k * 0.05f, 0.5f);
  // A soft shimmer under the last note.
  Noise noise(3);
  Svf hp;
  hp.set(6000, 0.2f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = t < 0.3f ? 0 : std::exp(-(t - 0.3f) * 5) * std::min(1.0f, (t - 0.3f) * 20);
    m[i] += hp.highpass(noise.next()) * env * 0.06f;
  }
  return m;
}

// Countdown: a clean two-partial beep.
Mono make_ready() {
  Mono m = blank(0.3f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t * 200) * (t < 0.16f ? 1.0f : std::exp(-(t - 0.16f) * 40));
    float hz = 880;
    m[i] = env * (std::sin(kTwoPi * hz * t) * 0.8f + std::sin(kTwoPi * hz * 2 * t) * 0.15f);
  }
  return m;
}

// Explosions: size 1 to 3 grows longer, deeper and brighter.
Mono make_explosion(int size) {
  float len = 0.45f + 0.35f * size;
  Mono m = blank(len);
  Noise noise(10 + size);
  Svf lp, lp2;
  float phase = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / len;
    // The noise darkens as the blast dies away.
    lp.set(5500 * std::exp(-u * 3.2f) + 180, 0.1f);
    lp2.set(900, 0);
    float n = noise.next();
    float rumble = lp.lowpass(n) * std::exp(-u * 4.5f);
    float low = lp2.lowpass(n) * std::exp(-u * 2.5f) * (0.4f + 0.25f * size);
    float f = (70 - 10 * size) * (1 + 2.5f * std::exp(-t * 25));
    phase += f / kRate;
    float thump =
        std::sin(kTwoPi * phase) * std::exp(-t * (14 - 2.5f * size)) * (0.7f + 0.15f * size);
    float attack = std::min(1.0f, t * 1500);
    m[i] = std::tanh((rumble * 1.3f + low + thump) * attack * 1.6f);
  }
  // Bigger blasts add falling sparkles.
  for (int k = 0; k < 2 * (size - 1); ++k)
    add_bell(m, 0.06f + k * 0.07f, midi_to_hz(96 - k * 3.0f), 0.12f, 0.12f);
  return m;
}

// Ignition: a bright metallic "ka-chi", two clicks close together.
Mono make_kati() {
  Mono m = blank(0.2f);
  Noise noise(5);
  Svf bp1, bp2;
  bp1.set(2600, 0.8f);
  bp2.set(4800, 0.85f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float n = noise.next();
    float a = bp1.bandpass(n) * std::exp(-t * 200);
    float u = t - 0.045f;
    float b = u > 0 ? bp2.bandpass(n) * std::exp(-u * 120) : 0.0f;
    float ring = u > 0 ? std::sin(kTwoPi * 3520 * u) * std::exp(-u * 30) * 0.35f : 0.0f;
    m[i] = (a * 1.4f + b * 1.6f + ring) * std::min(1.0f, t * 4000);
  }
  return m;
}

void finish(Mono& m) {
  normalise(m, kEffectRms, kEffectPeak);
  fade_edges(m, 0.0005f, 0.01f);
}

void add_effect(std::vector<Output>& out, const std::string& file, Mono (*make)()) {
  bool ogg = file.ends_with(".ogg");
  out.push_back({"sound/" + file, [make, ogg](const std::string& p) {
                   Mono m = make();
                   finish(m);
                   if (ogg)
                     write_ogg(p, m, 0.6f);
                   else
                     write_wav(p, m);
                 }});
}

}  // namespace

void add_sound_effects(std::vector<Output>& out) {
  add_effect(out, "ef_kon.ogg", make_kon);
  add_effect(out, "ef_kpon.ogg", make_kpon);
  add_effect(out, "levelup.ogg", make_levelup);
  add_effect(out, "ready.ogg", make_ready);
  add_effect(out, "exploser1.wav", [] { return make_explosion(1); });
  add_effect(out, "exploser2.wav", [] { return make_explosion(2); });
  add_effect(out, "exploser3.wav", [] { return make_explosion(3); });
  add_effect(out, "kati.wav", make_kati);
}

}  // namespace assetgen
