// A point or a displacement on the screen plane: x is the real part, y (down)
// the imaginary part.
#pragma once

#include <complex>

namespace vertil {

using Point = std::complex<double>;

}  // namespace vertil
