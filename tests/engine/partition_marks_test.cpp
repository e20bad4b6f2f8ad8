// The partition's change marks: a cell is marked exactly when its ids change
// or an id it holds is noted as changed, and a time taken by checked_now
// separates the marks made before it from those made after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/partition.h"

namespace vertil {
namespace {

constexpr Cell a{0, 0};
constexpr Cell b{1, 0};
constexpr Cell c{2, 3};
// Outside the dense grid: held in the partition's map.
constexpr Cell far{500, -200};

// Whether the cell has been marked since the time checked.
bool marked_since(const Partition& p, Cell cell, std::uint64_t checked) {
  const PartitionItem* item = p.cell_item(cell);
  return item != nullptr && item->changed_at() >= checked;
}

// The cells of `cells` marked since the time checked.
std::vector<Cell> marked(const Partition& p, const std::vector<Cell>& cells,
                         std::uint64_t checked) {
  std::vector<Cell> out;
  for (const Cell cell : cells) {
    if (marked_since(p, cell, checked)) out.push_back(cell);
  }
  return out;
}

const std::vector<Cell> all_cells{a, b, c, far};

TEST(PartitionMarks, NotingAnIdMarksTheCellsHoldingItAndNoOthers) {
  Partition p(32.0);
  p.enter_cell(a, 7);
  p.enter_cell(far, 7);
  p.enter_cell(b, 8);
  p.enter_cell(c, 9);
  const std::uint64_t checked = p.checked_now();
  EXPECT_TRUE(marked(p, all_cells, checked).empty()) << "a check is later than every mark";

  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{a, far}));
  // Ids held nowhere, never registered or negative, mark nothing.
  const std::uint64_t again = p.checked_now();
  p.note_changed(10);
  p.note_changed(1000);
  p.note_changed(-1);
  EXPECT_TRUE(marked(p, all_cells, again).empty());
}

TEST(PartitionMarks, EnteringAndLeavingMarkTheCellAndMoveWhatTheIdMarks) {
  Partition p(32.0);
  p.enter_cell(a, 7);
  p.enter_cell(b, 8);
  std::uint64_t checked = p.checked_now();
  p.enter_cell(b, 7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{b}));
  checked = p.checked_now();
  EXPECT_TRUE(p.leave_cell(a, 7));
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{a}));

  checked = p.checked_now();
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{b})) << "a no longer holds 7";

  // Entered twice, the cell holds the id once: one leave and it is gone.
  p.enter_cell(c, 7);
  p.enter_cell(c, 7);
  EXPECT_TRUE(p.leave_cell(c, 7));
  checked = p.checked_now();
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{b}));
  // Leaving a cell that does not hold the id changes nothing it marks later.
  EXPECT_FALSE(p.leave_cell(a, 7));
  checked = p.checked_now();
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{b}));
}

// Several notes of one id between two checks: every cell entered in between
// is marked too (the notes after the first are cut short).
TEST(PartitionMarks, RepeatedNotesStillCoverCellsEnteredInBetween) {
  Partition p(32.0);
  p.enter_cell(a, 7);
  const std::uint64_t checked = p.checked_now();
  p.note_changed(7);
  p.enter_cell(c, 7);
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, checked), (std::vector<Cell>{a, c}));
  // And a check after them is later than all of them; a note after it is
  // not cut short.
  const std::uint64_t after = p.checked_now();
  EXPECT_TRUE(marked(p, all_cells, after).empty());
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, after), (std::vector<Cell>{a, c}));
}

TEST(PartitionMarks, ACopyMarksItsOwnCells) {
  Partition p(32.0);
  p.enter_cell(a, 7);
  p.enter_cell(far, 7);
  p.enter_cell(b, 8);
  Partition copy(p);
  const std::uint64_t source_checked = p.checked_now();
  const std::uint64_t copy_checked = copy.checked_now();

  copy.note_changed(7);
  EXPECT_EQ(marked(copy, all_cells, copy_checked), (std::vector<Cell>{a, far}));
  EXPECT_TRUE(marked(p, all_cells, source_checked).empty()) << "the source is not the copy";

  // The copy's record of who holds what moves with its own enters and
  // leaves only.
  EXPECT_TRUE(copy.leave_cell(a, 7));
  const std::uint64_t later = copy.checked_now();
  copy.note_changed(7);
  EXPECT_EQ(marked(copy, all_cells, later), (std::vector<Cell>{far}));
  p.note_changed(7);
  EXPECT_EQ(marked(p, all_cells, source_checked), (std::vector<Cell>{a, far}));
}

TEST(PartitionMarks, PlacedObjectsAreCounted) {
  Partition p(32.0);
  EXPECT_EQ(p.placed(), 0);
  p.add_placed(1);
  p.add_placed(1);
  p.add_placed(-1);
  EXPECT_EQ(p.placed(), 1);
}

// A region of at most 3 x 3 cells: one value that a mark of any of its cells
// moves past a time taken before, and a mark two cells or more away from
// all of them leaves alone.
struct RegionCase {
  const char* name;
  Cell first;
  Cell last;
  bool has_region;  // false: more than 3 cells either way, or outside the dense grid
};

