// The kit's mixer without a device: what each frame of the output holds
// when effects and music start, overlap, loop, give way and end.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vertil::sound {
namespace {

Clip mono(std::vector<std::int16_t> samples) {
  return Clip{1, std::move(samples)};
}

// Mono samples 0, 1, 2, ... `length` - 1: a sample tells how far a voice is.
Clip ramp(int length) {
  Clip clip;
  for (int i = 0; i < length; ++i) clip.samples.push_back(static_cast<std::int16_t>(i));
  return clip;
}

std::vector<std::int16_t> mix(Mixer& mixer, int frames) {
  // The buffer starts full of 12345 so that a mixer writing nothing cannot pass for one writing
  // silence.
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
  mixer.mix(out.data(), frames);
  return out;
}

// Left samples of a mixed block.
std::vector<std::int16_t> lefts(const std::vector<std::int16_t>& block) {
  std::vector<std::int16_t> out;
  // Every second sample of the interleaved stereo block, starting with the first.
  for (std::size_t i = 0; i < block.size(); i += 2) out.push_back(block[i]);
  return out;
}

TEST(SoundMixer, SilenceWhereNothingPlays) {
  Mixer mixer;
  EXPECT_EQ(mix(mixer, 4), std::vector<std::int16_t>(8, 0));
}

TEST(SoundMixer, MonoEffectSoundsOnBothSidesThenFreesItsVoice) {
  Mixer mixer;
  const Clip clip = mono({100, -200, 300});
  // play takes an effect id, a clip, a voice limit and a looping flag, and returns the voice used;
  // the first voice of an empty mixer is 0.
  ASSERT_EQ(mixer.play(1, clip, 3, false), 0);
  // Each mono sample goes to both sides for 3 frames, then frames 4 and 5 are zero.
  EXPECT_EQ(mix(mixer, 5), (std::vector<std::int16_t>{100, 100, -200, -200, 300, 300, 0, 0, 0, 0}));
  EXPECT_FALSE(mixer.is_voice_playing(0));
}

TEST(SoundMixer, StereoEffectKeepsItsSides) {
  Mixer mixer;
  const Clip clip{2, {1, -1, 2, -2}};
  mixer.play(1, clip, 3, false);
  EXPECT_EQ(mix(mixer, 3), (std::vector<std::int16_t>{1, -1, 2, -2, 0, 0}));
}

TEST(SoundMixer, EffectEndingWithTheBlockFreesItsVoice) {
  Mixer mixer;
  const Clip clip = mono({7, 8});
  mixer.play(1, clip, 1, false);
  // The clip's 2 frames end exactly at the end of the 2-frame block, and its voice is free
  // straight after this mix.
  mix(mixer, 2);
  EXPECT_FALSE(mixer.is_voice_playing(0));
}

struct SumCase {
  const char* name;
  std::int16_t first;
  std::int16_t second;
  std::int16_t expected;
};

class SoundMixerSum : public ::testing::TestWithParam<SumCase> {};

// The sum is held at the int16_t range: 30000 + 10000 = 40000 comes out as 32767. 32767 + -32768 =
// -1 needs no holding.
TEST_P(SoundMixerSum, TwoEffectsAddWithinSixteenBits) {
  const SumCase& c = GetParam();
  Mixer mixer;
  const Clip a = mono({c.first});
  const Clip b = mono({c.second});
  mixer.play(1, a, 1, false);
  mixer.play(2, b, 1, false);
  EXPECT_EQ(mix(mixer, 1), (std::vector<std::int16_t>{c.expected, c.expected}));
}

const SumCase sum_cases[] = {
    {"InRange", 1000, -300, 700},
    {"HeldAtTheTop", 30000, 10000, 32767},
    {"HeldAtTheBottom", -30000, -10000, -32768},
    {"ExtremesCancel", 32767, -32768, -1},
};

INSTANTIATE_TEST_SUITE_P(Sums, SoundMixerSum, ::testing::ValuesIn(sum_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundMixer, LoopingEffectRepeatsAcrossBlocks) {
  Mixer mixer;
  const Clip clip = mono({1, 2, 3});
  mixer.play(1, clip, 1, true);
  // The second block starts at 3 because the first block of 8 ended after the 2 of the third pass.
  EXPECT_EQ(lefts(mix(mixer, 8)), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1, 2}));
  EXPECT_EQ(lefts(mix(mixer, 4)), (std::vector<std::int16_t>{3, 1, 2, 3}));
  EXPECT_TRUE(mixer.is_voice_playing(0));
}

