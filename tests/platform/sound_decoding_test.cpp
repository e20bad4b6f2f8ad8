// Sound files read for the mixer: the generated effects and music, WAV
// files in other forms, files of no known kind; and the kit's sound on the
// dummy audio device, where music plays once or loops and a missing piece
// still stops the one before.
#include "platform/sound_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_audio.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil::sound {
namespace {

namespace fs = std::filesystem;

// VERTIL_BINARY_DIR is joined to "/data" by literal concatenation, so "sound/kati.wav" becomes
// <binary dir>/data/sound/kati.wav.
std::string generated(const std::string& name) {
  return (fs::path(VERTIL_BINARY_DIR "/data") / name).string();
}

// A 16-bit PCM WAV of `frames` frames; sample i of channel c is
// (i + 1) * (c + 1) * 100, so every sample says where it came from.
void write_pcm_wav(const fs::path& path, int rate, int channels, int frames) {
  // The file is a 44-byte header followed by the samples: RIFF header, a 16-byte fmt chunk, then
  // the data chunk.
  std::vector<unsigned char> out;
  // Each tag is copied as four characters, without its terminating zero.
  const auto put = [&](const char* tag) { out.insert(out.end(), tag, tag + 4); };
  // Writes the low `bytes` bytes of v, lowest first.
  const auto put_le = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  // Two bytes per sample: 441 stereo frames give 441 * 2 * 2 = 1764 bytes.
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(frames * channels * 2);
  put("RIFF");
  // The RIFF size counts everything after its first 8 bytes: 4 for "WAVE", 24 for the fmt chunk
  // and 8 for the data chunk header make 36, plus the data.
  put_le(36 + data_bytes, 4);
  put("WAVE");
  put("fmt ");
  put_le(16, 4);
  put_le(1, 2);  // PCM
  put_le(static_cast<std::uint32_t>(channels), 2);
  put_le(static_cast<std::uint32_t>(rate), 4);
  // Byte rate, then block size: 44100 mono gives 88200 bytes per second and 2 bytes per frame.
  put_le(static_cast<std::uint32_t>(rate * channels * 2), 4);
  put_le(static_cast<std::uint32_t>(channels * 2), 2);
  put_le(16, 2);
  put("data");
  put_le(data_bytes, 4);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Going through uint16_t keeps the bit pattern of the int16 value. Frame i = 0 of channel c
      // = 1 is (0 + 1) * (1 + 1) * 100 = 200.
      put_le(static_cast<std::uint32_t>(static_cast<std::uint16_t>((i + 1) * (c + 1) * 100)), 2);
    }
  }
  test::write_bytes(path, out);
}

TEST(SoundDecoding, GeneratedWavEffectsKeepTheirSamples) {
  for (const char* name : {"sound/kati.wav", "sound/exploser1.wav"}) {
    SCOPED_TRACE(name);
    Clip clip;
    ASSERT_TRUE(decode_effect(generated(name), clip));
    // Mono 16-bit at 44.1 kHz already: the data chunk's bytes as they are.
    const std::vector<unsigned char> bytes = test::read_bytes(generated(name));
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(clip.channels, 1);
    ASSERT_EQ(clip.samples.size(), (bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      // Two bytes put together low first, then cast to int16_t to bring back the sign.
      const auto expected =
          static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[44 + 2 * i + 1] << 8));
      ASSERT_EQ(clip.samples[i], expected) << "sample " << i;
    }
  }
}

TEST(SoundDecoding, GeneratedOggEffectsDecodeToMonoSound) {
  for (const char* name :
       {"sound/ef_kon.ogg", "sound/ef_kpon.ogg", "sound/levelup.ogg", "sound/ready.ogg"}) {
    SCOPED_TRACE(name);
    Clip clip;
    ASSERT_TRUE(decode_effect(generated(name), clip));
    EXPECT_EQ(clip.channels, 1);
    // At least a twentieth of a second, and not silent.
    EXPECT_GT(clip.frames(), static_cast<std::size_t>(device_rate / 20));
    int peak = 0;
    // Widening to int before abs lets -32768 give 32768 instead of overflowing int16_t.
    for (const std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000);
  }
}

// expected_frames follows from a conversion to 44100 Hz: 2205 frames at 22050 become 4410, and
// 8820 at 88200 become 4410. Four input channels are expected to come out as two.
struct WavFormCase {
  const char* name;
  int rate;
  int channels;
  int frames;
  int expected_channels;
  int expected_frames;
};

