// One image file cut into equal cells, numbered row by row from the top
// left: in an image of 5 columns, cell 7 is row 1, column 2. The cell number
// selects an animation frame, a colour variant or a graphic-font character.
#pragma once

#include <string>
#include <vector>

#include "resources/graph.h"

namespace vertil {

class Kit;

class DivGraph {
 public:
  DivGraph() = default;
  virtual ~DivGraph() = default;
  DivGraph(const DivGraph&) = default;
  DivGraph& operator=(const DivGraph&) = default;

  // Asks the kit for count cells and appends one Graph per handle (all -1
  // when the kit fails). Returns the kit's result, 0 or -1.
  virtual int load_cells(Kit& kit, const std::string& path, int count, int columns, int rows,
                         int cell_width, int cell_height);
  // Probes the file for its size; a cell size below 1 means the whole
  // width or height. Then load_cells with as many cells as fit.
  virtual int load_auto(Kit& kit, const std::string& path, int cell_width, int cell_height);
  virtual bool valid(int i) const { return i >= 0 && i < count_; }
  virtual int count() const { return count_; }
  // Copies cell i into the scratch cell when i is valid; returns the scratch
  // cell (for an invalid i, the cell fetched before).
  virtual Graph cell(int i);
  // The scratch cell holding cell i, or null when i is not valid.
  virtual Graph* cell_ref(int i);
  // -1 for an invalid cell.
  virtual int handle(int i) const;
  // The same answer as handle(i), worked out in place: drawers ask it for
  // every picture of every frame. (Nothing derives from these classes, so
  // the virtual calls would only ever reach these same bodies.)
  int cell_handle(int i) const {
    return i >= 0 && i < count_ ? cells_[static_cast<std::size_t>(i)].Graph::handle() : -1;
  }
  // 0 for an invalid cell.
  virtual int width(int i) const;
  virtual int height(int i) const;
  virtual int columns() const { return columns_; }
  virtual int rows() const { return rows_; }
  virtual int cell_width() const { return cell_width_; }
  virtual int cell_height() const { return cell_height_; }
  virtual void release_all(Kit& kit);

  const Graph& current() const { return current_; }

 private:
  int count_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Graph> cells_;
  Graph current_;
  int cell_width_ = 0;
  int cell_height_ = 0;
};

// Columns and rows of cells that fit an image: a cell size below 1 takes
// the whole image dimension, and a zero divisor counts as 1.
struct CellGrid {
  int cell_width = 0;
  int cell_height = 0;
  int columns = 0;
  int rows = 0;
};
CellGrid cell_grid(int image_width, int image_height, int cell_width, int cell_height);

}  // namespace vertil
