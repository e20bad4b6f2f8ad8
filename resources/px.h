// The tune player's door to the tune library: opens the library at run time,
// looks its functions up by name and forwards calls to them.
//
// The library is optional. Without it (or without one of its functions)
// every call returns 0 or does nothing, and the game plays on without
// tunes. The player never shows a message about it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/kit.h"
#include "platform/os.h"
#include "resources/tune_library_api.h"
#include "resources/tune_settings.h"

namespace vertil {

class Px {
 public:
  explicit Px(std::string library_file = tune_library_file)
      : library_file_(std::move(library_file)) {}
  Px(const Px&) = delete;
  Px& operator=(const Px&) = delete;
  // Does not call the library's release; shut-down does that through
  // release() (or end_player) before the player is destroyed.
  virtual ~Px() = default;

  // Opens the library and looks up every function; absent ones stay null.
  // True when the library is open afterwards.
  virtual bool load_library();
  // Refreshes the tune information from the library.
  virtual void read_tune_info();
  // Opens the library when needed, stores the settings and hands them to
  // the library. 0 without the library.
  virtual int ready(WindowHandle window, int channels, int samples_per_second, int bits,
                    float buffer_seconds, int use_direct_sound, tune_api::SampleCallback callback);
  virtual int reset(WindowHandle window, int channels, int samples_per_second, int bits,
                    float buffer_seconds, int use_direct_sound, tune_api::SampleCallback callback);
  // The library's release, then the library is closed: from then on the
  // player counts as absent. 0 without the library.
  virtual int release();
  virtual void* direct_sound();
  virtual const char* last_error();
  // 1 when the tune was loaded, which also refreshes the tune information.
  virtual int tune_load(void* module, const char* type_name, const char* file_name);
  virtual int tune_read(void* data, int size);
  virtual int tune_release();
  virtual int tune_start(int start_sample, int fade_in_ms);
  virtual int tune_fadeout(int ms);
  virtual void tune_set_volume(float volume);
  virtual int tune_stop();
  virtual int tune_is_streaming();
  virtual void tune_set_loop(std::uint8_t loop);
  virtual int tune_vomit(void* buffer, int sample_count);

  bool library_loaded() const { return module_.is_open(); }
  // Where the library is looked for; takes effect at the next load.
  void set_library_file(std::string file) { library_file_ = std::move(file); }
  const std::string& library_file() const { return library_file_; }
  const Pxtone& settings() const { return settings_; }
  const Pxtune& tune_info() const { return tune_info_; }

 protected:
  // The library function, or null when the library is closed or lacks it.
  template <typename F>
  F function(int index) const {
    return module_.is_open() ? reinterpret_cast<F>(functions_.at(static_cast<std::size_t>(index)))
                             : nullptr;
  }

 private:
  void store_settings(int channels, int samples_per_second, int bits, float buffer_seconds,
                      int use_direct_sound);

  std::array<void (*)(), tune_api::function_names.size()> functions_{};
  DynamicLibrary module_;
  Pxtone settings_;
  Pxtune tune_info_;
  std::string library_file_;
};

// Index of each library function in the player's table.
namespace tune_fn {
inline constexpr int ready = 0;
inline constexpr int reset = 1;
inline constexpr int get_direct_sound = 2;
inline constexpr int get_last_error = 3;
inline constexpr int get_quality = 4;
inline constexpr int release = 5;
inline constexpr int tune_load = 6;
inline constexpr int tune_read = 7;
inline constexpr int tune_release = 8;
inline constexpr int tune_start = 9;
inline constexpr int tune_fadeout = 10;
inline constexpr int tune_set_volume = 11;
inline constexpr int tune_stop = 12;
inline constexpr int tune_is_streaming = 13;
inline constexpr int tune_set_loop = 14;
inline constexpr int tune_get_information = 15;
inline constexpr int tune_get_repeat_meas = 16;
inline constexpr int tune_get_play_meas = 17;
inline constexpr int tune_get_name = 18;
inline constexpr int tune_get_comment = 19;
inline constexpr int tune_vomit = 20;
}  // namespace tune_fn

}  // namespace vertil
