// Geometry on doubles: x right, y down, angles in degrees with 0 to the right
// and 90 downward (positive turns are clockwise on screen).
//
// The conversion factors are single-precision values of pi widened to double.
// Resting bodies, slide angles and probe distances all depend on them to the
// last bit, so they must not be "corrected" to exact pi.
#pragma once

#include <cmath>

#include "geometry/point.h"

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

inline double dot(Point a, Point b) {
  return dot(a.real(), a.imag(), b.real(), b.imag());
}
inline double cross(Point a, Point b) {
  return cross(a.real(), a.imag(), b.real(), b.imag());
}

// |cross(A - B, C - D)| below the tolerance. Collinear segments count too,
// which is what callers rely on to keep segments_intersect away from them.
inline bool segments_parallel(Point a, Point b, Point c, Point d) {
  return std::abs(cross(a - b, c - d)) < geometry_tolerance;
}

// Whether segment AB meets segment CD. Touching counts as meeting, and so
// does a tiny positive side product below the tolerance. Collinear segments
// always "meet", overlapping or not; test segments_parallel first.
inline bool segments_intersect(Point a, Point b, Point c, Point d) {
  const double s1 = cross(b - a, c - a);
  const double s2 = cross(b - a, d - a);
  if (s1 * s2 >= geometry_tolerance) return false;
  const double s3 = cross(d - c, a - c);
  const double s4 = cross(d - c, b - c);
  return s3 * s4 < geometry_tolerance;
}

// Distance from P to segment AB. The end tests come first, so a degenerate
// segment (A equal to B) never reaches the division.
inline double point_segment_distance(Point a, Point b, Point p) {
  if (dot(b - a, p - a) < geometry_tolerance) return std::abs(p - a);
  if (dot(a - b, p - b) < geometry_tolerance) return std::abs(p - b);
  return std::abs(cross(b - a, p - a)) / std::abs(b - a);
}

// Direction from A to B in (-180, 180]. Straight down is 89.9999974955219,
// not 90, because of the conversion factor.
inline double angle_of(Point a, Point b) {
  return atan2_deg(b.imag() - a.imag(), b.real() - a.real());
}

// Rotates p about c by the angle whose sine and cosine are given, so that
// callers turning many points by one angle evaluate them once.
inline void rotate_about(Point& p, Point c, double sine, double cosine) {
  const double dx = p.real() - c.real();
  const double dy = p.imag() - c.imag();
  p = Point(c.real() + cosine * dx - sine * dy, c.imag() + sine * dx + cosine * dy);
}

// Rotates p about c by angle degrees (clockwise on screen).
inline void rotate_about(Point& p, Point c, double angle) {
  rotate_about(p, c, sin_deg(angle), cos_deg(angle));
}

}  // namespace vertil
