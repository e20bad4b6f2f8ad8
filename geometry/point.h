// A point or a displacement on the screen plane: x is the real part, y (down)
// the imaginary part.
#pragma once

#include <bit>
#include <complex>
#include <cstdint>

namespace vertil {

using Point = std::complex<double>;

// Equal as stored, bit for bit (0.0 and -0.0 differ, a NaN equals itself):
// how caches compare what they were made from, since only the very same
// bits are sure to give the very same results.
inline bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
inline bool same_bits(Point a, Point b) {
  return same_bits(a.real(), b.real()) && same_bits(a.imag(), b.imag());
}

}  // namespace vertil