class SoundDecodingWavForm : public ::testing::TestWithParam<WavFormCase> {};

TEST_P(SoundDecodingWavForm, EffectComesOutAtTheDeviceRate) {
  const WavFormCase& c = GetParam();
  test::TempDir dir("wav-form");
  const fs::path file = dir.path() / "effect.wav";
  write_pcm_wav(file, c.rate, c.channels, c.frames);
  Clip clip;
  ASSERT_TRUE(decode_effect(file.string(), clip));
  EXPECT_EQ(clip.channels, c.expected_channels);
  // A resampler may round the length by a frame or so.
  EXPECT_NEAR(static_cast<double>(clip.frames()), c.expected_frames, 2.0);
}

const WavFormCase wav_form_cases[] = {
    {"MonoAtTheDeviceRate", 44100, 1, 441, 1, 441},
    {"StereoAtTheDeviceRate", 44100, 2, 441, 2, 441},
    {"MonoAtHalfTheRate", 22050, 1, 2205, 1, 4410},
    {"StereoAtTwiceTheRate", 88200, 2, 8820, 2, 4410},
    {"FourChannelsMixedDownToTwo", 44100, 4, 441, 2, 441},
};

// The case names become test names, so they must be letters, digits and underscores only, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Forms, SoundDecodingWavForm, ::testing::ValuesIn(wav_form_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnknownCase {
  const char* name;
  std::vector<unsigned char> bytes;
};

class SoundDecodingUnknown : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(SoundDecodingUnknown, NeitherEffectNorMusic) {
  const UnknownCase& c = GetParam();
  test::TempDir dir("sound-unknown");
  const fs::path file = dir.path() / "sound.ogg";
  test::write_bytes(file, c.bytes);
  // The clip is filled in beforehand so that a failed decode can be seen to leave it unchanged.
  Clip clip{2, {1, 2}};
  EXPECT_FALSE(decode_effect(file.string(), clip));
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{1, 2})) << "left untouched";
  EXPECT_EQ(open_music(file.string()), nullptr);
}

// The bytes of a literal, embedded zeros included, without its final zero.
template <std::size_t N>
std::vector<unsigned char> text(const char (&s)[N]) {
  // N counts the literal's final zero, so N - 1 drops it and keeps any embedded "\x00":
  // text("OggS") gives 4 bytes.
  return {s, s + N - 1};
}

// The RIFF case is split into two literals because a hex escape takes every hex digit after it, so
// "\x00AVI" would read the "A" as part of the escape.
const UnknownCase unknown_cases[] = {
    {"Empty", {}},
    {"Text", text("not a sound at all")},
    {"RiffWithoutWave", text("RIFF\x24\x00\x00\x00"
                             "AVI LIST")},
    {"WaveHeaderCutShort", text("RIFF\x24\x00\x00\x00WAVEfmt ")},
    {"OggMarkOnly", text("OggS")},
    {"Mp3FrameHeaderOnly", {0xFF, 0xFB, 0x90, 0x64}},
    {"Id3TagOnly", text("ID3\x04\x00\x00\x00\x00\x00\x00")},
};

INSTANTIATE_TEST_SUITE_P(Files, SoundDecodingUnknown, ::testing::ValuesIn(unknown_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundDecoding, MissingFileIsNeitherEffectNorMusic) {
  Clip clip;
  EXPECT_FALSE(decode_effect("/nonexistent/vertil/sound.wav", clip));
  EXPECT_EQ(open_music("/nonexistent/vertil/music.mp3"), nullptr);
}

// Frames are interleaved stereo, two samples each. read may return fewer frames than asked for, so
// this loops until the count is reached or a read returns 0, then trims the vector to the frames
// actually read.
std::vector<std::int16_t> read_frames(MusicSource& music, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  int done = 0;
  while (done < frames) {
    const int got = music.read(out.data() + done * 2, frames - done);
    if (got == 0) break;
    done += got;
  }
  out.resize(static_cast<std::size_t>(done) * 2);
  return out;
}

TEST(SoundDecoding, GeneratedMusicStreamsAndGoesBackToItsStart) {
  const std::unique_ptr<MusicSource> music = open_music(generated("music/zt-tranx.mp3"));
  ASSERT_NE(music, nullptr);
  // One second of music at device_rate.
  const std::vector<std::int16_t> first = read_frames(*music, device_rate);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(device_rate) * 2);
  bool sides_differ = false;
  // Compares the left and right sample of each frame.
  for (std::size_t i = 0; i < first.size(); i += 2) sides_differ |= first[i] != first[i + 1];
  EXPECT_TRUE(sides_differ) << "a stereo piece";
  // Reading a further second moves the position away from the start, so the equality after rewind
  // shows that rewind really goes back.
  read_frames(*music, device_rate);
  ASSERT_TRUE(music->rewind());
  EXPECT_EQ(read_frames(*music, device_rate), first);
}

