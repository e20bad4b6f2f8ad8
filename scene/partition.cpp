/*
 * Maps grid cells to sets of object ids, keyed by the packed cell, and turns cells into text keys
 * and fractional coordinates into cells.
 */
#include "scene/partition.h"

#include <cstdio>

namespace vertil {

void Partition::enter_cell(Cell cell, int id) {
  cells_[pack(cell)].insert(id);
}

bool Partition::leave_cell(Cell cell, int id) {
  auto it = cells_.find(pack(cell));
  return it != cells_.end() && it->second.erase(id) != 0;
}

std::string Partition::cell_key(Cell cell) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d,%d", cell.column, cell.row);
  return buffer;
}

Cell Partition::cell_at(double column, double row) {
  // static_cast truncates toward zero, so 2.7 gives 2 and -0.5 gives 0.
  return Cell{static_cast<int>(column), static_cast<int>(row)};
}

const PartitionItem* Partition::cell_item(Cell cell) const {
  auto it = cells_.find(pack(cell));
  return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace vertil
