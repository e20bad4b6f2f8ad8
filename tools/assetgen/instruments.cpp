/*
 * Renders single notes as mono sample buffers, one function per instrument. Each function sizes
 * its buffer with make, using the envelope's total length for the given gate (glass_ping uses its
 * decay instead). It then computes every sample from oscillators or its own sine phases, passes
 * the result through Svf low-pass filters, and multiplies by the envelope at that time. Filters
 * whose cutoff follows a decaying curve are retuned only every 16 samples. power_chord draws its
 * detune from an Rng seeded by its argument.
 */
#include "instruments.h"

#include <cmath>

namespace assetgen {
namespace {
Mono make(float seconds) {
  // The +1 keeps a zero-length request from yielding an empty buffer.
  return Mono(static_cast<size_t>(seconds * kRate) + 1, 0.0f);
}
}  // namespace

Mono electric_piano(float hz, float gate, float velocity) {
  Adsr env{0.003f, 1.2f, 0.35f, 0.35f};
  Mono m = make(env.length(gate));
  // The carrier and modulator phases are kept in cycles and wrapped to [0,1) after each sample, so
  // float precision does not drift on long notes.
  float pc = 0, pm = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Modulation depth starts at 0.6 + 1.6 * velocity (2.2 at velocity 1) and falls by exp(-6t),
    // to about a quarter after 0.23 s. This gives a bright attack that mellows as the note holds.
    float index = (0.6f + 1.6f * velocity) * std::exp(-t * 6);
    pm += hz / kRate;
    pc += hz / kRate;
    float mod = std::sin(kTwoPi * pm) * index;
    // A quiet component at seven times the carrier phase, fading by exp(-30t) within a few tens of
    // milliseconds. It scales with velocity, so soft notes have almost none.
    float tine = std::sin(kTwoPi * pc * 7.0f) * 0.06f * std::exp(-t * 30) * velocity;
    m[i] = (std::sin(kTwoPi * pc + mod) + tine) * env.at(t, gate) * (0.5f + 0.5f * velocity);
    pc -= std::floor(pc);
    pm -= std::floor(pm);
  }
  return m;
}

Mono saw_pad(float hz, float gate, int voices, float detune_cents, float cutoff_hz, float attack) {
  // The first field takes the attack argument. The last field never drops below 0.3 s.
  Adsr env{attack, 0.5f, 0.85f, std::max(0.3f, attack)};
  Mono m = make(env.length(gate));
  std::vector<Osc> osc;
  std::vector<float> ratio;
  for (int v = 0; v < voices; ++v) {
    // Spreads the voices evenly from -1 to +1, so with 3 voices and 12 cents the ratios are
    // 2^(-12/1200), 1 and 2^(12/1200). A single voice gets 0 rather than dividing by voices - 1 =
    // 0.
    float spread = voices > 1 ? (2.0f * v / (voices - 1) - 1) : 0.0f;
    // Each saw starts at a different phase so the voices do not begin in step.
    osc.emplace_back(Osc::Wave::saw, 0.137f * v);
    ratio.push_back(std::pow(2.0f, spread * detune_cents / 1200.0f));
  }
  Svf lp;
  lp.set(cutoff_hz, 0.1f);
  // Scaling by 1/sqrt(voices) keeps the summed level roughly constant as the voice count changes.
  float norm = 1.0f / std::sqrt(static_cast<float>(voices));
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = 0;
    for (int v = 0; v < voices; ++v) x += osc[v].next(hz * ratio[v]);
    m[i] = lp.lowpass(x * norm) * env.at(t, gate);
  }
  return m;
}

Mono synth_bass(float hz, float gate, Osc::Wave wave, float cutoff_hz, float env_amount,
                float resonance) {
  Adsr env{0.004f, 0.2f, 0.8f, 0.06f};
  Mono m = make(env.length(gate));
  Osc osc(wave), sub(Osc::Wave::sine);
  Svf lp;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The cutoff starts at (1 + env_amount) times cutoff_hz and decays toward cutoff_hz. With 380
    // Hz and env_amount 2, it opens at 1140 Hz.
    if (i % 16 == 0) lp.set(cutoff_hz * (1 + env_amount * std::exp(-t * 14)), resonance);
    float x = osc.next(hz) * 0.7f + sub.next(hz) * 0.5f;
    m[i] = lp.lowpass(x) * env.at(t, gate);
  }
  return m;
}

