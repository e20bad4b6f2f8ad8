// The named music table: the path of each music file by name. Files are
// not opened here; the kit opens one each time that music is started.
#pragma once

#include <map>
#include <string>

namespace vertil {

class Musics {
 public:
  virtual ~Musics() = default;

  // Registers every matching file of the directory through load_file.
  // 0, or -1 when nothing matches.
  virtual int load_pattern(const std::string& directory, const std::string& pattern);
  // "*.mid", then "*.mp3"; the number of names afterwards.
  virtual int load_directory(const std::string& directory);
  // Registers the path, exactly as given, under its name. Returns 0.
  virtual int load_file(const std::string& path);
  // The registered path; an unknown name is inserted with an empty path.
  virtual std::string path(const std::string& name);

  int count() const { return static_cast<int>(paths_.size()); }

 private:
  std::map<std::string, std::string, std::less<>> paths_;
};

}  // namespace vertil
