/*
 * Fills the named image table from single files or directory scans. Every load goes through
 * load_named, which probes the file's size, cuts the file into cells with DivGraph, registers it
 * under the name and renews the stamp. The per-name queries forward to that entry's DivGraph.
 */
#include "resources/graphs.h"

#include "platform/kit.h"
#include "platform/os.h"
#include "resources/image_side_file.h"
#include "resources/resource_name.h"

namespace vertil {

namespace {
constexpr const char* image_patterns[] = {"*.bmp", "*.jpg",  "*.jpeg", "*.png",
                                          "*.dds", "*.argb", "*.tga"};
}  // namespace

void Graphs::load_named(const std::string& name, const std::string& path, int cell_width,
                        int cell_height) {
  Graph probe;
  probe.load(*kit_, path);
  const CellGrid grid = cell_grid(probe.width(), probe.height(), cell_width, cell_height);
  // The probe served only to get the size, so its kit image is deleted before the file is loaded
  // again as cells.
  probe.release(*kit_);

  DivGraph image;
  if (image.load_cells(*kit_, path, grid.columns * grid.rows, grid.columns, grid.rows,
                       grid.cell_width, grid.cell_height) == -1) {
    kit_->kit_message_box(nullptr, path, "GraphLoadError", MessageBoxButtons::ok);
  }
  entries_.emplace(name, std::move(image));
  // The stamp is renewed on every load, even when the name was already taken, so drawers holding
  // an entry() reference look the name up again.
  stamp_.renew();
}

int Graphs::load_file(const std::string& path, int cell_width, int cell_height) {
  load_named(name_from_path(path), path, cell_width, cell_height);
  return 0;
}

int Graphs::load_pattern(const std::string& directory, const std::string& pattern) {
  const std::vector<DirEntry> found = list_directory(directory, pattern);
  if (found.empty()) return -1;
  const std::string prefix = directory_prefix(directory);
  for (const DirEntry& file : found) {
    if (file.is_directory) continue;
    const std::string name = name_from_pattern(file.name, pattern);
    // Without a side file both sizes stay -1, so the whole image becomes a single cell.
    const SideFileCellSize cells = read_side_file(prefix + name + ".ini");
    load_named(name, prefix + file.name, cells.width, cells.height);
  }
  return 0;
}

int Graphs::load_directory(const std::string& directory) {
  // Each pattern's -1 is ignored, so a directory that holds only some of the formats still loads
  // them.
  for (const char* pattern : image_patterns) load_pattern(directory, pattern);
  return count();
}

int Graphs::handle(const std::string& name, int cell) {
  return entries_[name].handle(cell);
}

int Graphs::cell_width(const std::string& name, int cell) {
  return entries_[name].width(cell);
}

int Graphs::cell_height(const std::string& name, int cell) {
  return entries_[name].height(cell);
}

int Graphs::cell_count(const std::string& name) {
  return entries_[name].count();
}

int Graphs::columns(const std::string& name) {
  return entries_[name].columns();
}

int Graphs::rows(const std::string& name) {
  return entries_[name].rows();
}

DivGraph& Graphs::entry(const std::string& name) {
  return entries_[name];
}

DivGraph Graphs::entry_copy(const std::string& name) {
  return entries_[name];
}

}  // namespace vertil
