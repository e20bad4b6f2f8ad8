// The sound the SDL kit sends to its audio device: one music stream and up
// to 32 effects at once, added into 16-bit stereo frames at the device's
// rate. Effects stay in their decoded form (one or two channels) and are
// spread to stereo while they are added, so a mono effect costs half the
// memory it would as stereo.
//
// Nothing here locks: the owner calls every member under the device's lock
// (the mixing runs on the audio thread). No library types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vertil::sound {

// A decoded effect: 16-bit samples at the device's rate, `channels` (1 or 2)
// interleaved.
struct Clip {
  int channels = 1;
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// Music read as it plays, already in the device's form (stereo, its rate).
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  // Writes up to `frames` stereo frames; returns how many, 0 at the end of
  // the piece (or on a read error, which ends it too).
  virtual int read(std::int16_t* out, int frames) = 0;
  // Back to the first frame; false when the source cannot go back.
  virtual bool rewind() = 0;
};

class Mixer {
 public:
  static constexpr int voice_count = 32;

  // Starts `clip` from its first frame for the effect `effect`. When that
  // effect already sounds on `voices` voices (at least 1), the one started
  // longest ago stops first. The clip takes the free voice of the lowest
  // number; returns that number, or -1 when all 32 are busy. `clip` must
  // outlive its voices (stop_all before freeing clips).
  int play(int effect, const Clip& clip, int voices, bool loop);
  void stop_all();

  // Plays `music` from where it stands, once or looping (going back to its
  // start at each end). Returns the music playing before, to be destroyed
  // by the caller outside the lock; null when there was none.
  std::unique_ptr<MusicSource> set_music(std::unique_ptr<MusicSource> music, bool loop);
  bool is_music_playing() const { return music_ != nullptr && !music_ended_; }
  bool is_voice_playing(int voice) const { return voices_[voice].clip != nullptr; }

  // Fills `frames` stereo frames: the music first, then every voice in
  // voice order added with saturation (a sum beyond 16 bits is held at the
  // limit). Silence where nothing plays.
  void mix(std::int16_t* out, int frames);

 private:
  struct Voice {
    const Clip* clip = nullptr;
    std::size_t position = 0;  // next frame
    bool loop = false;
    int effect = 0;
    std::uint64_t started = 0;  // order of starts, for giving way
  };

  void mix_music(std::int16_t* out, int frames);
  static void add_voice(Voice& voice, std::int16_t* out, int frames);

  Voice voices_[voice_count];
  std::uint64_t starts_ = 0;
  std::unique_ptr<MusicSource> music_;
  bool music_loop_ = false;
  bool music_ended_ = false;
};

}  // namespace vertil::sound
