// The scene's spatial partition: a grid of square cells in which objects
// register their ids under every cell their footprint covers, so that the
// collision search only tests objects that share a cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/id_set.h"
#include "engine/part.h"
#include "resources/table_stamp.h"

namespace vertil {

// The ids registered in one cell.
class PartitionItem {
 public:
  // True when the id was not there before.
  bool insert(int id) {
    ++generation_;
    return ids_.insert(id);
  }
  // Non-zero when the id was present.
  int erase(int id) {
    ++generation_;
    return ids_.erase(id) ? 1 : 0;
  }
  int count() const { return static_cast<int>(ids_.size()); }
  const IdSet& ids() const { return ids_; }
  // Counts the inserts and erases (even those that changed nothing), so an
  // unchanged generation means an unchanged id set: what lets a probe's
  // remembered answer be trusted. At least 1 once the cell was entered.
  std::uint64_t generation() const { return generation_; }
  // The partition's change clock (Partition::checked_now) when the cell's
  // ids last changed or the object in the table place of one of them
  // changed (Partition::note_changed); 0 when neither ever happened.
  std::uint64_t changed_at() const { return changed_at_; }

 private:
  friend class Partition;
  IdSet ids_;
  std::uint64_t generation_ = 0;
  std::uint64_t changed_at_ = 0;
  // The cell's place in the partition's dense grid; -1 outside it.
  int dense_index_ = -1;
};

class Partition {
 public:
  explicit Partition(double cell_size);

  double cell_size() const { return cell_size_; }
  // Creates the cell's item when missing, then inserts the id.
  void enter_cell(Cell cell, int id);
  // False when the cell was never entered or did not hold the id.
  bool leave_cell(Cell cell, int id);
  // "column,row", e.g. "3,-1".
  static std::string cell_key(Cell cell);
  // Cell of fractional coordinates, each truncated toward zero.
  static Cell cell_at(double column, double row);
  // The cell's item, or null when the cell was never entered. Once entered,
  // a cell's item stays where it is until the partition is destroyed or
  // assigned over (cells are never moved or removed), so the pointer may be
  // kept: the probes' memo, which a scene never outlives and which scenes
  // cannot be assigned over, keeps it and reads its generation instead of
  // looking the cell up.
  const PartitionItem* cell_item(Cell cell) const;
  // The same, but for a cell of the dense grid around the screen the item
  // is given whether or not the cell was entered (one never entered holds
  // no id, has generation 0 and is marked when first entered): what lets
  // the memo watch a cell without looking it up again. Null only for a
  // cell outside that grid never entered.
  const PartitionItem* watched_item(Cell cell) const {
    return is_dense(cell) ? &dense_[dense_index(cell)].item : cell_item(cell);
  }
  // Scratch bits, one per id, for collecting neighbour sets in ascending
  // order without sorting. Left all clear between uses.
  std::vector<std::uint64_t>& id_marks() { return id_marks_; }
  // Changes with every enter and leave, and no two partitions (copies
  // included, and one made where another was destroyed) ever share one: an
  // unchanged stamp means the same partition with the same ids in every
  // cell. What lets a body moving within the same cells keep its neighbour
  // list.
  std::uint64_t stamp() const { return stamp_.value(); }

  // Change times per cell, so that what was checked about a region can be
  // trusted again with one comparison per cell instead of one per object
  // registered there. Every cell that holds an id is marked when the object
  // in the scene's table place of that id changes (what a probe reads of
  // it: Obj::changes), and every cell whose ids change is marked too. The
  // cells holding an id are the partition's own record of enter_cell and
  // leave_cell, not what a footprint believes: a copied scene's objects, an
  // object assigned over a place and a footprint computed elsewhere all
  // register where their footprint does not record.
  //
  // A time taken now (checked_now) is later than every mark made before and
  // no later than any mark made after: a cell whose changed_at is below it
  // has had no change since.
  std::uint64_t checked_now() {
    if (marked_since_check_) {
      ++clock_;
      marked_since_check_ = false;
    }
    return clock_;
  }
  // The latest mark of any cell of a region of at most 3 x 3 cells, kept
  // for each cell of the dense grid as the centre of the 3 x 3 cells round
  // it: what lets a resting body's kept answer be checked with one
  // comparison instead of one per covered cell. Every mark of a dense cell
  // is written into the regions of the nine centres round it. The region
  // holding the cells from `first` to `last` (inclusive), or null when
  // they span more than 3 cells either way or leave the dense grid. The
  // value stays at its address for the partition's life; a region whose
  // mark is below a time taken by checked_now had no cell marked since.
  const std::uint64_t* region_mark(Cell first, Cell last) const {
    if (last.column - first.column > 2 || last.row - first.row > 2 || last.column < first.column ||
        last.row < first.row || !is_dense(first) || !is_dense(last)) {
      return nullptr;
    }
    const Cell centre{first.column + (last.column - first.column + 1) / 2,
                      first.row + (last.row - first.row + 1) / 2};
    return &regions_[dense_index(centre)];
  }
  // Marks every cell that holds the id as changed now. Ids never registered
  // (negative ones included) mark nothing.
  void note_changed(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= holders_.size()) return;
    Holder& holder = holders_[static_cast<std::size_t>(id)];
    // Marked at this time already: every cell holding the id then was
    // marked, and a cell entered since was marked by the enter.
    if (holder.marked_at == clock_ && marked_since_check_) return;
    holder.marked_at = clock_;
    marked_since_check_ = true;
    for (PartitionItem* item : holder.cells) item->changed_at_ = clock_;
    mark_regions_round(holder.cells);
  }
  // Objects of a table currently placed in screen coordinates for their
  // draw (Obj::Placement): their fields say where they are drawn, not where
  // they stand, and no mark tells of it, so nothing checked by the marks
  // holds while any is placed.
  int placed() const { return placed_; }
  void add_placed(int d) { placed_ += d; }

