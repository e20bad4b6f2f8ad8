// Pitched instruments for the music, each rendering one note as a mono
// one-shot that includes its release.
#pragma once

#include "synth.h"

namespace assetgen {

// FM electric piano: warm, with a bell-like attack.
Mono electric_piano(float hz, float gate, float velocity);
// Detuned saw pad through a low-pass filter.
Mono saw_pad(float hz, float gate, int voices, float detune_cents, float cutoff_hz, float attack);
// Mono bass: a waveform through a resonant low-pass with its own envelope.
Mono synth_bass(float hz, float gate, Osc::Wave wave, float cutoff_hz, float env_amount,
                float resonance);
// Round sine-and-triangle bass for the groove.
Mono round_bass(float hz, float gate);
// Short plucked saw with a filter snap, for arpeggios.
Mono pluck(float hz, float gate, float cutoff_hz, float brightness);
// A soft lead with delayed vibrato.
Mono soft_lead(float hz, float gate, Osc::Wave wave, float cutoff_hz);
// A distorted power chord (root, fifth, octave); palm-muted when `muted`.
Mono power_chord(float root_hz, float gate, bool muted, std::uint64_t seed);
// Glassy FM ping.
Mono glass_ping(float hz, float decay);

}  // namespace assetgen
