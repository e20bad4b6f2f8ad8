/*
 * Stores each cell's ids either in a dense array covering the grid around the screen or, for any
 * other cell, in a map keyed by the packed cell. Entering and leaving a cell renew the stamp,
 * change the cell's id set and mark the cell. They also keep, for each non-negative id, the list
 * of items holding it, which note_changed walks.
 */
#include "engine/partition.h"

#include <cstdio>
#include <vector>

namespace vertil {

Partition::Partition(double cell_size)
    : cell_size_(cell_size),
      dense_(static_cast<std::size_t>(dense_columns * dense_rows)),
      regions_(dense_.size(), 0) {
  // Each slot's item learns its grid index so that mark_cell can reach the regions round it; items
  // in the map keep -1 and mark no region.
  for (std::size_t i = 0; i < dense_.size(); ++i) dense_[i].item.dense_index_ = static_cast<int>(i);
}

Partition::Partition(const Partition& source)
    : cell_size_(source.cell_size_),
      dense_(source.dense_),
      regions_(source.regions_),
      sparse_(source.sparse_),
      id_marks_(source.id_marks_),
      stamp_(source.stamp_),
      holders_(source.holders_.size()),
      clock_(source.clock_),
      marked_since_check_(source.marked_since_check_) {
  // The holders name the source's items: found again among this copy's.
  for (std::size_t id = 0; id < holders_.size(); ++id) {
    // The holder lists start empty; only the mark times carry over, since the source's item
    // pointers name the source's cells.
    holders_[id].marked_at = source.holders_[id].marked_at;
  }
  const auto note_holders = [this](PartitionItem& item) {
    for (int id : item.ids().ids()) {
      // Negative ids never get a holder, matching enter_cell.
      if (id >= 0) holders_[static_cast<std::size_t>(id)].cells.push_back(&item);
    }
  };
  for (Slot& slot : dense_) {
    if (slot.entered) note_holders(slot.item);
  }
  for (auto& [key, item] : sparse_) note_holders(item);
}

PartitionItem& Partition::item_for_enter(Cell cell) {
  if (is_dense(cell)) {
    Slot& slot = dense_[dense_index(cell)];
    slot.entered = true;
    return slot.item;
  }
  // operator[] creates the item on the first enter, and an unordered_map element keeps its address
  // through rehashing, which the holder pointers rely on.
  return sparse_[pack(cell)];
}

void Partition::enter_cell(Cell cell, int id) {
  stamp_.renew();
  PartitionItem& item = item_for_enter(cell);
  const bool added = item.insert(id);
  mark(item);
  // The cell is marked even when the id was already there or negative, but only a newly added
  // non-negative id is recorded, so a holder list never lists one item twice.
  if (id < 0 || !added) return;
  const auto index = static_cast<std::size_t>(id);
  if (index >= holders_.size()) holders_.resize(index + 1);
  holders_[index].cells.push_back(&item);
}

bool Partition::leave_cell(Cell cell, int id) {
  stamp_.renew();
  PartitionItem* item = nullptr;
  if (is_dense(cell)) {
    Slot& slot = dense_[dense_index(cell)];
    // A dense slot never entered counts as absent: false, with no mark.
    if (slot.entered) item = &slot.item;
  } else {
    auto it = sparse_.find(pack(cell));
    if (it != sparse_.end()) item = &it->second;
  }
  if (item == nullptr) return false;
  const bool erased = item->erase(id) != 0;
  mark(*item);
  if (erased && id >= 0) {
    std::vector<PartitionItem*>& cells = holders_[static_cast<std::size_t>(id)].cells;
    std::erase(cells, item);
  }
  return erased;
}

std::string Partition::cell_key(Cell cell) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d,%d", cell.column, cell.row);
  return buffer;
}

Cell Partition::cell_at(double column, double row) {
  // Truncation toward zero, so column -0.5 gives 0, not -1.
  return Cell{static_cast<int>(column), static_cast<int>(row)};
}

const PartitionItem* Partition::cell_item(Cell cell) const {
  if (is_dense(cell)) {
    const Slot& slot = dense_[dense_index(cell)];
    return slot.entered ? &slot.item : nullptr;
  }
  auto it = sparse_.find(pack(cell));
  return it == sparse_.end() ? nullptr : &it->second;
}

}  // namespace vertil
