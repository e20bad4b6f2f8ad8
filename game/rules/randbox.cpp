/*
 * A cyclic bag of shuffled indices. fill builds the permutation, and next and peek walk it with a
 * cursor that wraps around. set_state installs a saved order only after checking it.
 */
#include "game/rules/randbox.h"

#include <stdexcept>
#include <vector>

#include "platform/kit.h"

namespace vertil {

void Randbox::fill(Kit& kit, int n) {
  cursor_ = 0;
  items_.clear();
  std::vector<bool> taken(static_cast<std::size_t>(n > 0 ? n : 0), false);
  while (static_cast<int>(items_.size()) < n) {
    // Repeated values are drawn again. With n at 0 or below the loop never runs and the bag stays
    // empty.
    const int r = kit.kit_get_rand(n - 1);
    if (!taken[static_cast<std::size_t>(r)]) {
      taken[static_cast<std::size_t>(r)] = true;
      items_.push_back(r);
    }
  }
}

bool Randbox::set_state(const State& state) {
  const std::size_t n = items_.size();
  if (state.items.size() != n || state.cursor < 0 || static_cast<std::size_t>(state.cursor) >= n) {
    return false;
  }
  std::vector<bool> seen(n, false);
  for (const int item : state.items) {
    if (item < 0 || static_cast<std::size_t>(item) >= n || seen[static_cast<std::size_t>(item)]) {
      return false;
    }
    seen[static_cast<std::size_t>(item)] = true;
  }
  items_ = state.items;
  cursor_ = state.cursor;
  return true;
}

int Randbox::at(int i) const {
  if (static_cast<unsigned>(i) >= items_.size()) throw std::out_of_range("vector:: at(size_t)");
  return items_[static_cast<std::size_t>(i)];
}

int Randbox::peek(int offset) const {
  const int n = size();
  // Adding n keeps the index non-negative for small negative offsets, and the double modulo covers
  // larger ones. For example, n 5, cursor 0 and offset -1 give index 4.
  const int index = n + offset + cursor_;
  return at(n == 0 ? index : ((index % n) + n) % n);
}

int Randbox::next() {
  // The cursor moves first and peek(-1) reads the slot before it, so next returns the element at
  // the old cursor. For example, cursor 4 of 5 wraps to 0 and returns item 4.
  ++cursor_;
  if (cursor_ >= size()) cursor_ = 0;
  return peek(-1);
}

}  // namespace vertil
