/*
 * Sounds loads each file through the kit and keeps its handle under a name. Pattern scans register
 * every entry whatever handle comes back, while load_file registers only handles other than -1.
 */
#include "resources/sounds.h"

#include "platform/kit.h"
#include "platform/os.h"
#include "resources/resource_name.h"

namespace vertil {

int Sounds::load_pattern(const std::string& directory, const std::string& pattern) {
  // Reset before the listing, so a pattern that matches nothing leaves the counter at 0.
  files_loaded_ = 0;
  const std::vector<DirEntry> found = list_directory(directory, pattern);
  if (found.empty()) return -1;
  const std::string prefix = directory_prefix(directory);
  for (const DirEntry& file : found) {
    if (file.is_directory) continue;
    const int handle = kit_->kit_load_sound(prefix + file.name, voices, -1);
    // The counter also counts entries whose name was already present, since emplace keeps the old
    // handle.
    handles_.emplace(name_from_pattern(file.name, pattern), handle);
    ++files_loaded_;
  }
  return 0;
}

int Sounds::load_directory(const std::string& directory) {
  for (const char* pattern : {"*.wav", "*.ogg", "*.mp3"}) load_pattern(directory, pattern);
  return count();
}

int Sounds::load_file(const std::string& path) {
  const int handle = kit_->kit_load_sound(path, voices, -1);
  if (handle == -1) {
    kit_->kit_message_box(nullptr, path, "SoundLoadError", MessageBoxButtons::ok);
    return 0;
  }
  handles_.emplace(name_from_path(path), handle);
  return 0;
}

int Sounds::handle(const std::string& name) {
  return handles_[name];
}

}  // namespace vertil
