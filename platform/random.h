// The kits' random source. Our own generator and bounded draw, so that one
// seed gives the same sequence with every compiler and standard library (the
// scripted runner and the tests replay games from a seed).
#pragma once

#include <cstdint>

namespace vertil {

// PCG32 (XSH RR variant): 64 bits of state, 32 bits per draw.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 0) { seed_with(seed); }

  void seed_with(std::uint32_t seed);
  std::uint32_t next();
  // Uniform over 0..max inclusive; 0 when max <= 0. Unbiased: draws that
  // would favour the low values are thrown away and drawn again.
  int below_or_equal(int max);

  // The whole state: a source set to a state it gave draws the same numbers
  // from there on as it did then. Any value is a valid state.
  std::uint64_t state() const { return state_; }
  void set_state(std::uint64_t state) { state_ = state; }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace vertil
