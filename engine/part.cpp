#include "engine/part.h"

#include <algorithm>
#include <cmath>

#include "engine/loop.h"

namespace vertil {

namespace {

// [first, end) of the cells a span reaches, with a 1-pixel margin; the
// integer parts are taken toward zero.
void cell_range(double centre, double radius, double cell, int& first, int& end) {
  first = static_cast<int>((centre - radius - 1) / cell);
  const double high = (centre + radius + 1) / cell;
  end = static_cast<int>(high);
  if (high != std::trunc(high)) ++end;
}

}  // namespace

void covered_cells(double x, double y, double w, double h, double c, std::vector<Cell>& out) {
  const double r = std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2));
  int first_column = 0;
  int end_column = 0;
  int first_row = 0;
  int end_row = 0;
  cell_range(x, r, c, first_column, end_column);
  cell_range(y, r, c, first_row, end_row);
  for (int row = first_row; row < end_row; ++row) {
    for (int column = first_column; column < end_column; ++column) {
      out.push_back(Cell{column, row});
    }
  }
}

void Part::compute(const Obj& object) {
  cells_.clear();
  covered_cells(object.x(), object.y(), object.width(), object.height(), scene_->cell_size(),
                cells_);
}

const std::vector<int>& Part::neighbours(int own_id) {
  neighbours_.clear();
  for (const Cell& cell : cells_) {
    const PartitionItem* item = scene_->cell_item(cell);
    if (item == nullptr) continue;
    for (int id : item->ids().ids()) {
      if (id != own_id) neighbours_.push_back(id);
    }
  }
  std::sort(neighbours_.begin(), neighbours_.end());
  neighbours_.erase(std::unique(neighbours_.begin(), neighbours_.end()), neighbours_.end());
  return neighbours_;
}

void Part::enter(int id) const {
  for (const Cell& cell : cells_) scene_->enter_cell(cell, id);
}

void Part::leave(int id) const {
  for (const Cell& cell : cells_) scene_->leave_cell(cell, id);
}

}  // namespace vertil
