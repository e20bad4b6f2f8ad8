// The tune player of the hub: the library door of Px plus the table of tune
// files by name, filled by scanning a directory for "*.pttune" and "*.ptcop".
// Registering opens no file; the library opens a tune when it is loaded.
#pragma once

#include <map>
#include <string>

#include "resources/px.h"

namespace vertil {

class Kit;

class Pxs : public Px {
 public:
  explicit Pxs(Kit& kit, std::string library_file = tune_library_file)
      : Px(std::move(library_file)), kit_(&kit) {}

  // Opens the library when needed and readies it for the kit's window:
  // mono, 44100 samples a second, 16 bits, a 0.1 second buffer. 0 without
  // the library.
  virtual int start_player();
  virtual int end_player();
  // Stops a streaming tune, then asks the library to load the file
  // registered under the name (an unknown name is inserted with an empty
  // path). 1 when loaded; 0 without the library.
  virtual int load_tune(const char* name);
  virtual int load_tune(const std::string& name);
  // Registers the matching files: 0, or -1 when nothing matches.
  virtual int load_pattern(const std::string& directory, const std::string& pattern);
  // "*.pttune", then "*.ptcop"; the number of tunes afterwards.
  virtual int load_directory(const std::string& directory);
  virtual int count() const { return static_cast<int>(tunes_.size()); }

  // The registered path, as registered ("" for an unknown name, which is
  // not inserted here).
  std::string path(const std::string& name) const;

 private:
  Kit* kit_;
  std::map<std::string, std::string, std::less<>> tunes_;
};

}  // namespace vertil
