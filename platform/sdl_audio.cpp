/*
 * Plays sound effects and music through the sound mixer on an SDL audio device, whose callback
 * pulls mixed blocks on the audio thread. Effects are decoded only while a device is open; without
 * one, loads just check the file and plays return without sound. Every mixer change from the game
 * thread runs under DeviceLock, and close stops the device before emptying the mixer and the
 * effect table.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/kit.h"
#include "platform/sound_decoding.h"

namespace vertil::sdl {

namespace {
constexpr int play_type_loop = 3;
constexpr Uint16 block_frames = 1024;

// Holds the device's lock for a scope, so the audio thread never mixes
// while voices or the music change.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};
}  // namespace

void Audio::fill(void* audio, unsigned char* stream, int bytes) {
  // Each stereo frame holds two 16-bit samples, 4 bytes in all, so a 4096-byte block is 1024
  // frames.
  static_cast<Audio*>(audio)->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

bool Audio::open() {
  // A second open on an open device does nothing and reports success.
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vertil: no sound: %s\n", SDL_GetError());
    return false;
  }
  // Recorded so that close quits only a subsystem this object started.
  subsystem_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = sound::device_rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = block_frames;
  wanted.callback = &Audio::fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes, so the
  // mixer always works in one form.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "vertil: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
    return false;
  }
  // The device opens paused; unpausing it starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::close() {
  // The device (and its thread) goes first, then what it was playing.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  mixer_.stop_all();
  mixer_.set_music(nullptr, false);
  effects_.clear();
  if (subsystem_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
  }
}

int Audio::load_sound(const std::string& path, int voices, sound::Clip* decoded) {
  const std::string file = native_path(path);
  Effect effect;
  effect.voices = std::max(1, voices);
  if (device_ != 0) {
    if (decoded != nullptr) {
      // Takes the caller's clip, leaving it moved-from.
      effect.clip = std::move(*decoded);
    } else if (!sound::decode_effect(file, effect.clip)) {
      return -1;
    }
    effect.decoded = true;
  } else {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) return -1;
    SDL_RWclose(stream);
  }
  // Handles count up from 1 and are not reused, even across close.
  const int handle = next_handle_++;
  effects_.emplace(handle, std::move(effect));
  return handle;
}

int Audio::play_sound(int handle, int play_type) {
  const auto it = effects_.find(handle);
  if (it == effects_.end()) return -1;
  const Effect& effect = it->second;
  // An effect loaded before any device opened stays undecoded, so playing it reports success
  // without sound, even after a later open.
  if (device_ == 0 || !effect.decoded) return 0;
  const DeviceLock lock(device_);
  return mixer_.play(handle, effect.clip, effect.voices, play_type == play_type_loop) < 0 ? -1 : 0;
}

int Audio::play_music(const std::string& path, int play_type) {
  // The old piece is dropped first, even when opening the new one then fails.
  stop_music();
  if (device_ == 0 || path.empty()) return path.empty() ? 0 : -1;
  std::unique_ptr<sound::MusicSource> music = sound::open_music(native_path(path));
  if (music == nullptr) return -1;
  const DeviceLock lock(device_);
  mixer_.set_music(std::move(music), play_type == play_type_loop);
  return 0;
}

int Audio::stop_music() {
  if (device_ == 0) return 0;
  std::unique_ptr<sound::MusicSource> before;
  {
    const DeviceLock lock(device_);
    before = mixer_.set_music(nullptr, false);
  }
  return 0;  // `before` closes its file here, outside the lock
}

bool Audio::is_music_playing() {
  if (device_ == 0) return false;
  const DeviceLock lock(device_);
  return mixer_.is_music_playing();
}

}  // namespace vertil::sdl
