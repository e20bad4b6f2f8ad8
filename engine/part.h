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

  // Another partition does not hold what this one was registered as.
  void set_partition(Partition* partition) {
    if (partition != partition_) registration_.entered = false;
    partition_ = partition;
  }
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
  // Registers the id in the cells of the last compute.
  void enter(int id);
  // Leaves the cells of the last compute (cells never entered are skipped).
  void leave(int id);
  // Whether the id is registered through this footprint (entered and not
  // left since) in exactly the cells compute would give for the object now:
  // then leaving and entering again would change no cell's ids. Changes
  // nothing else (the half diagonal it needs is remembered as compute
  // remembers it). False for a footprint copied or assigned from another:
  // what it was registered as stays with the original.
  bool registered_in_cells_of(const Obj& object, int id);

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

  // Whether, and under which id, the cells of the last compute hold this
  // footprint's object. A copy starts unregistered.
  struct Registration {
    bool entered = false;
    int id = 0;
    Registration() = default;
    Registration(const Registration&) {}
    Registration& operator=(const Registration&) {
      entered = false;
      return *this;
    }
    ~Registration() = default;
  };

  // The span of cells the object covers now; remembers the half diagonal.
  Span span_of(const Obj& object);

  Partition* partition_;
  Registration registration_;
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
