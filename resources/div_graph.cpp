/*
 * Cuts one image file into equal cells. cell_grid works out how many cells of a given size fit,
 * load_cells asks the kit for that many handles and stores one Graph per cell, and load_auto first
 * probes the file's size to feed cell_grid. The scratch cell current_ is shared state: loading,
 * cell and cell_ref all overwrite it.
 */
#include "resources/div_graph.h"

#include "platform/kit.h"

namespace vertil {

// Example: a 160x64 image with 32x16 cells gives 5 columns and 4 rows, and a cell width of 0 gives
// one 160-wide column. An unreadable image (size 0) with cell size 0 gives 0 columns, so no cells
// are asked for.
CellGrid cell_grid(int image_width, int image_height, int cell_width, int cell_height) {
  CellGrid grid;
  grid.cell_width = cell_width < 1 ? image_width : cell_width;
  grid.cell_height = cell_height < 1 ? image_height : cell_height;
  grid.columns = image_width / (grid.cell_width == 0 ? 1 : grid.cell_width);
  grid.rows = image_height / (grid.cell_height == 0 ? 1 : grid.cell_height);
  return grid;
}

int DivGraph::load_cells(Kit& kit, const std::string& path, int count, int columns, int rows,
                         int cell_width, int cell_height) {
  // A negative count becomes 0, so the handle vector below is never built with a negative size.
  count_ = count < 0 ? 0 : count;
  columns_ = columns;
  rows_ = rows;
  cell_width_ = cell_width;
  cell_height_ = cell_height;
  // The kit reports failure for an empty request too, so a file that
  // yields no cell is reported like one that cannot be read.
  std::vector<int> handles(static_cast<std::size_t>(count_), -1);
  const int result = kit.kit_load_div_image(path, count_, columns, rows, cell_width, cell_height,
                                            handles.empty() ? nullptr : handles.data(), 0);
  // Each cell gets the requested cell size, not a measured one. current_ builds each copy and ends
  // up holding the last cell.
  cells_.reserve(cells_.size() + handles.size());
  for (int handle : handles) {
    current_.set(handle, cell_width, cell_height);
    cells_.push_back(current_);
  }
  return result;
}

int DivGraph::load_auto(Kit& kit, const std::string& path, int cell_width, int cell_height) {
  current_.load(kit, path);
  const CellGrid grid = cell_grid(current_.width(), current_.height(), cell_width, cell_height);
  current_.release(kit);
  return load_cells(kit, path, grid.columns * grid.rows, grid.columns, grid.rows, grid.cell_width,
                    grid.cell_height);
}

Graph DivGraph::cell(int i) {
  if (valid(i)) current_ = cells_.at(static_cast<std::size_t>(i));
  return current_;
}

Graph* DivGraph::cell_ref(int i) {
  if (!valid(i)) return nullptr;
  current_ = cells_.at(static_cast<std::size_t>(i));
  return &current_;
}

int DivGraph::handle(int i) const {
  return valid(i) ? cells_.at(static_cast<std::size_t>(i)).handle() : -1;
}

int DivGraph::width(int i) const {
  return valid(i) ? cells_.at(static_cast<std::size_t>(i)).width() : 0;
}

int DivGraph::height(int i) const {
  return valid(i) ? cells_.at(static_cast<std::size_t>(i)).height() : 0;
}

void DivGraph::release_all(Kit& kit) {
  for (Graph& g : cells_) g.release(kit);
  cells_.clear();
  count_ = 0;
}

}  // namespace vertil
