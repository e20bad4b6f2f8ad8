#include "platform/sdl_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/kit.h"

namespace vertil::sdl {

namespace {
constexpr int mixing_channels = 32;
constexpr int play_type_loop = 3;
}  // namespace

bool Audio::open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vertil: no sound: %s\n", SDL_GetError());
    return false;
  }
  subsystem_started_ = true;
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "vertil: no sound: %s\n", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
    return false;
  }
  Mix_AllocateChannels(mixing_channels);
  open_ = true;
  return true;
}

void Audio::close() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  // Chunks and music go before the device that plays them.
  music_.reset();
  effects_.clear();
  if (open_) {
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
  }
  if (subsystem_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
  }
}

int Audio::load_sound(const std::string& path, int voices) {
  const std::string file = native_path(path);
  Effect effect;
  effect.voices = std::max(1, voices);
  if (open_) {
    effect.chunk.reset(Mix_LoadWAV(file.c_str()));
    if (!effect.chunk) return -1;
  } else {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) return -1;
    SDL_RWclose(stream);
  }
  const int handle = next_handle_++;
  effects_.emplace(handle, std::move(effect));
  return handle;
}

int Audio::play_sound(int handle, int play_type) {
  const auto it = effects_.find(handle);
  if (it == effects_.end()) return -1;
  Effect& effect = it->second;
  if (!open_ || !effect.chunk) return 0;
  // Forget the channels that have stopped or now play something else.
  std::erase_if(effect.channels, [&](int channel) {
    return Mix_Playing(channel) == 0 || Mix_GetChunk(channel) != effect.chunk.get();
  });
  // All voices busy: the oldest one gives way, as a voice buffer would.
  if (static_cast<int>(effect.channels.size()) >= effect.voices) {
    Mix_HaltChannel(effect.channels.front());
    effect.channels.erase(effect.channels.begin());
  }
  const int loops = play_type == play_type_loop ? -1 : 0;
  const int channel = Mix_PlayChannel(-1, effect.chunk.get(), loops);
  if (channel < 0) return -1;
  effect.channels.push_back(channel);
  return 0;
}

int Audio::play_music(const std::string& path, int play_type) {
  stop_music();
  if (!open_ || path.empty()) return path.empty() ? 0 : -1;
  music_.reset(Mix_LoadMUS(native_path(path).c_str()));
  if (!music_) return -1;
  const int loops = play_type == play_type_loop ? -1 : 1;
  return Mix_PlayMusic(music_.get(), loops) == 0 ? 0 : -1;
}

int Audio::stop_music() {
  if (open_) Mix_HaltMusic();
  music_.reset();
  return 0;
}

}  // namespace vertil::sdl
