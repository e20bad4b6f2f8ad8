// Sound effects and music of the SDL kit, on SDL2_mixer. When no audio
// device can be opened every call quietly does nothing, so the game runs
// without sound rather than not at all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdl_handles.h"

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
  bool is_open() const { return open_; }

  // Handle, or -1 when the file cannot be read. Without a device the file is
  // only checked for being readable, so the game reports no load errors.
  int load_sound(const std::string& path, int voices);
  int play_sound(int handle, int play_type);
  int play_music(const std::string& path, int play_type);
  int stop_music();

 private:
  struct Effect {
    Ptr<Mix_Chunk> chunk;
    int voices = 1;
    std::vector<int> channels;  // channels it was last started on, oldest first
  };

  bool open_ = false;
  bool subsystem_started_ = false;
  std::map<int, Effect> effects_;
  int next_handle_ = 1;
  Ptr<Mix_Music> music_;
};

}  // namespace vertil::sdl
