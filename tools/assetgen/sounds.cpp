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

// Lock, confirm and the start of play: a soft tick, then two quick bell
// notes a fifth apart, rising. Short, because it plays at every lock.
Mono make_kpon() {
  Mono m = blank(0.26f);
  Noise noise(2);
  Svf bp;
  bp.set(3200, 0.6f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    m[i] += bp.bandpass(noise.next()) * std::exp(-t * 320) * 0.5f;
  }
  add_bell(m, 0.006f, midi_to_hz(81), 0.07f, 0.55f);  // A5
  add_bell(m, 0.052f, midi_to_hz(88), 0.09f, 0.6f);   // E6
  return m;
}

// Level up: a rising major arpeggio of bells that lands on a ringing chord
// over a low root, so a level-up is heard even while blocks explode.
Mono make_levelup() {
  Mono m = blank(1.2f);
  const float notes[5] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k)
    add_bell(m, k * 0.075f, midi_to_hz(notes[k]), 0.28f + k * 0.05f, 0.5f);
  const float chord[4] = {84, 88, 91, 96};
  for (float note : chord) add_bell(m, 0.38f, midi_to_hz(note), 0.45f, 0.22f);
  add_bell(m, 0.38f, midi_to_hz(60), 0.5f, 0.35f);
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

// Countdown: a round marimba-like knock with a soft octave above, lower
// than the start sound so that "go" stands out after the counts.
Mono make_ready() {
  Mono m = blank(0.34f);
  const float hz = midi_to_hz(76);  // E5
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float attack = std::min(1.0f, t * 400);
    float body = std::sin(kTwoPi * hz * t) * std::exp(-t * 11);
    float bar = std::sin(kTwoPi * hz * 4 * t) * std::exp(-t * 45) * 0.35f;  // wooden overtone
    float octave = std::sin(kTwoPi * hz * 2 * t) * std::exp(-t * 16) * 0.3f;
    m[i] = attack * (body + bar + octave);
  }
  return m;
}

// Explosions, told apart by pitch and by character, not only by length:
// rank 1 a short, high snap; rank 2 a deeper boom with a ringing bell; rank
// 3 the deepest boom with a rumble, a crackle and a bright major chord.
struct BlastVoice {
  float seconds;   // length
  float thump_hz;  // pitch the thump settles to
  float noise_hz;  // brightness of the burst of noise
  float noise_gain;
  float rumble;  // low rumble under it
};

BlastVoice blast_voice(int rank) {
  if (rank == 1) return {0.42f, 150, 6500, 1.0f, 0.0f};
  if (rank == 2) return {0.85f, 82, 3200, 0.8f, 0.35f};
  return {1.35f, 46, 1800, 0.7f, 0.8f};
}

Mono make_explosion(int rank) {
  const BlastVoice v = blast_voice(rank);
  Mono m = blank(v.seconds);
  Noise noise(10 + rank);
  Svf bright, low;
  low.set(220, 0.2f);
  float phase = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / v.seconds;
    float n = noise.next();
    bright.set(v.noise_hz * std::exp(-u * 2.5f) + 200, 0.15f);
    float burst = bright.lowpass(n) * std::exp(-u * 7.0f) * v.noise_gain;
    float rumble = low.lowpass(n) * std::exp(-u * 2.2f) * v.rumble * 2.5f;
    float f = v.thump_hz * (1 + 1.8f * std::exp(-t * 30));
    phase += f / kRate;
    float thump = std::sin(kTwoPi * phase) * std::exp(-u * 5.0f);
    float attack = std::min(1.0f, t * 1500);
    m[i] = std::tanh((burst * 1.4f + rumble + thump) * attack * 1.5f);
  }
  if (rank == 2) {
    add_bell(m, 0.02f, midi_to_hz(69), 0.35f, 0.35f);  // A4 ring
  }
  if (rank == 3) {
    // A crackle of tiny clicks over the tail, then a bright C major chord.
    Rng rng(77);
    for (int k = 0; k < 40; ++k) {
      size_t at = static_cast<size_t>(rng.range(0.15f, 1.0f) * kRate);
      float g = rng.range(0.15f, 0.35f) * (rng.below(2) ? 1 : -1);
      for (size_t j = 0; j < 90 && at + j < m.size(); ++j)
        m[at + j] += g * std::exp(-static_cast<float>(j) / 12.0f);
    }
    const float chord[4] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) add_bell(m, 0.05f + k * 0.04f, midi_to_hz(chord[k]), 0.45f, 0.18f);
  }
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
