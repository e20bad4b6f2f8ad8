// The four music loops.
//   zt-downtown_nightlife: a night-city groove in E flat (mode A, the menu)
//   zt-fuckin_up:          a driving rock loop in E minor (mode B)
//   zt-sci-fi2:            a tense sci-fi piece in C minor (game over)
//   zt-tranx:              a trance loop in A minor (mode C)
#include <cmath>

#include "audio_io.h"
#include "instruments.h"
#include "outputs.h"
#include "song.h"

namespace assetgen {
namespace {

// The target level and peak ceiling passed to normalise for every piece.
constexpr float kMusicRms = -16.0f;
constexpr float kMusicPeak = -1.2f;

// beat and length are in beats, relative to the start of the phrase they belong to. pitch is a
// MIDI note number converted by hz.
struct Note {
  double beat, length;
  int pitch;
};

float hz(int midi) {
  return midi_to_hz(static_cast<float>(midi));
}

// Shared drum helpers.
void kick_at(Song& s, double beat, float gain, float pitch = 52, float decay = 0.35f) {
  // The default kick is rendered once and shared. A function-local static is initialised exactly
  // once even when several music jobs run on different threads.
  static const Mono cache = kick(52, 0.35f, 0.5f);
  // Exact float comparison works because callers that want the cached kick pass the same literal
  // values as the defaults. Any other pitch or decay renders a fresh kick on every call.
  if (pitch == 52 && decay == 0.35f)
    s.place("drums", cache, beat, gain);
  else
    s.place("drums", kick(pitch, decay, 0.4f), beat, gain);
}

// ---------------------------------------------------------------------------
// Night-city groove: smooth ii-V-I-vi in E flat with a swung backbeat.

Stereo downtown() {
  Song s(92, 32, 0.16f);
  s.bus("drums").gain = 0.9f;
  s.bus("drums").reverb = 0.12f;
  s.bus("bass").gain = 0.8f;
  s.bus("keys").gain = 0.42f;
  s.bus("keys").reverb = 0.35f;
  s.bus("keys").delay = 0.1f;
  s.bus("pad").gain = 0.22f;
  s.bus("pad").reverb = 0.5f;
  s.bus("lead").gain = 0.42f;
  s.bus("lead").reverb = 0.4f;
  s.bus("lead").delay = 0.25f;

  struct Chord {
    int bass;
    std::vector<int> voicing;
  };
  // Each chord is a bass note plus a four-note voicing, and bar n uses chords[n % 4].
  const Chord chords[4] = {{41, {56, 60, 63, 67}},   // Fm9
                           {46, {56, 60, 62, 67}},   // Bb13
                           {39, {55, 58, 62, 65}},   // Ebmaj9
                           {36, {58, 62, 63, 67}}};  // Cm9
  const std::vector<Note> melody_a = {
      {0.5, 0.5, 72}, {1, 1, 75},      {2, 0.75, 77},  {2.75, 0.25, 75}, {3, 1, 72},
      {4.5, 0.5, 74}, {5, 0.5, 72},    {5.5, 1.5, 70}, {7.5, 0.5, 67},   {8, 0.5, 70},
      {8.5, 0.5, 74}, {9, 1, 77},      {10, 1.5, 79},  {11.5, 0.5, 77},  {12, 1, 75},
      {13, 0.5, 74},  {13.5, 0.5, 72}, {14, 2, 70}};
  const std::vector<Note> melody_b = {{0, 1, 80},     {1, 0.5, 79}, {1.5, 0.5, 77}, {2, 1, 75},
                                      {3, 1, 77},     {4, 1.5, 74}, {5.5, 0.5, 72}, {6, 2, 74},
                                      {8.5, 0.5, 79}, {9, 1, 82},   {10, 0.5, 79},  {10.5, 0.5, 77},
                                      {11, 1, 75},    {12, 1, 74},  {13, 1, 75},    {14, 2, 72}};
  Mono hat_closed = hat(0.05f, 31), hat_open = hat(0.28f, 32, 0.9f);
  Mono snare_hit = snare(190, 0.18f, 33), rim = hat(0.03f, 34, 0.5f);

  for (int bar = 0; bar < s.bars(); ++bar) {
    const Chord& c = chords[bar % 4];
    double b0 = bar * 4.0;
    // From bar 8 the snare replaces the rim click and off-beat hats are added.
    bool full = bar >= 8;
    // Electric piano comping, two patterns alternating.
    std::vector<std::pair<double, double>> comp =
        bar % 2 == 0
            ? std::vector<std::pair<double, double>>{{0, 1.4}, {1.75, 0.6}, {2.5, 1.3}}
            : std::vector<std::pair<double, double>>{{0, 0.9}, {1.5, 0.4}, {2.75, 1.0}, {3.5, 0.4}};
    // Each note of the voicing starts 0.01 beats after the one below it. The last argument steps
    // -0.3, -0.1, 0.1, 0.3 across the four notes.
    for (auto [off, len] : comp)
      for (size_t k = 0; k < c.voicing.size(); ++k) {
        // The hit on the downbeat is accented.
        float vel = off == 0 ? 0.8f : 0.55f;
        s.place("keys", electric_piano(hz(c.voicing[k]), static_cast<float>(s.seconds(len)), vel),
                b0 + off + k * 0.01, 0.28f, -0.3f + 0.2f * k);
      }
    // Bass: root, octave push, root, and a chromatic approach to the next bar.
    int next_root = chords[(bar + 1) % 4].bass;
    // The last note is one semitone below the next bar's root when that root is higher, and one
    // above otherwise. From Fm9 (41) to Bb13 (46) it plays 45. From Ebmaj9 (39) to Cm9 (36) it
    // plays 37.
    std::vector<Note> line = {{0, 1.3, c.bass},
                              {1.5, 0.4, c.bass + 12},
                              {2.5, 0.8, c.bass + 7},
                              {3.5, 0.4, next_root + (next_root > c.bass ? -1 : 1)}};
    for (const Note& n : line)
      s.place("bass", round_bass(hz(n.pitch), static_cast<float>(s.seconds(n.length))), b0 + n.beat,
              0.55f);
    // Drums.
    kick_at(s, b0, 0.9f);
    kick_at(s, b0 + 1.75, 0.55f);
    kick_at(s, b0 + 2.5, 0.8f);
    if (full) {
      s.place("drums", snare_hit, b0 + 1, 0.5f, 0.05f);
      s.place("drums", snare_hit, b0 + 3, 0.5f, 0.05f);
    } else {
      s.place("drums", rim, b0 + 1, 0.5f, 0.1f);
      s.place("drums", rim, b0 + 3, 0.5f, 0.1f);
    }
    for (int e = 0; e < 8; ++e) {
      // Only the last eighth of odd bars is an open hat.
      bool open = e == 7 && bar % 2 == 1;
      s.place("drums", open ? hat_open : hat_closed, b0 + e * 0.5, e % 2 == 0 ? 0.22f : 0.14f,
              0.3f);
    }
    if (full)
      for (int e = 0; e < 8; ++e) s.place("drums", hat_closed, b0 + e * 0.5 + 0.25, 0.07f, 0.35f);
    // Pad in the second half.
    if (bar >= 16)
      for (int p : c.voicing)
        s.place("pad", saw_pad(hz(p - 12), static_cast<float>(s.seconds(3.8)), 3, 12, 1300, 0.4f),
                b0, 0.22f);
  }
  // Melody from bar 8: A, B, A, B over the four-bar chord cycle, then A again.
  for (int phrase = 0; phrase < 6; ++phrase) {
    // Even phrases play melody A and odd phrases play melody B.
    const auto& mel = phrase % 2 == 0 ? melody_a : melody_b;
    // Each melody spans 16 beats, so phrases start at beats 32, 48 … 112, and the sixth ends at
    // beat 128.
    double p0 = 32.0 + phrase * 16.0;
    // The gate is 92% of the written length, leaving a small gap between adjacent notes.
    for (const Note& n : mel)
      s.place("lead",
              soft_lead(hz(n.pitch), static_cast<float>(s.seconds(n.length * 0.92)),
                        Osc::Wave::triangle, 2600),
              p0 + n.beat, 0.5f, 0.1f);
  }
  Stereo out = s.mixdown(0.75f, 0.4f, 0.9f, 0.75, 0.35f);
  return out;
}

// ---------------------------------------------------------------------------
// Driving rock in E minor: palm-muted verse riff, open chorus, a lead on top.

Stereo rock() {
  Song s(140, 40);
  s.bus("drums").gain = 1.0f;
  s.bus("drums").reverb = 0.12f;
  s.bus("guitar").gain = 0.5f;
  s.bus("guitar").reverb = 0.12f;
  s.bus("bass").gain = 0.75f;
  s.bus("lead").gain = 0.38f;
  s.bus("lead").reverb = 0.3f;
  s.bus("lead").delay = 0.18f;

  Mono snare_hit = snare(200, 0.22f, 41), hat_closed = hat(0.05f, 42), ride = hat(0.2f, 43, 0.7f);
  Mono crash_hit = crash(1.6f, 44);
  // Verse riff, eighth notes over two bars.
  const int riff[16] = {40, 40, 40, 40, 43, 43, 45, 45, 40, 40, 40, 40, 38, 38, 36, 35};
  // One root per bar in the chorus, cycling every four bars.
  const int chorus[4] = {36, 43, 38, 45};  // C G D A
  // The solo spans 32 beats, exactly eight bars. It is placed at bar 24 and again at bar 32,
  // covering sections 3 and 4.
  const std::vector<Note> solo = {
      {0, 1, 71},  {1, 0.5, 74}, {1.5, 1.5, 76}, {3, 1, 74},     {4, 1, 71},      {5, 1, 67},
      {6, 2, 69},  {8, 1, 74},   {9, 0.5, 76},   {9.5, 1.5, 79}, {11, 1, 76},     {12, 2, 76},
      {14, 1, 74}, {15, 1, 71},  {16, 1, 79},    {17, 0.5, 81},  {17.5, 0.5, 79}, {18, 2, 76},
      {20, 1, 74}, {21, 1, 71},  {22, 2, 74},    {24, 1, 76},    {25, 0.5, 74},   {25.5, 1.5, 71},
      {27, 1, 69}, {28, 3, 71},  {31, 0.5, 69},  {31.5, 0.5, 67}};

  for (int bar = 0; bar < s.bars(); ++bar) {
    double b0 = bar * 4.0;
    // With 40 bars, bar / 8 gives sections 0 to 4.
    int section = bar / 8;  // 0 verse, 1 verse, 2 chorus, 3 verse + lead, 4 chorus + lead
    bool is_chorus = section == 2 || section == 4;
    if (bar % 8 == 0) s.place("drums", crash_hit, b0, 0.35f, -0.4f);
    for (int e = 0; e < 8; ++e) {
      double beat = b0 + e * 0.5;
      int root = is_chorus ? chorus[bar % 4] : riff[(bar % 2) * 8 + e];
      // Only the E root is palm-muted in the verse. The other riff notes and every chorus chord
      // ring.
      bool muted = !is_chorus && root == 40;
      // In the chorus only eighths 0, 2, 3, 4 and 6 sound, so chords fall on beats 0, 1, 1.5, 2
      // and 3. The bass below is skipped with them.
      if (is_chorus && e % 2 == 1 && e != 3) continue;  // chorus: ringing quarter chords
      float len = static_cast<float>(s.seconds(is_chorus ? 0.95 : 0.45));
      // Each chord is rendered twice with different seeds, and so with different detunes. The two
      // copies sit 0.004 beats apart at -0.45 and 0.45.
      s.place("guitar", power_chord(hz(root), len, muted, 50 + e), beat, muted ? 0.8f : 0.7f,
              -0.45f);
      s.place("guitar", power_chord(hz(root), len, muted, 70 + e), beat + 0.004,
              muted ? 0.8f : 0.7f, 0.45f);
      // The bass follows the guitar root an octave down on every eighth that sounds.
      s.place("bass",
              synth_bass(hz(root - 12), static_cast<float>(s.seconds(0.42)), Osc::Wave::saw, 380,
                         2.0f, 0.2f),
              beat, 0.5f);
    }
    // Drums: rock beat, busier in the chorus, a fill closing every eighth bar.
    kick_at(s, b0, 1.0f, 56, 0.28f);
    kick_at(s, b0 + 2, 0.95f, 56, 0.28f);
    kick_at(s, b0 + 2.5, 0.7f, 56, 0.28f);
    if (is_chorus) kick_at(s, b0 + 0.5, 0.6f, 56, 0.28f);
    // Bars 7, 15, 23 … drop the beat-3 snare for a four-sixteenth fill. Its gain rises from 0.3 to
    // 0.54.
    bool fill = bar % 8 == 7;
    s.place("drums", snare_hit, b0 + 1, 0.6f);
    if (!fill) s.place("drums", snare_hit, b0 + 3, 0.6f);
    for (int e = 0; e < 8; ++e)
      s.place("drums", is_chorus ? ride : hat_closed, b0 + e * 0.5, e % 2 == 0 ? 0.22f : 0.14f,
              0.35f);
    if (fill)
      for (int k = 0; k < 4; ++k)
        s.place("drums", snare_hit, b0 + 3 + k * 0.25, 0.3f + 0.08f * k, -0.2f + 0.13f * k);
  }
  // The solo over the last verse and chorus.
  for (int half = 0; half < 2; ++half)
    for (const Note& n : solo)
      s.place("lead",
              soft_lead(hz(n.pitch), static_cast<float>(s.seconds(n.length * 0.9)), Osc::Wave::saw,
                        3200),
              (24 + half * 8) * 4.0 + n.beat, 0.45f, 0.15f);
  return s.mixdown(0.45f, 0.5f, 0.7f, 0.75, 0.3f);
}

// ---------------------------------------------------------------------------
// Tense sci-fi: a pulsing sixteenth bass, slow dark chords, glassy pings.

Stereo scifi() {
  Song s(84, 24);
  s.bus("pad").gain = 0.32f;
  s.bus("pad").reverb = 0.6f;
  s.bus("arp").gain = 0.45f;
  s.bus("arp").reverb = 0.15f;
  s.bus("ping").gain = 0.16f;
  s.bus("ping").reverb = 0.6f;
  s.bus("ping").delay = 0.5f;
  s.bus("drums").gain = 0.8f;
  s.bus("drums").reverb = 0.25f;
  s.bus("lead").gain = 0.28f;
  s.bus("lead").reverb = 0.6f;
  s.bus("lead").delay = 0.2f;

  struct Chord {
    int root;
    std::vector<int> tones;
  };
  // Two bars each: Cm, Db, Cm, Bbm, Ab, Db, G(sus to major), Cm.
  const Chord prog[8] = {{36, {60, 63, 67}}, {37, {61, 65, 68}}, {36, {60, 63, 67}},
                         {34, {58, 61, 65}}, {32, {60, 63, 68}}, {37, {61, 65, 68}},
                         {31, {59, 62, 67}}, {36, {60, 63, 67}}};
  // Pitches the pings are chosen from, by index 0 to 6.
  const int scale[7] = {72, 73, 75, 77, 79, 80, 82};
  const std::vector<Note> theme_line = {
      {0, 4, 72},  {4, 4, 75},  {8, 8, 73},  {16, 4, 72}, {20, 4, 70}, {24, 6, 68}, {30, 2, 67},
      {32, 8, 72}, {40, 4, 73}, {44, 4, 72}, {48, 6, 71}, {54, 2, 74}, {56, 8, 72}};
  Mono hat_tick = hat(0.03f, 61, 1.2f), clap_hit = clap(0.25f, 62);
  // The fixed seed makes the ping pattern the same on every run.
  Rng rng(63);
  for (int bar = 0; bar < s.bars(); ++bar) {
    // Two bars per chord, so the eight chords span 16 bars before repeating.
    const Chord& c = prog[(bar / 2) % 8];
    double b0 = bar * 4.0;
    // The pad is placed only on even bars, with a 7.6-beat gate that covers the chord's two bars.
    if (bar % 2 == 0)
      for (int t : c.tones)
        s.place("pad", saw_pad(hz(t - 12), static_cast<float>(s.seconds(7.6)), 4, 14, 900, 1.2f),
                b0, 0.3f);
    // Sixteenth pulse with a filter that breathes over four bars.
    const int pattern[16] = {0, 0, 12, 0, 0, 7, 0, 12, 0, 0, 12, 0, 7, 0, 3, 0};
    // The pattern values are semitones above the chord root: 0, 3, 7 and 12.
    for (int k = 0; k < 16; ++k) {
      // The position within a four-bar cycle runs from 0 to 63 sixteenths. The sweep is 0 at
      // position 0 and 1 at position 32, moving the cutoff between 220 Hz and 1120 Hz.
      float sweep = 0.5f - 0.5f * std::cos(kTwoPi * ((bar % 4) * 16 + k) / 64.0f);
      s.place("arp",
              synth_bass(hz(c.root + pattern[k]), static_cast<float>(s.seconds(0.2)),
                         Osc::Wave::square, 220 + 900 * sweep, 2.5f, 0.55f),
              b0 + k * 0.25, k % 4 == 0 ? 0.5f : 0.36f, k % 2 == 0 ? -0.15f : 0.15f);
    }
    // Pings, sparse and unpredictable but fixed.
    for (int k = 0; k < 8; ++k)
      if (rng.uniform() < 0.28f)
        s.place("ping", glass_ping(hz(scale[rng.below(7)] + (rng.below(3) == 0 ? 12 : 0)), 0.5f),
                b0 + k * 0.5, 0.5f, rng.range(-0.7f, 0.7f));
    // Drums enter at bar 8, the same bar the lead line starts.
    if (bar >= 8) {
      kick_at(s, b0, 0.85f, 46, 0.5f);
      kick_at(s, b0 + 0.75, 0.55f, 46, 0.5f);
      kick_at(s, b0 + 2.5, 0.6f, 46, 0.5f);
      s.place("drums", clap_hit, b0 + 3, 0.35f, 0.1f);
      for (int k = 0; k < 16; ++k)
        s.place("drums", hat_tick, b0 + k * 0.25, k % 4 == 2 ? 0.16f : 0.07f, 0.4f);
    }
  }
  // The theme starts at beat 32 (bar 8). Its last note ends at beat 32 + 64 = 96, the end of bar
  // 23.
  for (const Note& n : theme_line)
    s.place("lead",
            soft_lead(hz(n.pitch), static_cast<float>(s.seconds(n.length * 0.95)), Osc::Wave::saw,
                      1400),
            8 * 4.0 + n.beat, 0.5f);
  return s.mixdown(0.88f, 0.3f, 1.0f, 1.5, 0.45f);
}

// ---------------------------------------------------------------------------
// Trance in A minor: Am F C G, sidechained supersaws, a rolling arpeggio,
// a breakdown and a lead for the last section.

Stereo trance() {
  Song s(138, 48);
  s.bus("drums").gain = 0.95f;
  s.bus("drums").reverb = 0.08f;
  s.bus("bass").gain = 0.6f;
  s.bus("bass").duck = 0.7f;
  s.bus("pad").gain = 0.26f;
  s.bus("pad").reverb = 0.5f;
  s.bus("pad").duck = 0.65f;
  s.bus("arp").gain = 0.3f;
  s.bus("arp").delay = 0.35f;
  s.bus("arp").reverb = 0.25f;
  s.bus("arp").duck = 0.4f;
  s.bus("lead").gain = 0.34f;
  s.bus("lead").reverb = 0.45f;
  s.bus("lead").delay = 0.3f;
  s.bus("lead").duck = 0.3f;
  s.bus("fx").gain = 0.2f;
  s.bus("fx").reverb = 0.5f;

  struct Chord {
    int root;
    std::vector<int> tones;
  };
  // Two bars per chord, so the progression repeats every eight bars.
  const Chord prog[4] = {
      {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  const std::vector<Note> lead_line = {
      {0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72},     {3, 1, 71},      {4, 2, 72},
      {6, 2, 69},   {8, 1.5, 72},   {9.5, 0.5, 74}, {10, 1, 76},     {11, 1, 77},
      {12, 2, 76},  {14, 2, 72},    {16, 1.5, 79},  {17.5, 0.5, 77}, {18, 1, 76},
      {19, 1, 74},  {20, 2, 76},    {22, 2, 72},    {24, 1.5, 74},   {25.5, 0.5, 76},
      {26, 1, 74},  {27, 1, 71},    {28, 1, 67},    {29, 1, 71},     {30, 2, 74}};
  Mono clap_hit = clap(0.2f, 81), hat_open = hat(0.16f, 82, 0.9f),
       hat_closed = hat(0.04f, 83, 1.1f);
  Mono crash_hit = crash(2.0f, 84), kick_hit = kick(50, 0.32f, 0.6f);
  // Indices 0 to 2 are the chord tones and 3 is the root an octave up, appended below.
  const int arp_shape[16] = {0, 1, 2, 1, 3, 2, 1, 2, 0, 1, 2, 3, 2, 1, 3, 1};

  for (int bar = 0; bar < s.bars(); ++bar) {
    const Chord& c = prog[(bar / 2) % 4];
    double b0 = bar * 4.0;
    // The breakdown (bars 24 to 31) drops kick, bass and hats. The intro (bars 0 to 7) has no clap
    // or closed hats.
    bool breakdown = bar >= 24 && bar < 32;
    bool intro = bar < 8;
    // Crashes mark the start of each full section after the intro and the breakdown.
    if (bar == 8 || bar == 16 || bar == 32 || bar == 40)
      s.place("drums", crash_hit, b0, 0.3f, 0.3f);
    if (!breakdown) {
      for (int k = 0; k < 4; ++k) s.place("drums", kick_hit, b0 + k, 0.95f);
      for (int k = 0; k < 4; ++k)
        s.place("bass",
                synth_bass(hz(c.root - 12), static_cast<float>(s.seconds(0.4)), Osc::Wave::saw, 420,
                           2.5f, 0.3f),
                b0 + k + 0.5, 0.6f);
      for (int k = 0; k < 4; ++k) s.place("drums", hat_open, b0 + k + 0.5, 0.2f, 0.25f);
      if (!intro) {
        s.place("drums", clap_hit, b0 + 1, 0.45f, -0.05f);
        s.place("drums", clap_hit, b0 + 3, 0.45f, -0.05f);
        for (int k = 0; k < 16; ++k)
          s.place("drums", hat_closed, b0 + k * 0.25, k % 2 ? 0.08f : 0.05f, -0.3f);
      }
    }
    // Snare roll rising through the end of the breakdown.
    if (bar >= 30 && bar < 32) {
      Mono roll = snare(210, 0.12f, 85);
      int per_beat = bar == 30 ? 2 : 4;
      // Bar 30 plays eighths and bar 31 sixteenths. Gain rises with position in sixteenths from
      // bar 30, from 0.12 to about 0.31 on the last hit.
      for (int k = 0; k < 4 * per_beat; ++k)
        s.place("drums", roll, b0 + k * (1.0 / per_beat),
                0.12f + 0.2f * ((bar - 30) * 16 + k * (4.0f / per_beat)) / 32.0f);
    }
    // Pad chords, held for two bars.
    if (bar % 2 == 0 && bar >= 8)
      for (int t : c.tones) {
        // Two layers per tone: seven voices at pitch, darker during the breakdown, and five voices
        // an octave lower.
        s.place("pad",
                saw_pad(hz(t), static_cast<float>(s.seconds(7.8)), 7, 22, breakdown ? 1800 : 2600,
                        0.05f),
                b0, 0.26f, -0.2f);
        s.place("pad", saw_pad(hz(t - 12), static_cast<float>(s.seconds(7.8)), 5, 18, 1500, 0.05f),
                b0, 0.2f, 0.2f);
      }
    // Rolling arpeggio across the chord, up an octave every other beat.
    if (bar >= 4) {
      std::vector<int> tones = c.tones;
      tones.push_back(c.tones[0] + 12);
      for (int k = 0; k < 16; ++k) {
        // +12 puts the whole arpeggio an octave above the chord tones.
        int p = tones[arp_shape[k]] + 12;
        // The cutoff cycles over eight bars (128 sixteenths): 700 Hz at the cycle start and 2500
        // Hz four bars in.
        float cut = 700 + 1800 * (0.5f - 0.5f * std::cos(kTwoPi * (bar % 8 * 16 + k) / 128.0f));
        s.place("arp", pluck(hz(p), static_cast<float>(s.seconds(0.2)), cut, 0.8f), b0 + k * 0.25,
                k % 4 == 0 ? 0.5f : 0.38f, k % 2 ? 0.35f : -0.35f);
      }
    }
  }
  // Rising noise sweep into the drop.
  {
    // The sweep starts at beat 112 (bar 28) and lasts four bars, ending at bar 32, where the
    // breakdown ends and the lead enters.
    double start = 28 * 4.0, len = 16.0;
    Mono sweep(static_cast<size_t>(s.seconds(len) * kRate));
    Noise noise(86);
    Svf bp;
    for (size_t i = 0; i < sweep.size(); ++i) {
      // u runs from 0 to 1 across the sweep. Cutoff and gain rise with u², so halfway through the
      // cutoff is 2050 Hz at a gain of 0.25.
      float u = static_cast<float>(i) / sweep.size();
      // The band-pass is retuned every 32 samples rather than every sample.
      if (i % 32 == 0) bp.set(300 + 7000 * u * u, 0.5f);
      sweep[i] = bp.bandpass(noise.next()) * u * u;
    }
    s.place("fx", sweep, start, 0.8f);
  }
  // lead_line is 32 beats long, so its two passes fill bars 32 to 47.
  for (int rep = 0; rep < 2; ++rep)
    for (const Note& n : lead_line)
      s.place("lead",
              soft_lead(hz(n.pitch), static_cast<float>(s.seconds(n.length * 0.9)), Osc::Wave::saw,
                        3800),
              (32 + rep * 8) * 4.0 + n.beat, 0.5f);
  return s.mixdown(0.8f, 0.35f, 0.9f, 0.75, 0.4f);
}

// Each job renders, normalises, fades and encodes one piece. Its cost of 20 makes main's sort
// schedule it before cheaper jobs.
void add_piece(std::vector<Output>& out, const std::string& name, Stereo (*make)()) {
  out.push_back({"music/" + name + ".mp3",
                 [make](const std::string& p) {
                   Stereo m = make();
                   normalise(m, kMusicRms, kMusicPeak);
                   // The loop's ends already meet; this only guards the
                   // decoder's padding from a step.
                   fade_edges(m, 0.005f, 0.005f);
                   write_mp3(p, m, 160);
                 },
                 20});
}

}  // namespace

// The name passed with each piece becomes its file name under music/.
void add_music(std::vector<Output>& out) {
  add_piece(out, "zt-downtown_nightlife", downtown);
  add_piece(out, "zt-fuckin_up", rock);
  add_piece(out, "zt-sci-fi2", scifi);
  add_piece(out, "zt-tranx", trance);
}

}  // namespace assetgen