TEST(SoundMixer, EffectStartsFromItsBeginningEachTime) {
  Mixer mixer;
  const Clip clip = ramp(100);
  mixer.play(1, clip, 3, false);
  mix(mixer, 10);
  // The second takes the next voice and starts at 0 beside the first at 10.
  EXPECT_EQ(mixer.play(1, clip, 3, false), 1);
  // After 10 frames the first voice is at 10; the new voice starts at 0, so the left samples are
  // 10 + 0 and 11 + 1.
  EXPECT_EQ(lefts(mix(mixer, 2)), (std::vector<std::int16_t>{10 + 0, 11 + 1}));
}

TEST(SoundMixer, OldestVoiceOfAnEffectGivesWay) {
  Mixer mixer;
  const Clip clip = ramp(100);
  ASSERT_EQ(mixer.play(1, clip, 2, false), 0);
  mix(mixer, 10);
  ASSERT_EQ(mixer.play(1, clip, 2, false), 1);
  mix(mixer, 10);
  // Voice 0 (at 20) started first: it stops, and the new start takes its
  // place beside voice 1 (at 10).
  EXPECT_EQ(mixer.play(1, clip, 2, false), 0);
  EXPECT_EQ(lefts(mix(mixer, 1)), (std::vector<std::int16_t>{10}));
  // Now voice 1 is the oldest.
  EXPECT_EQ(mixer.play(1, clip, 2, false), 1);
  EXPECT_EQ(lefts(mix(mixer, 1)), (std::vector<std::int16_t>{1 + 0}));
}

TEST(SoundMixer, OneVoiceIsTheLeastAnEffectHas) {
  Mixer mixer;
  const Clip clip = ramp(100);
  // A limit of 0 acts as 1: the second start replaces voice 0 instead of taking voice 1, and the
  // output is 0 because the ramp starts over.
  mixer.play(1, clip, 0, false);
  mix(mixer, 5);
  EXPECT_EQ(mixer.play(1, clip, 0, false), 0);
  EXPECT_FALSE(mixer.is_voice_playing(1));
  EXPECT_EQ(lefts(mix(mixer, 1)), (std::vector<std::int16_t>{0}));
}

TEST(SoundMixer, OtherEffectsDoNotMakeAnEffectGiveWay) {
  Mixer mixer;
  const Clip clip = ramp(100);
  mixer.play(1, clip, 1, false);
  // The limit applies per effect id, so three ids with a limit of 1 each hold three voices.
  mixer.play(2, clip, 1, false);
  mixer.play(3, clip, 1, false);
  EXPECT_TRUE(mixer.is_voice_playing(0));
  EXPECT_TRUE(mixer.is_voice_playing(1));
  EXPECT_TRUE(mixer.is_voice_playing(2));
}

TEST(SoundMixer, ThirtyThreeEffectsAtOnceLeaveTheLastSilent) {
  Mixer mixer;
  const Clip clip = mono({1});
  // Each effect id takes the next free voice, effect - 1. When all voice_count voices are looping,
  // one more start gets -1, and after stop_all it gets voice 0.
  for (int effect = 1; effect <= Mixer::voice_count; ++effect) {
    EXPECT_EQ(mixer.play(effect, clip, 1, true), effect - 1);
  }
  EXPECT_EQ(mixer.play(Mixer::voice_count + 1, clip, 1, false), -1);
  mixer.stop_all();
  EXPECT_EQ(mixer.play(Mixer::voice_count + 1, clip, 1, false), 0);
}

// Music of `length` frames counting 1000, 1001, ... on both sides.
class CountingMusic : public MusicSource {
 public:
  // rewinds, when not null, counts every rewind call, including the ones that fail.
  CountingMusic(int length, bool can_rewind, int* rewinds)
      : length_(length), can_rewind_(can_rewind), rewinds_(rewinds) {}
  int read(std::int16_t* out, int frames) override {
    int count = 0;
    // Short reads, as a decoder gives them, at most 3 frames.
    while (count < frames && count < 3 && position_ < length_) {
      out[count * 2] = out[count * 2 + 1] = static_cast<std::int16_t>(1000 + position_);
      ++count;
      ++position_;
    }
    return count;
  }
  bool rewind() override {
    if (rewinds_ != nullptr) ++*rewinds_;
    // A failed rewind leaves the position at the end, so every later read returns 0.
    if (!can_rewind_) return false;
    position_ = 0;
    return true;
  }

