// The named sound-effect table: kit sound handles by name (the file name
// without directory and extension). Registering a name twice keeps the
// first handle; the kit releases the sounds when it ends.
#pragma once

#include <map>
#include <string>

namespace vertil {

class Kit;

class Sounds {
 public:
  // Every effect can sound this many times at once.
  static constexpr int voices = 3;

  explicit Sounds(Kit& kit) : kit_(&kit) {}
  virtual ~Sounds() = default;

  // Loads every matching file of the directory, registering even those the
  // kit cannot load (with handle -1, without a message). Resets the
  // files-loaded counter first. 0, or -1 when nothing matches.
  virtual int load_pattern(const std::string& directory, const std::string& pattern);
  // "*.wav", "*.ogg", "*.mp3" in order; the number of names afterwards.
  virtual int load_directory(const std::string& directory);
  // Loads one file; one the kit cannot load shows the "SoundLoadError" box
  // with the path and stays unregistered. Returns 0.
  virtual int load_file(const std::string& path);
  // Files loaded by the latest load_pattern call (so 0 after a
  // load_directory whose last pattern matched nothing).
  virtual int files_loaded() const { return files_loaded_; }
  // The handle, or 0 (no sound) for a name that is then inserted with 0.
  virtual int handle(const std::string& name);

  int count() const { return static_cast<int>(handles_.size()); }

 private:
  Kit* kit_;
  int files_loaded_ = 0;
  std::map<std::string, int, std::less<>> handles_;
};

}  // namespace vertil