void PrintTo(const RegionCase& c, std::ostream* os) {
  *os << c.name;
}

class PartitionRegion : public ::testing::TestWithParam<RegionCase> {};

// How far the cell lies outside the rectangle, in cells (0: inside).
int distance(Cell cell, Cell first, Cell last) {
  const auto gap = [](int v, int lo, int hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0); };
  return std::max(gap(cell.column, first.column, last.column), gap(cell.row, first.row, last.row));
}

TEST_P(PartitionRegion, MarksOfItsCellsAndOnlyOfNearOnesMoveIt) {
  const RegionCase& c = GetParam();
  Partition p(32.0);
  const std::uint64_t* region = p.region_mark(c.first, c.last);
  ASSERT_EQ(region != nullptr, c.has_region);
  if (region == nullptr) return;
  EXPECT_NE(Partition(p).region_mark(c.first, c.last), region) << "a copy has regions of its own";

  // Every cell within three of the rectangle, by each way of marking: an
  // enter, a leave, a note of an id held there alone, and one of an id held
  // there and far outside the grid.
  for (int row = c.first.row - 3; row <= c.last.row + 3; ++row) {
    for (int column = c.first.column - 3; column <= c.last.column + 3; ++column) {
      const Cell cell{column, row};
      const int d = distance(cell, c.first, c.last);
      for (int way = 0; way < 4; ++way) {
        Partition q(32.0);
        q.enter_cell(cell, 5);
        // Held in a cell outside the dense grid too, which has no region.
        if (way == 3) q.enter_cell(far, 5);
        const std::uint64_t checked = q.checked_now();
        if (way == 0) q.enter_cell(cell, 6);
        if (way == 1) q.leave_cell(cell, 5);
        if (way >= 2) q.note_changed(5);
        const std::uint64_t mark = *q.region_mark(c.first, c.last);
        const std::string at =
            std::to_string(column) + "," + std::to_string(row) + " way " + std::to_string(way);
        if (d == 0) {
          EXPECT_GE(mark, checked) << "a cell of the region, " << at;
        } else if (d >= 2) {
          EXPECT_LT(mark, checked) << "a cell away from the region, " << at;
        }
      }
    }
  }

  // An id held in a block of cells round the rectangle, noted: every
  // region round them is marked, the rectangle's among them.
  {
    Partition q(32.0);
    for (int row = c.last.row - 1; row <= c.last.row + 1; ++row) {
      for (int column = c.last.column - 2; column <= c.last.column; ++column) {
        q.enter_cell(Cell{column, row}, 5);
      }
    }
    const std::uint64_t checked = q.checked_now();
    q.note_changed(5);
    EXPECT_GE(*q.region_mark(c.first, c.last), checked) << "an id held in several cells";
    const int step = c.last.column - 5 >= -8 ? -5 : 5;
    const Cell away{c.last.column + step, c.last.row + step};
    const std::uint64_t* far_region = q.region_mark(away, away);
    ASSERT_NE(far_region, nullptr);
    EXPECT_LT(*far_region, checked) << "a region away from them all";
  }

  // In a copy, marks reach the copy's region and not the source's.
  p.enter_cell(c.last, 5);
  Partition copy(p);
  const std::uint64_t source_checked = p.checked_now();
  const std::uint64_t copy_checked = copy.checked_now();
  copy.note_changed(5);
  EXPECT_GE(*copy.region_mark(c.first, c.last), copy_checked);
  EXPECT_LT(*p.region_mark(c.first, c.last), source_checked);
}

// The dense grid runs from -8 to 39 across and -8 to 31 down.
INSTANTIATE_TEST_SUITE_P(
    Table, PartitionRegion,
    ::testing::Values(RegionCase{"one_cell", {3, 3}, {3, 3}, true},
                      RegionCase{"two_by_two", {3, 3}, {4, 4}, true},
                      RegionCase{"three_by_three", {3, 3}, {5, 5}, true},
                      RegionCase{"three_by_one", {0, 0}, {2, 0}, true},
                      RegionCase{"one_by_two", {7, 9}, {7, 10}, true},
                      RegionCase{"at_the_first_corner_of_the_grid", {-8, -8}, {-6, -6}, true},
                      RegionCase{"at_the_last_corner_of_the_grid", {37, 29}, {39, 31}, true},
                      RegionCase{"one_cell_at_the_last_corner", {39, 31}, {39, 31}, true},
                      RegionCase{"two_at_the_last_column", {38, 5}, {39, 6}, true},
                      RegionCase{"four_across", {0, 0}, {3, 0}, false},
                      RegionCase{"four_down", {0, 0}, {0, 3}, false},
                      RegionCase{"over_the_first_column", {-9, 0}, {-7, 0}, false},
                      RegionCase{"over_the_last_row", {0, 31}, {0, 32}, false},
                      RegionCase{"far_outside", {500, -200}, {500, -200}, false},
                      RegionCase{"reversed", {2, 0}, {0, 0}, false}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil
