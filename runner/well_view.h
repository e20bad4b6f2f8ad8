// The planner's picture of the well: the landed blocks as outlines, and the
// well sampled in narrow vertical columns (what is highest, what is covered,
// what lies underneath).
#pragma once

#include <vector>

#include "runner/outline_sweep.h"

namespace vertil {

class Loop;

// The inside of the well and the chute above it, read from the well map.
struct WellBounds {
  double left = 0;   // inner face of the left wall
  double right = 0;  // inner face of the right wall
  double top = 0;    // where the walls close over the well beside the chute
  double floor = 0;  // top of the floor
  double chute_left = 0;
  double chute_right = 0;
};
const WellBounds& well_bounds();

struct WellBlock {
  Outline outline;
  Extent box;
  int colour = 0;
  // Ignited blocks explode within 119 frames: they still hold up what rests
  // on them and block the spawn, but they are not there to stay.
  bool ignited = false;
  // Frames since it was ignited (0 while alive): it explodes at 120.
  int dead_count = 0;
  double area = 0;
};

// The landed blocks of a play mode's scene (its "stage" window).
std::vector<WellBlock> landed_blocks(Loop& scene);

// One column of the well, sampled along its centre line.
struct Column {
  double top_all = 0;   // top of the highest block, ignited or not (the floor when none)
  double top_kept = 0;  // the same among the blocks that stay
  double covered_kept = 0;
  int top_block = -1;       // index of the highest block, -1 for none
  int top_kept_block = -1;  // the same among the blocks that stay
};

inline constexpr double column_width = 8.0;

// The columns of a set of blocks, with the crossings of each column kept so
// that one more block (or a few that ignite) can be judged by redoing only
// the columns they reach.
class WellColumns {
 public:
  explicit WellColumns(const std::vector<WellBlock>& blocks);

  const std::vector<Column>& columns() const { return columns_; }
  static int count();
  static double centre_of(int column);
  // The column holding x, or -1 outside the well.
  static int column_at(double x);
  // The columns whose centre lines fall within [left, right].
  static void range(double left, double right, int& first, int& end);

  // The columns after adding `extra` (index blocks.size()) and treating the
  // blocks listed in `now_ignited` (and `extra` when `extra_ignited`) as
  // ignited. Writes into out, which starts as a copy of columns().
  void with_placement(const WellBlock& extra, int extra_index, const std::vector<int>& now_ignited,
                      std::vector<Column>& out) const;

 private:
  struct Crossing {
    double top;
    double bottom;
    int block;
  };
  Column column_from(const std::vector<Crossing>& crossings, const WellBlock* extra,
                     int extra_index, double extra_top, double extra_bottom,
                     const std::vector<int>& now_ignited) const;

  const std::vector<WellBlock>& blocks_;
  std::vector<std::vector<Crossing>> crossings_;
  std::vector<Column> columns_;
};

}  // namespace vertil
