// The partition's change marks: a cell is marked exactly when its ids change
// or an id it holds is noted as changed, and a time taken by checked_now
// separates the marks made before it from those made after.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vertil
