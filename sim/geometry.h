// Geometry on doubles: x right, y down, angles in degrees with 0 to the right
// and 90 downward (positive turns are clockwise on screen).
//
// The conversion factors are single-precision values of pi widened to double.
// Resting bodies, slide angles and probe distances all depend on them to the
// last bit, so they must not be "corrected" to exact pi.
#pragma once

#include <cmath>

#include "engine/value.h"

namespace vertil {

inline constexpr double geometry_tolerance = 1e-10;
inline constexpr double inverse_pi_factor = 0.31830987732601135;  // 1 / float(pi)
inline constexpr double two_pi_factor = 6.2831854820251465;       // 2 * float(pi)

inline double rad_to_deg(double r) {
  return r * 180 * inverse_pi_factor;
}
inline double deg_to_rad(double d) {
  return d * two_pi_factor * (1.0 / 360);
}
inline double sin_deg(double d) {
  return std::sin(deg_to_rad(d));
}
inline double cos_deg(double d) {
  return std::cos(deg_to_rad(d));
}
// In (-180, 180].
inline double atan2_deg(double y, double x) {
  return rad_to_deg(std::atan2(y, x));
}

// Adds 360 once, then folds down into [0, 360); inputs below -360 stay
// negative, which no caller produces.
inline double normalize_deg(double a) {
  double b = a + 360;
  while (b >= 360) b -= 360;
  return b;
}

inline double dot(double ax, double ay, double bx, double by) {
  return ax * bx + ay * by;
}
inline double cross(double ax, double ay, double bx, double by) {
  return ax * by - ay * bx;
}

}  // namespace vertil