TEST(SoundDecoding, WavMusicComesOutInStereo) {
  test::TempDir dir("wav-music");
  const fs::path file = dir.path() / "piece.wav";
  write_pcm_wav(file, 44100, 1, 3);
  const std::unique_ptr<MusicSource> music = open_music(file.string());
  ASSERT_NE(music, nullptr);
  // Three mono frames, 100, 200 and 300, come back each on both sides; asking for 10 frames stops
  // at the 3 there are.
  EXPECT_EQ(read_frames(*music, 10), (std::vector<std::int16_t>{100, 100, 200, 200, 300, 300}));
  ASSERT_TRUE(music->rewind());
  EXPECT_EQ(read_frames(*music, 1), (std::vector<std::int16_t>{100, 100}));
}

// The kit's sound on the dummy device, which plays in real time.
class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is kept so TearDown can restore it; one that was set but empty is treated as
    // absent and removed at the end.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_driver_ = old;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio_.open());
  }
  void TearDown() override {
    audio_.close();
    if (old_driver_.empty()) {
      ::unsetenv("SDL_AUDIODRIVER");
    } else {
      ::setenv("SDL_AUDIODRIVER", old_driver_.c_str(), 1);
    }
  }
  // Whether the music stops within `seconds`.
  bool music_stops_within(double seconds) {
    // Polls every 10 ms until the deadline, then checks once more in case the music ended during
    // the last sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!audio_.is_music_playing()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !audio_.is_music_playing();
  }

  std::string old_driver_;
  test::TempDir dir_{"sound-device"};
  sdl::Audio audio_;
};

TEST_F(SoundDevice, MusicOncePlaysToItsEnd) {
  // 4410 frames at 44100 Hz.
  write_pcm_wav(dir_.path() / "short.wav", 44100, 2, 4410);  // a tenth of a second
  ASSERT_EQ(audio_.play_music(dir_.file("short.wav"), 1), 0);
  EXPECT_TRUE(music_stops_within(5.0));
}

TEST_F(SoundDevice, LoopingMusicGoesOn) {
  write_pcm_wav(dir_.path() / "short.wav", 44100, 2, 441);  // a hundredth of a second
  ASSERT_EQ(audio_.play_music(dir_.file("short.wav"), 3), 0);
  // Each pass of the 441-frame file lasts 10 ms, so music still playing after half a second has
  // gone round many times.
  EXPECT_FALSE(music_stops_within(0.5));
  EXPECT_EQ(audio_.stop_music(), 0);
  EXPECT_FALSE(audio_.is_music_playing());
}

TEST_F(SoundDevice, MusicThatCannotBeOpenedStillStopsThePieceBefore) {
  ASSERT_EQ(audio_.play_music(generated("music/zt-tranx.mp3"), 3), 0);
  EXPECT_TRUE(audio_.is_music_playing());
  // Opening the missing file fails with -1, and the piece that was playing is stopped anyway.
  EXPECT_EQ(audio_.play_music(dir_.file("missing.mp3"), 3), -1);
  EXPECT_FALSE(audio_.is_music_playing());
}

TEST_F(SoundDevice, EveryGeneratedEffectLoadsAndPlays) {
  for (const char* name : {"ef_kon.ogg", "ef_kpon.ogg", "levelup.ogg", "ready.ogg", "exploser1.wav",
                           "exploser2.wav", "exploser3.wav", "kati.wav"}) {
    SCOPED_TRACE(name);
    const int handle = audio_.load_sound(generated(std::string("sound/") + name), 3);
    ASSERT_GT(handle, 0);
    // Four starts of three voices: the fourth takes the oldest one's place.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(audio_.play_sound(handle, 1), 0);
  }
  // 999 is a handle that was never loaded here, so playing it fails with -1.
  EXPECT_EQ(audio_.play_sound(999, 1), -1);
}

}  // namespace
}  // namespace vertil::sound