 private:
  int length_;
  bool can_rewind_;
  int* rewinds_;
  int position_ = 0;
};

TEST(SoundMixer, MusicOnceEndsInSilence) {
  Mixer mixer;
  mixer.set_music(std::make_unique<CountingMusic>(4, true, nullptr), false);
  EXPECT_EQ(lefts(mix(mixer, 6)), (std::vector<std::int16_t>{1000, 1001, 1002, 1003, 0, 0}));
  EXPECT_FALSE(mixer.is_music_playing());
  EXPECT_EQ(lefts(mix(mixer, 2)), (std::vector<std::int16_t>{0, 0}));
}

TEST(SoundMixer, LoopingMusicGoesBackWithoutAGap) {
  Mixer mixer;
  int rewinds = 0;
  mixer.set_music(std::make_unique<CountingMusic>(4, true, &rewinds), true);
  // A length-4 source filling 10 frames is rewound after frames 4 and 8, which gives 2 rewinds,
  // with no silent frame between passes.
  EXPECT_EQ(lefts(mix(mixer, 10)), (std::vector<std::int16_t>{1000, 1001, 1002, 1003, 1000, 1001,
                                                              1002, 1003, 1000, 1001}));
  EXPECT_EQ(rewinds, 2);
  EXPECT_TRUE(mixer.is_music_playing());
}

struct BrokenLoopCase {
  const char* name;
  int length;
  bool can_rewind;
  std::vector<std::int16_t> expected;
};

class SoundMixerBrokenLoop : public ::testing::TestWithParam<BrokenLoopCase> {};

TEST_P(SoundMixerBrokenLoop, LoopingMusicThatCannotGoOnEnds) {
  const BrokenLoopCase& c = GetParam();
  Mixer mixer;
  mixer.set_music(std::make_unique<CountingMusic>(c.length, c.can_rewind, nullptr), true);
  EXPECT_EQ(lefts(mix(mixer, 4)), c.expected);
  EXPECT_FALSE(mixer.is_music_playing());
}

// CannotGoBack plays its 2 frames, then rewind fails and silence follows. Empty rewinds without
// trouble but still reads nothing, and the mixer has to stop instead of rewinding again and again.
const BrokenLoopCase broken_loop_cases[] = {
    {"CannotGoBack", 2, false, {1000, 1001, 0, 0}},
    {"Empty", 0, true, {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Music, SoundMixerBrokenLoop, ::testing::ValuesIn(broken_loop_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundMixer, EffectsAddOverTheMusic) {
  Mixer mixer;
  mixer.set_music(std::make_unique<CountingMusic>(100, true, nullptr), true);
  const Clip clip = mono({500, 500});
  mixer.play(1, clip, 1, false);
  // 500 is added to music frames 1000 and 1001; once the 2-frame effect ends, frame 3 is the music
  // alone, 1002.
  EXPECT_EQ(lefts(mix(mixer, 3)), (std::vector<std::int16_t>{1500, 1501, 1002}));
}

TEST(SoundMixer, NewMusicHandsBackTheOldAndStartsAfresh) {
  Mixer mixer;
  // set_music hands back the source it replaces, which is null when there was none.
  EXPECT_EQ(mixer.set_music(std::make_unique<CountingMusic>(2, true, nullptr), false), nullptr);
  mix(mixer, 4);
  EXPECT_FALSE(mixer.is_music_playing());
  const std::unique_ptr<MusicSource> old =
      mixer.set_music(std::make_unique<CountingMusic>(5, true, nullptr), false);
  EXPECT_NE(old, nullptr);
  EXPECT_TRUE(mixer.is_music_playing());
  EXPECT_EQ(lefts(mix(mixer, 2)), (std::vector<std::int16_t>{1000, 1001}));
  // Setting null stops the music and hands back the piece that was playing.
  EXPECT_NE(mixer.set_music(nullptr, false), nullptr);
  EXPECT_FALSE(mixer.is_music_playing());
  EXPECT_EQ(lefts(mix(mixer, 2)), (std::vector<std::int16_t>{0, 0}));
}

}  // namespace
}  // namespace vertil::sound
