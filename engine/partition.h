// The scene's spatial partition: a grid of square cells in which objects
// register their ids under every cell their footprint covers, so that the
// collision search only tests objects that share a cell.
#pragma once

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
  void insert(int id) {
    ids_.insert(id);
    ++generation_;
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

 private:
  IdSet ids_;
  std::uint64_t generation_ = 0;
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
  // Scratch bits, one per id, for collecting neighbour sets in ascending
  // order without sorting. Left all clear between uses.
  std::vector<std::uint64_t>& id_marks() { return id_marks_; }
  // Changes with every enter and leave, and no two partitions (copies
  // included, and one made where another was destroyed) ever share one: an
  // unchanged stamp means the same partition with the same ids in every
  // cell. What lets a body moving within the same cells keep its neighbour
  // list.
  std::uint64_t stamp() const { return stamp_.value(); }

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
  std::unordered_map<std::uint64_t, PartitionItem> sparse_;
  std::vector<std::uint64_t> id_marks_;
  // A copy, or the target of an assignment, takes a stamp of its own.
  TableStamp stamp_;
};

}  // namespace vertil