  // A copy holds the same ids in the same cells, with their marks.
  Partition(const Partition& source);
  Partition& operator=(const Partition&) = delete;

 private:
  // Cells around the screen live in a dense array, looked up by index on
  // every probe; the rare cells far outside go to a map. An item exists once
  // its cell has been entered, and is never removed.
  static constexpr int dense_first = -8;
  static constexpr int dense_columns = 48;
  static constexpr int dense_rows = 40;

  struct Slot {
    bool entered = false;
    PartitionItem item;
  };

  static bool is_dense(Cell cell) {
    return cell.column >= dense_first && cell.column < dense_first + dense_columns &&
           cell.row >= dense_first && cell.row < dense_first + dense_rows;
  }
  static std::size_t dense_index(Cell cell) {
    return static_cast<std::size_t>((cell.row - dense_first) * dense_columns +
                                    (cell.column - dense_first));
  }
  static std::uint64_t pack(Cell cell) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.column)) << 32) |
           static_cast<std::uint32_t>(cell.row);
  }

  double cell_size_;
  std::vector<Slot> dense_;
  // Per dense cell, the latest mark of the 3 x 3 cells round it (see
  // region_mark).
  std::vector<std::uint64_t> regions_;
  std::unordered_map<std::uint64_t, PartitionItem> sparse_;
  std::vector<std::uint64_t> id_marks_;
  // A copy, or the target of an assignment, takes a stamp of its own.
  TableStamp stamp_;

  // The cells holding one id, as items of this partition (an item keeps its
  // address for the partition's life), and when the id was last marked.
  struct Holder {
    std::vector<PartitionItem*> cells;
    std::uint64_t marked_at = 0;
  };
  void mark(PartitionItem& item) {
    mark_cell(item);
    marked_since_check_ = true;
  }
  void mark_cell(PartitionItem& item) {
    item.changed_at_ = clock_;
    if (item.dense_index_ >= 0) mark_regions_round(item.dense_index_);
  }
  // The regions whose centre is the dense cell of that index or one of its
  // eight neighbours in the grid.
  void mark_regions_round(int index) {
    const int row = index / dense_columns;
    const int column = index % dense_columns;
    mark_regions_between(row, row, column, column);
  }
  // The same for every dense cell of the list, each region written once:
  // those round the rectangle that holds them all (more than the cells'
  // own when they are scattered, which only makes a check fail more often).
  void mark_regions_round(const std::vector<PartitionItem*>& items) {
    int first_row = dense_rows;
    int last_row = -1;
    int first_column = dense_columns;
    int last_column = -1;
    for (const PartitionItem* item : items) {
      if (item->dense_index_ < 0) continue;
      const int row = item->dense_index_ / dense_columns;
      const int column = item->dense_index_ % dense_columns;
      first_row = std::min(first_row, row);
      last_row = std::max(last_row, row);
      first_column = std::min(first_column, column);
      last_column = std::max(last_column, column);
    }
    if (last_row >= 0) mark_regions_between(first_row, last_row, first_column, last_column);
  }
  // The regions round the dense cells from (first_row, first_column) to
  // (last_row, last_column), inclusive, grid indices.
  void mark_regions_between(int first_row, int last_row, int first_column, int last_column) {
    first_row = first_row > 0 ? first_row - 1 : 0;
    last_row = last_row < dense_rows - 1 ? last_row + 1 : last_row;
    first_column = first_column > 0 ? first_column - 1 : 0;
    last_column = last_column < dense_columns - 1 ? last_column + 1 : last_column;
    for (int r = first_row; r <= last_row; ++r) {
      std::uint64_t* at = &regions_[static_cast<std::size_t>(r * dense_columns)];
      for (int c = first_column; c <= last_column; ++c) at[c] = clock_;
    }
  }
  PartitionItem& item_for_enter(Cell cell);
  std::vector<Holder> holders_;
  std::uint64_t clock_ = 1;
  bool marked_since_check_ = false;
  int placed_ = 0;
};

}  // namespace vertil
