#include "runner/placement_score.h"

#include <algorithm>
#include <cmath>

namespace vertil {

namespace {

constexpr int colour_count = 16;
// An ignited block explodes when its count reaches this.
constexpr int explode_frame = 120;
// A piece touches blocks beyond its centre's reach by up to its half width.
constexpr double touch_reach = 32;
// Beside a block: a column this far out, open this far below its top.
constexpr double side_gap = 4;
// A piece comes down onto a block's top only where a stretch of the well
// about as wide as a piece (in columns) stands no more than a few pixels
// higher than that top; a top at the bottom of a narrower pit is in sight
// but out of touch.
constexpr int landing_columns = 4;
constexpr double landing_step = 4;

// Whether a piece can come down onto the top of what stays in that column.
bool open_above(const std::vector<Column>& columns, int column) {
  const int count = static_cast<int>(columns.size());
  const double top = columns[static_cast<std::size_t>(column)].top_kept;
  const int first = std::max(0, column - landing_columns + 1);
  const int last = std::min(column, count - landing_columns);
  for (int start = first; start <= last; ++start) {
    bool open = true;
    for (int c = start; c < start + landing_columns && open; ++c) {
      open = columns[static_cast<std::size_t>(c)].top_all >= top - landing_step;
    }
    if (open) return true;
  }
  return false;
}

}  // namespace

WellFigures measure_well(const std::vector<WellBlock>& blocks, const WellBlock* extra,
                         const std::vector<int>& now_ignited, const std::vector<Column>& columns,
                         int ignited_by_piece, const ScoreContext& context) {
  const WellBounds& well = well_bounds();
  const int count = static_cast<int>(blocks.size());
  const auto block = [&](int index) -> const WellBlock& {
    return index < count ? blocks[static_cast<std::size_t>(index)] : *extra;
  };
  const auto stays = [&](int index) {
    if (block(index).ignited) return false;
    return std::find(now_ignited.begin(), now_ignited.end(), index) == now_ignited.end();
  };
  WellFigures f;
  f.ignited_by_piece = ignited_by_piece;

  // Exposure: on top of some column within reach once the ignited blocks
  // are gone.
  std::vector<char> exposed(static_cast<std::size_t>(count) + 1, 0);
  bool waiting[colour_count] = {};
  // The frames the longest-burning exposed ignited block of each colour
  // still has.
  int burning[colour_count] = {};
  const auto burns = [&](int index) {
    const WellBlock& b = block(index);
    const bool lit_now =
        std::find(now_ignited.begin(), now_ignited.end(), index) != now_ignited.end();
    if (!b.ignited && !lit_now) return;
    const int dead = b.dead_count != 0 ? b.dead_count : 1;
    if (b.colour >= 0 && b.colour < colour_count) {
      burning[b.colour] = std::max(burning[b.colour], explode_frame - dead);
    }
  };
  double height_sum = 0;
  double middle_sum = 0;
  double middle_weights = 0;
  const double middle = (well.chute_left + well.chute_right) / 2;
  const double half_width = (well.right - well.left) / 2;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Column& col = columns[c];
    const double kept = well.floor - col.top_kept;
    height_sum += kept;
    f.holes += std::max(0.0, kept - col.covered_kept) * column_width;
    if (c > 0) f.bumps += std::abs(col.top_kept - columns[c - 1].top_kept);
    const double all = well.floor - col.top_all;
    f.max_height = std::max(f.max_height, all);
    const double x = WellColumns::centre_of(static_cast<int>(c));
    const double weight = std::max(0.1, 1 - std::abs(x - middle) / half_width);
    middle_sum += weight * all;
    middle_weights += weight;
    if (x >= well.chute_left && x <= well.chute_right)
      f.spawn_height = std::max(f.spawn_height, all);
    if (x < context.reach_left - touch_reach || x > context.reach_right + touch_reach) continue;
    f.reach_height = std::max(f.reach_height, all);
    if (col.top_kept_block >= 0) exposed[static_cast<std::size_t>(col.top_kept_block)] = 1;
    // Ignited blocks on top take a partner too, while they last.
    if (col.top_block >= 0) burns(col.top_block);
    if (col.top_kept_block >= 0 && open_above(columns, static_cast<int>(c))) {
      const int colour = block(col.top_kept_block).colour;
      if (colour >= 0 && colour < colour_count) waiting[colour] = true;
    }
  }
  // A block whose side stands free above the columns beside it can be
  // reached from the side.
  const auto open_beside = [&](const WellBlock& b) {
    for (const double x : {b.box.left - side_gap, b.box.right + side_gap}) {
      if (x < context.reach_left - touch_reach || x > context.reach_right + touch_reach) continue;
      const int c = WellColumns::column_at(x);
      if (c >= 0 && columns[static_cast<std::size_t>(c)].top_all > b.box.top + side_gap)
        return true;
    }
    return false;
  };
  for (int i = 0; i <= count; ++i) {
    if (i == count && extra == nullptr) break;
    if (!stays(i)) continue;
    if (exposed[static_cast<std::size_t>(i)] == 0 && open_beside(block(i))) {
      exposed[static_cast<std::size_t>(i)] = 1;
      const int colour = block(i).colour;
      if (colour >= 0 && colour < colour_count) waiting[colour] = true;
    }
    const double area = block(i).area;
    f.kept_area += area;
    if (exposed[static_cast<std::size_t>(i)] != 0) {
      f.exposed_area += area;
    } else {
      f.buried_area += area;
    }
  }
  if (!columns.empty()) f.mean_height = height_sum / static_cast<double>(columns.size());
  if (middle_weights > 0) f.middle_height = middle_sum / middle_weights;
  for (std::size_t k = 0; k < context.coming_colours.size(); ++k) {
    const int colour = context.coming_colours[k];
    if (colour < 0 || colour >= colour_count) continue;
    const double comes_in = context.frames_per_piece * static_cast<double>(k + 1);
    if (waiting[colour] || burning[colour] > comes_in) {
      f.partners_waiting += 1.0 / static_cast<double>(k + 1);
    }
  }
  return f;
}

double score_well(const WellFigures& f, const ScoreContext& context) {
  const WellBounds& well = well_bounds();
  const double depth = well.floor - well.top;
  // Blocks reaching into the top part of the well under the chute end the
  // game when the next piece cannot enter: the cost rises steeply there.
  const double spawn_fill = f.spawn_height / depth;
  const double danger = spawn_fill > 0.5 ? std::pow((spawn_fill - 0.5) * 10, 3) : 0;
  if (context.stacking) {
    return -f.holes / 100.0 - f.bumps * 0.5 - f.mean_height * 0.5 - danger * 100;
  }
  return f.ignited_by_piece * 50.0 + f.pairs_after_fall * 40.0 - f.exposed_area / 200.0 -
         f.buried_area / 50.0 - f.holes / 150.0 - f.bumps * 0.2 - f.middle_height -
         f.reach_height * 0.5 + f.partners_waiting * 15.0 - danger * 100;
}

}  // namespace vertil
