/*
 * Pxs pairs the tune library it inherits from Px with a map from tune names to file paths.
 * start_player loads the library on demand and readies it with fixed output settings. load_pattern
 * and load_directory fill the map from directory listings, and load_tune stops any streaming tune
 * and passes the registered path to the library, so a name must be registered before it can play.
 */
#include "resources/pxs.h"

#include "platform/kit.h"
#include "platform/os.h"
#include "resources/resource_name.h"

namespace vertil {

namespace {
constexpr int output_channels = 1;
constexpr int output_rate = 44100;
constexpr int output_bits = 16;
constexpr float output_buffer_seconds = 0.1F;
}  // namespace

int Pxs::start_player() {
  WindowHandle window = kit_->kit_main_window();
  if (!library_loaded()) load_library();
  if (!library_loaded()) return 0;
  // In tune_api::Ready's parameter order, the 1 is use_direct_sound and nullptr is the sample
  // callback.
  return ready(window, output_channels, output_rate, output_bits, output_buffer_seconds, 1,
               nullptr);
}

int Pxs::end_player() {
  return release();
}

int Pxs::load_tune(const char* name) {
  return load_tune(std::string(name == nullptr ? "" : name));
}

int Pxs::load_tune(const std::string& name) {
  if (library_loaded() && tune_is_streaming() != 0) tune_stop();
  // operator[] inserts an unknown name before the library check, so the name is added even when 0
  // is returned.
  const std::string& registered = tunes_[name];
  if (!library_loaded()) return 0;
  // The library opens the file itself, outside the kit, so it gets the
  // path with this platform's separators.
  return tune_load(nullptr, nullptr, native_path(registered).c_str());
}

int Pxs::load_pattern(const std::string& directory, const std::string& pattern) {
  const std::vector<DirEntry> found = list_directory(directory, pattern);
  if (found.empty()) return -1;
  const std::string prefix = directory_prefix(directory);
  for (const DirEntry& file : found) {
    // emplace never replaces an entry, so a name found by both patterns keeps its "*.pttune" path,
    // since load_directory scans that pattern first.
    if (!file.is_directory)
      tunes_.emplace(name_from_pattern(file.name, pattern), prefix + file.name);
  }
  return 0;
}

int Pxs::load_directory(const std::string& directory) {
  for (const char* pattern : {"*.pttune", "*.ptcop"}) load_pattern(directory, pattern);
  return count();
}

std::string Pxs::path(const std::string& name) const {
  const auto it = tunes_.find(name);
  return it == tunes_.end() ? std::string() : it->second;
}

}  // namespace vertil