Mono round_bass(float hz, float gate) {
  Adsr env{0.006f, 0.3f, 0.75f, 0.08f};
  Mono m = make(env.length(gate));
  Osc sine(Osc::Wave::sine), tri(Osc::Wave::triangle);
  Svf lp;
  lp.set(900, 0.1f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The triangle an octave up is boosted 1.6 times at onset, decaying by exp(-20t), for a short
    // pluck.
    float pluck = 1 + 0.6f * std::exp(-t * 20);
    float x = sine.next(hz) * 0.8f + tri.next(hz * 2) * 0.25f * pluck;
    // tanh after a 1.3 gain softly saturates the peaks.
    m[i] = std::tanh(lp.lowpass(x) * 1.3f) * env.at(t, gate);
  }
  return m;
}

Mono pluck(float hz, float gate, float cutoff_hz, float brightness) {
  Adsr env{0.002f, 0.25f, 0.2f, 0.12f};
  Mono m = make(env.length(gate));
  // The second saw runs 0.6% sharp with a different start phase. The square sounds an octave
  // below.
  Osc a(Osc::Wave::saw), b(Osc::Wave::saw, 0.3f), sq(Osc::Wave::square);
  Svf lp;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // With brightness 0.8 the filter opens at 5.8 times cutoff_hz (700 Hz becomes 4060 Hz), then
    // closes by exp(-22t).
    if (i % 16 == 0) lp.set(cutoff_hz * (1 + 6 * brightness * std::exp(-t * 22)), 0.35f);
    float x = a.next(hz) * 0.5f + b.next(hz * 1.006f) * 0.5f + sq.next(hz * 0.5f) * 0.25f;
    m[i] = lp.lowpass(x) * env.at(t, gate);
  }
  return m;
}

Mono soft_lead(float hz, float gate, Osc::Wave wave, float cutoff_hz) {
  Adsr env{0.03f, 0.2f, 0.8f, 0.25f};
  Mono m = make(env.length(gate));
  Osc osc(wave), octave(Osc::Wave::sine);
  Svf lp;
  lp.set(cutoff_hz, 0.2f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Vibrato depth is zero until 0.18 s, then ramps linearly to 0.6% of the pitch by about 0.51
    // s.
    float vib_depth = 0.006f * std::min(1.0f, std::max(0.0f, (t - 0.18f) * 3));
    float f = hz * (1 + vib_depth * std::sin(kTwoPi * 5.2f * t));
    float x = osc.next(f) * 0.7f + octave.next(f * 2) * 0.15f;
    m[i] = lp.lowpass(x) * env.at(t, gate);
  }
  return m;
}

Mono power_chord(float root_hz, float gate, bool muted, std::uint64_t seed) {
  Adsr env = muted ? Adsr{0.002f, 0.09f, 0.25f, 0.05f} : Adsr{0.003f, 0.4f, 0.7f, 0.15f};
  Mono m = make(env.length(gate));
  // Oscillator k plays ratio k % 3, so each interval gets two oscillators. Each has its own detune
  // of up to ±0.3%, and the fifth is played at 0.8 gain.
  const float ratios[3] = {1.0f, 1.4983f, 2.0f};
  std::vector<Osc> osc;
  for (int k = 0; k < 6; ++k) osc.emplace_back(Osc::Wave::saw, 0.17f * k);
  Rng rng(seed);
  float detune[6];
  // The detune comes from the seed, so the same seed gives the same chord.
  for (float& d : detune) d = 1 + rng.range(-0.003f, 0.003f);
  Svf pre, post, body;
  pre.set(muted ? 900.0f : 2400.0f, 0.1f);
  post.set(muted ? 1800.0f : 4200.0f, 0.2f);
  body.set(120, 0);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = 0;
    for (int k = 0; k < 6; ++k)
      x += osc[k].next(root_hz * ratios[k % 3] * detune[k]) * (k % 3 == 1 ? 0.8f : 1.0f);
    x = pre.lowpass(x * 0.3f);
    x -= body.lowpass(x) * 0.6f;  // keep the lows to the bass guitar
    // The heavy gain into tanh is the distortion. post then rounds off the harsh upper partials it
    // creates.
    float y = std::tanh(x * 9.0f);
    m[i] = post.lowpass(y) * env.at(t, gate) * 0.6f;
  }
  return m;
}

Mono glass_ping(float hz, float decay) {
  // The buffer lasts 1.6 decays, where the amplitude has fallen to exp(-2.4), about 9% of its
  // start.
  Mono m = make(decay * 1.6f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float mod = std::sin(kTwoPi * hz * 3.5f * t) * 2.0f * std::exp(-t / decay * 2);
    // min(1, t * 500) ramps the onset over the first 2 ms so the ping does not click.
    m[i] = std::sin(kTwoPi * hz * t + mod) * std::exp(-t / decay * 1.5f) * std::min(1.0f, t * 500);
  }
  return m;
}

}  // namespace assetgen
