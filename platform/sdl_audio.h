// Sound effects and music of the SDL kit: our own mixer (sound_mixer.h) on
// an SDL audio device, 44.1 kHz 16-bit stereo in blocks of 1024 frames.
// When no audio device can be opened every call quietly does nothing, so the
// game runs without sound rather than not at all.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sound_mixer.h"

namespace vertil::sdl {

class Audio {
 public:
  Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio() { close(); }

  // Opens the device; false (and a note on standard error) when it cannot.
  bool open();
  void close();
  bool is_open() const { return device_ != 0; }

  // Handle, or -1 when the file cannot be read or decoded. Without a device
  // the file is only checked for being readable, so the game reports no
  // load errors. `decoded`, when given, is the file already decoded whole
  // (sound::decode_effect), taken instead of decoding it again.
  int load_sound(const std::string& path, int voices, sound::Clip* decoded = nullptr);
  // Starts an effect from its beginning (play type 3 loops it). The
  // effect's `voices` from its load bound how many of it sound at once: the
  // one started longest ago gives way. 0 when started or when there is no
  // device, -1 for an unknown handle or when 32 effects already sound.
  int play_sound(int handle, int play_type);
  // Stops the music playing, then starts the piece at `path` (play type 3
  // loops it, any other plays it once). An empty path only stops: 0.
  // -1 when the file cannot be opened or there is no device.
  int play_music(const std::string& path, int play_type);
  int stop_music();

  // For tests: whether the music started last still sounds.
  bool is_music_playing();

 private:
  struct Effect {
    sound::Clip clip;
    bool decoded = false;
    int voices = 1;
  };

  // The device's callback, on the audio thread.
  static void fill(void* audio, unsigned char* stream, int bytes);

  std::uint32_t device_ = 0;  // SDL's device id, 0 while closed
  bool subsystem_started_ = false;
  sound::Mixer mixer_;  // under the device's lock once it is open
  std::map<int, Effect> effects_;
  int next_handle_ = 1;
};

}  // namespace vertil::sdl
