/*
 * Collects music file paths by name from single files or directory scans; nothing is opened or
 * checked here.
 */
#include "resources/musics.h"

#include "platform/os.h"
#include "resources/resource_name.h"

namespace vertil {

int Musics::load_pattern(const std::string& directory, const std::string& pattern) {
  const std::vector<DirEntry> found = list_directory(directory, pattern);
  if (found.empty()) return -1;
  const std::string prefix = directory_prefix(directory);
  for (const DirEntry& file : found) {
    if (!file.is_directory) load_file(prefix + file.name);
  }
  return 0;
}

int Musics::load_directory(const std::string& directory) {
  for (const char* pattern : {"*.mid", "*.mp3"}) load_pattern(directory, pattern);
  return count();
}

int Musics::load_file(const std::string& path) {
  // emplace keeps the first path of a name, so in a directory scan a .mid file wins over a .mp3
  // file of the same name.
  paths_.emplace(name_from_path(path), path);
  return 0;
}

std::string Musics::path(const std::string& name) {
  return paths_[name];
}

}  // namespace vertil
