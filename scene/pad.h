// The combined keyboard and pad 1 bits of this frame and the previous one.
#pragma once

namespace vertil {

class Pad {
 public:
  void set_current(int bits) { current_ = bits; }
  int current() const { return current_; }
  void set_previous(int bits) { previous_ = bits; }
  int previous() const { return previous_; }
  // Bits that went down in this frame.
  int pressed_bits() const { return current_ & ~previous_; }
  // 1 when any bit of the mask is held, else 0.
  int is_held(int mask) const { return (current_ & mask) != 0 ? 1 : 0; }
  // 1 when any bit of the mask went down in this frame, else 0.
  int is_pressed(int mask) const { return (pressed_bits() & mask) != 0 ? 1 : 0; }

 private:
  int current_ = 0;
  int previous_ = 0;
};

}  // namespace vertil
