#include "engine/partition.h"

#include <atomic>
#include <cstdio>

namespace vertil {

namespace {

// Stamps are drawn from one counter for every partition of the process, on
// any thread, so a stamp is never handed out twice.
std::atomic<std::uint64_t> last_stamp{0};

std::uint64_t new_stamp() {
  return last_stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Partition::Partition(double cell_size)
    : cell_size_(cell_size),
      dense_(static_cast<std::size_t>(dense_columns * dense_rows)),
      stamp_(new_stamp()) {}

Partition::Partition(const Partition& other)
    : cell_size_(other.cell_size_),
      dense_(other.dense_),
      sparse_(other.sparse_),
      stamp_(new_stamp()) {}

Partition& Partition::operator=(const Partition& other) {
  cell_size_ = other.cell_size_;
  dense_ = other.dense_;
  sparse_ = other.sparse_;
  stamp_ = new_stamp();
  return *this;
}

void Partition::enter_cell(Cell cell, int id) {
  stamp_ = new_stamp();
  if (is_dense(cell)) {
    Slot& slot = dense_[dense_index(cell)];
    slot.entered = true;
    slot.item.insert(id);
    return;
  }
  sparse_[pack(cell)].insert(id);
}

bool Partition::leave_cell(Cell cell, int id) {
  stamp_ = new_stamp();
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
