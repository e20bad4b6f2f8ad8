// A pre-shuffled cyclic bag of the integers 0 .. n-1. Filled once at
// start-up and never refilled, so the order repeats with period n for the
// whole run and carries on from one game to the next.
#pragma once

#include <vector>

namespace vertil {

class Kit;

class Randbox {
 public:
  // A uniform permutation of 0 .. n-1 by rejection: draws 0 .. n-1 from the
  // kit's random source and keeps the values not taken yet. Cursor to 0.
  void fill(Kit& kit, int n);
  // The element at (size + offset + cursor) mod size. Throws
  // std::out_of_range ("vector:: at(size_t)") on an empty bag.
  int peek(int offset) const;
  // The element at the cursor; the cursor moves on, wrapping to 0.
  int next();
  // Range-checked element access, same error as peek.
  int at(int i) const;
  int size() const { return static_cast<int>(items_.size()); }
  int cursor() const { return cursor_; }

  // The order and the cursor: all that decides what the bag hands out next.
  struct State {
    std::vector<int> items;
    int cursor = 0;
    bool operator==(const State&) const = default;
  };
  State state() const { return {items_, cursor_}; }
  // Takes a state of a bag of its own size: the items a permutation of
  // 0 .. size-1 and the cursor below the size. Anything else (a state read
  // from a damaged file, say) is refused with false and changes nothing.
  bool set_state(const State& state);

 private:
  int cursor_ = 0;
  std::vector<int> items_;
};

}  // namespace vertil
