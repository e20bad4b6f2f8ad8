// An object's footprint in its scene's spatial partition: the grid cells it
// covers, the centre they were computed at, and the ids found in them.
#pragma once

#include <vector>

#include "geometry/point.h"

namespace vertil {

class Obj;
class Partition;

// A partition cell as (column, row).
struct Cell {
  int column = 0;
  int row = 0;
  bool operator==(const Cell&) const = default;
};

class Part {
 public:
  // The partition of the object's scene; every operation but the cell list
  // needs one.
  explicit Part(Partition* partition = nullptr) : partition_(partition) {}

  void set_partition(Partition* partition) { partition_ = partition; }
  Partition* partition() const { return partition_; }

  // Fills the cell list from the object's centre and unscaled size:
  // half-diagonal radius, 1-pixel margin, rows outer, columns inner.
  void compute(const Obj& object);
  // Ids registered in the covered cells, except own_id; ascending, unique.
  const std::vector<int>& neighbours(int own_id);
  // The list the last neighbours call gave (empty before any).
  const std::vector<int>& last_neighbours() const { return neighbours_; }
  void enter(int id) const;
  // Leaves the cells of the last compute (cells never entered are skipped).
  void leave(int id) const;

  const std::vector<Cell>& cells() const { return cells_; }
  Point recorded_centre() const { return recorded_centre_; }
  void set_recorded_centre(Point p) { recorded_centre_ = p; }

 private:
  Partition* partition_;
  Point recorded_centre_{0.0, 0.0};
  std::vector<Cell> cells_;
  std::vector<int> neighbours_;
};

// The covered cells of a rectangle of size w x h centred at (x, y) on a grid
// of cell size c, in the order rows outer, columns inner. Appends to out.
void covered_cells(double x, double y, double w, double h, double c, std::vector<Cell>& out);

}  // namespace vertil
