/*
 * Builds the planner's picture of the well. The bounds are read once from the well map and cached,
 * and landed_blocks turns the scene's landed block objects into outlines. WellColumns samples
 * those outlines along each column's centre line, keeps each column's crossings and folds them
 * into a Column summary. with_placement reuses the kept crossings to redo only the columns that an
 * added block or newly ignited blocks reach.
 */
#include "runner/well_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/block_area.h"
#include "game/screens/stage_build.h"
#include "shell/loop.h"

namespace vertil {

namespace {

constexpr char wall_mark = '#';
// Rows of the well map: the chute's sides, the lid beside the chute, the
// first row of the well itself.
constexpr std::size_t lid_row = 1;
constexpr std::size_t first_well_row = 2;

WellBounds read_bounds() {
  WellBounds b;
  // The well's first row gives its inner walls and the lid row gives the chute opening; each cell
  // index times well_cell is an edge.
  const std::string well_row = well_map[first_well_row];
  const std::string lid = well_map[lid_row];
  const auto cell_edge = [](std::size_t c) { return well_cell * static_cast<double>(c); };
  b.left = cell_edge(well_row.find_first_not_of(wall_mark));
  b.right = cell_edge(well_row.find_last_not_of(wall_mark) + 1);
  b.chute_left = cell_edge(lid.find_first_not_of(wall_mark));
  b.chute_right = cell_edge(lid.find_last_not_of(wall_mark) + 1);
  b.top = cell_edge(first_well_row);
  std::size_t floor_row = first_well_row;
  while (floor_row < well_map.size() && std::string(well_map[floor_row]) == well_row) ++floor_row;
  b.floor = cell_edge(floor_row);
  return b;
}

}  // namespace

const WellBounds& well_bounds() {
  // Computed on the first call and kept from then on.
  static const WellBounds bounds = read_bounds();
  return bounds;
}

std::vector<WellBlock> landed_blocks(Loop& scene) {
  std::vector<WellBlock> blocks;
  const int slots = scene.id();
  for (int id = 0; id < slots; ++id) {
    Obj& o = scene.object(id);
    // Only live objects labelled "block" in the "stage" window count. Indices in the result follow
    // object id order; they are not the ids themselves.
    if (o.ended() || o.label() != "block" || o.window_name() != "stage") continue;
    WellBlock b;
    Poly poly;
    poly.build_from(o.box());
    b.outline = outline_of(poly);
    b.box = box_of(b.outline);
    b.colour = o.cell();
    b.dead_count = o.get_int("dead_count");
    // A non-zero dead_count means the block has been ignited.
    b.ignited = b.dead_count != 0;
    b.area = block_area(o);
    blocks.push_back(b);
  }
  return blocks;
}

int WellColumns::count() {
  const WellBounds& b = well_bounds();
  // Only whole columns count: the width is truncated to a multiple of column_width.
  return static_cast<int>((b.right - b.left) / column_width);
}

double WellColumns::centre_of(int column) {
  return well_bounds().left + (column + 0.5) * column_width;
}

int WellColumns::column_at(double x) {
  const double offset = x - well_bounds().left;
  if (offset < 0) return -1;
  // An offset of 17 falls in column 2 (17 / 8 truncated), provided the well has more than two
  // columns.
  const int c = static_cast<int>(offset / column_width);
  return c < count() ? c : -1;
}

void WellColumns::range(double left, double right, int& first, int& end) {
  const double origin = well_bounds().left;
  // Column c's centre is origin + (c + 0.5) * 8. So left = origin + 12 and right = origin + 20
  // give first = ceil(1.5 - 0.5) = 1 and end = floor(2.5 - 0.5) + 1 = 3, that is columns 1 and 2.
  first = std::max(0, static_cast<int>(std::ceil((left - origin) / column_width - 0.5)));
  end = std::min(count(), static_cast<int>(std::floor((right - origin) / column_width - 0.5)) + 1);
  if (end < first) end = first;
}

// Keeps a reference to blocks, so that vector must outlive this object; the block indices in the
// crossings point into it.
WellColumns::WellColumns(const std::vector<WellBlock>& blocks)
    : blocks_(blocks), crossings_(static_cast<std::size_t>(count())) {
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    const WellBlock& b = blocks[static_cast<std::size_t>(i)];
    int first = 0;
    int end = 0;
    range(b.box.left, b.box.right, first, end);
    for (int c = first; c < end; ++c) {
      double top = 0;
      double bottom = 0;
      if (vertical_span(b.outline, centre_of(c), top, bottom)) {
        crossings_[static_cast<std::size_t>(c)].push_back({top, bottom, i});
      }
    }
  }
  static const std::vector<int> none;
  columns_.resize(crossings_.size());
  for (std::size_t c = 0; c < crossings_.size(); ++c) {
    columns_[c] = column_from(crossings_[c], nullptr, -1, 0, 0, none);
  }
}

Column WellColumns::column_from(const std::vector<Crossing>& crossings, const WellBlock* extra,
                                int extra_index, double extra_top, double extra_bottom,
                                const std::vector<int>& now_ignited) const {
  const double floor = well_bounds().floor;
  Column col;
  // A smaller y is higher here, and with no block both tops stay at the floor.
  col.top_all = floor;
  col.top_kept = floor;
  const auto take = [&](double top, double bottom, int block, bool ignited) {
    if (top < col.top_all) {
      col.top_all = top;
      col.top_block = block;
    }
    // An ignited block can be the top of all, but it adds nothing to the kept top or to
    // covered_kept.
    if (ignited) return;
    if (top < col.top_kept) {
      col.top_kept = top;
      col.top_kept_block = block;
    }
    col.covered_kept += std::min(bottom, floor) - top;
  };
  for (const Crossing& x : crossings) {
    const bool ignited =
        blocks_[static_cast<std::size_t>(x.block)].ignited ||
        std::find(now_ignited.begin(), now_ignited.end(), x.block) != now_ignited.end();
    take(x.top, x.bottom, x.block, ignited);
  }
  if (extra != nullptr) take(extra_top, extra_bottom, extra_index, extra->ignited);
  return col;
}

void WellColumns::with_placement(const WellBlock& extra, int extra_index,
                                 const std::vector<int>& now_ignited,
                                 std::vector<Column>& out) const {
  // Columns that neither the ignitions nor the extra block reach keep their values from the copy.
  out = columns_;
  const auto redo = [&](int first, int end, bool with_extra) {
    for (int c = first; c < end; ++c) {
      double top = 0;
      double bottom = 0;
      // Ignition ranges pass false, so those columns are rebuilt from the kept crossings alone,
      // with the new ignitions applied.
      const bool crosses = with_extra && vertical_span(extra.outline, centre_of(c), top, bottom);
      out[static_cast<std::size_t>(c)] =
          column_from(crossings_[static_cast<std::size_t>(c)], crosses ? &extra : nullptr,
                      extra_index, top, bottom, now_ignited);
    }
  };
  int first = 0;
  int end = 0;
  for (int i : now_ignited) {
    const Extent& box = blocks_[static_cast<std::size_t>(i)].box;
    range(box.left, box.right, first, end);
    redo(first, end, false);
  }
  // The extra block last: its columns must see the ignitions too, which
  // column_from does by itself.
  range(extra.box.left, extra.box.right, first, end);
  redo(first, end, true);
}

}  // namespace vertil
