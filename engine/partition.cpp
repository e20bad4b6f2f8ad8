#include "engine/partition.h"

#include <cstdio>

namespace vertil {

Partition::Partition(double cell_size)
    : cell_size_(cell_size), dense_(static_cast<std::size_t>(dense_columns * dense_rows)) {}

void Partition::enter_cell(Cell cell, int id) {
  stamp_.renew();
  if (is_dense(cell)) {
    Slot& slot = dense_[dense_index(cell)];
    slot.entered = true;
    slot.item.insert(id);
    return;
  }
  sparse_[pack(cell)].insert(id);
}

bool Partition::leave_cell(Cell cell, int id) {
  stamp_.renew();
  if (is_dense(cell)) {
    Slot& slot = dense_[dense_index(cell)];
    return slot.entered && slot.item.erase(id) != 0;
  }
  auto it = sparse_.find(pack(cell));
  return it != sparse_.end() && it->second.erase(id) != 0;
}

std::string Partition::cell_key(Cell cell) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d,%d", cell.column, cell.row);
  return buffer;
}

Cell Partition::cell_at(double column, double row) {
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
