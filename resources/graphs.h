// The named image table: image files by name (the file name without
// directory and extension), each cut into cells.
//
// Every lookup uses map-subscript semantics: an unknown name is inserted
// with an empty entry and the answer comes from that entry (-1 for a
// handle, 0 for sizes and counts). Lookups never fail, and a misspelt name
// leaves an empty entry behind. Registering a name twice keeps the first.
#pragma once

#include <map>
#include <string>

#include "resources/div_graph.h"
#include "resources/table_stamp.h"

namespace vertil {

class Kit;

class Graphs {
 public:
  explicit Graphs(Kit& kit) : kit_(&kit) {}
  virtual ~Graphs() = default;

  // Loads every file of the directory that matches the wildcard pattern,
  // each with the cell size of its ".ini" side file. 0, or -1 when nothing
  // matches or the directory does not exist.
  virtual int load_pattern(const std::string& directory, const std::string& pattern);
  // The seven image patterns in order (bitmaps first); returns the number of
  // entries afterwards.
  virtual int load_directory(const std::string& directory);
  // Loads one file with that cell size (below 1: the whole image). A file
  // the kit cannot cut shows the "GraphLoadError" box with the path, and is
  // still registered with its cell count. Returns 0.
  virtual int load_file(const std::string& path, int cell_width, int cell_height);
  virtual int count() const { return static_cast<int>(entries_.size()); }
  virtual int handle(const std::string& name, int cell);
  virtual int cell_width(const std::string& name, int cell);
  virtual int cell_height(const std::string& name, int cell);
  virtual int cell_count(const std::string& name);
  virtual int columns(const std::string& name);
  virtual int rows(const std::string& name);
  virtual DivGraph& entry(const std::string& name);
  virtual DivGraph entry_copy(const std::string& name);
  // While this is unchanged, a reference entry() gave is still the entry of
  // that name (the table was neither loaded into nor assigned over), so a
  // drawer may keep it instead of finding the name again each frame. The
  // entry's own cells are read through the reference, so nothing about them
  // is kept stale.
  std::uint64_t stamp() const { return stamp_.value(); }

 private:
  void load_named(const std::string& name, const std::string& path, int cell_width,
                  int cell_height);

  Kit* kit_;
  std::map<std::string, DivGraph, std::less<>> entries_;
  TableStamp stamp_;
};

}  // namespace vertil
