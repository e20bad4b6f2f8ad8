// An object's footprint in its scene's spatial partition: the grid cells it
// covers, the centre they were computed at, and the ids found in them.
#pragma once

#include <cstdint>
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
  // Asked again for the same cells of the same partition, unchanged since
  // (its stamp), and the same own id, the list is handed back as it was:
  // a body moving a pixel nearly always covers the cells it covered.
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
  // [first, end) of the covered columns and rows.
  struct Span {
    int first_column = 0;
    int end_column = 0;
    int first_row = 0;
    int end_row = 0;
    bool operator==(const Span&) const = default;
  };

  Partition* partition_;
  Point recorded_centre_{0.0, 0.0};
  std::vector<Cell> cells_;
  std::vector<int> neighbours_;
  // What the cell list was made from; the half diagonal is remembered with
  // the unscaled size it came from (compared as bits).
  Span span_;
  bool cells_made_ = false;
  double radius_width_ = 0;
  double radius_height_ = 0;
  double radius_ = 0;
  // What the neighbour list was made from: the partition's stamp, the own
  // id, and whether the cells have changed since (compute clears it only
  // when the span moved).
  bool neighbours_made_ = false;
  std::uint64_t neighbours_stamp_ = 0;
  int neighbours_own_id_ = 0;
};

// The covered cells of a rectangle of size w x h centred at (x, y) on a grid
// of cell size c, in the order rows outer, columns inner. Appends to out.
void covered_cells(double x, double y, double w, double h, double c, std::vector<Cell>& out);

}  // namespace vertil
