#include "engine/part.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/obj.h"
#include "engine/partition.h"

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

double half_diagonal(double w, double h) {
  return std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2));
}

}  // namespace

void covered_cells(double x, double y, double w, double h, double c, std::vector<Cell>& out) {
  const double r = half_diagonal(w, h);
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

Part::Span Part::span_of(const Obj& object) {
  // The very expressions of covered_cells, in the same order; the half
  // diagonal is a pure function of the size, so remembering it gives the
  // same bits.
  if (!same_bits(radius_width_, object.width()) || !same_bits(radius_height_, object.height())) {
    radius_width_ = object.width();
    radius_height_ = object.height();
    radius_ = half_diagonal(radius_width_, radius_height_);
  }
  const double c = partition_->cell_size();
  Span span;
  cell_range(object.x(), radius_, c, span.first_column, span.end_column);
  cell_range(object.y(), radius_, c, span.first_row, span.end_row);
  return span;
}

bool Part::registered_in_cells_of(const Obj& object, int id) {
  if (!registration_.entered || registration_.id != id || !cells_made_) return false;
  return span_of(object) == span_;
}

void Part::compute(const Obj& object) {
  const Span span = span_of(object);
  if (cells_made_ && span == span_) return;
  // The cells registered in are no longer those of the list.
  registration_.entered = false;
  cells_made_ = true;
  span_ = span;
  neighbours_made_ = false;
  cells_.clear();
  for (int row = span.first_row; row < span.end_row; ++row) {
    for (int column = span.first_column; column < span.end_column; ++column) {
      cells_.push_back(Cell{column, row});
    }
  }
}

const std::vector<int>& Part::neighbours(int own_id) {
  if (neighbours_made_ && neighbours_stamp_ == partition_->stamp() &&
      neighbours_own_id_ == own_id) {
    return neighbours_;
  }
  neighbours_made_ = true;
  neighbours_stamp_ = partition_->stamp();
  neighbours_own_id_ = own_id;
  // An id registered in several covered cells is listed once: each is marked
  // in the partition's scratch bits, which are then read (and cleared) in
  // ascending order. Probes ask this for every pixel of motion, and sorting
  // the collected ids was a quarter of a probe.
  neighbours_.clear();
  std::vector<std::uint64_t>& marks = partition_->id_marks();
  std::size_t first_word = SIZE_MAX;
  std::size_t last_word = 0;
  for (const Cell& cell : cells_) {
    const PartitionItem* item = partition_->cell_item(cell);
    if (item == nullptr) continue;
    for (int id : item->ids().ids()) {
      if (id == own_id) continue;
      const auto word = static_cast<std::size_t>(id) >> 6;
      if (word >= marks.size()) marks.resize(word + 1, 0);
      marks[word] |= std::uint64_t{1} << (id & 63);
      first_word = std::min(first_word, word);
      last_word = std::max(last_word, word);
    }
  }
  for (std::size_t word = first_word; word <= last_word && word < marks.size(); ++word) {
    for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
      neighbours_.push_back(static_cast<int>(word * 64 + std::countr_zero(bits)));
    }
    marks[word] = 0;
  }
  return neighbours_;
}

void Part::enter(int id) {
  for (const Cell& cell : cells_) partition_->enter_cell(cell, id);
  registration_.entered = true;
  registration_.id = id;
}

void Part::leave(int id) {
  for (const Cell& cell : cells_) partition_->leave_cell(cell, id);
  registration_.entered = false;
}

}  // namespace vertil
