// One named variable cell: a slot of every supported type side by side.
//
// A setter writes its slot and records which kind was written last; reading
// never converts between slots, so a cell read through another kind than it
// was written with yields that slot's own value (0 for a fresh cell).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "geometry/point.h"

namespace vertil {

class Value {
 public:
  // Which setter wrote last.
  enum Kind : int { none = 0, integer = 1, real = 2, text = 3, integer2 = 4, point = 5 };

  int kind() const { return kind_; }

  void set_int(int v) {
    int_ = v;
    kind_ = integer;
  }
  int get_int() const { return int_; }
  // Wraps like 32-bit two's complement; leaves the kind alone.
  int add_int(int d) {
    int_ = static_cast<int>(static_cast<std::uint32_t>(int_) + static_cast<std::uint32_t>(d));
    return int_;
  }

  void set_real(double v) {
    real_ = v;
    kind_ = real;
  }
  double get_real() const { return real_; }
  double add_real(double d) { return real_ += d; }

  void set_text(std::string s) {
    text_ = std::move(s);
    kind_ = text;
  }
  const std::string& get_text() const { return text_; }

  void set_int2(int v) {
    int2_ = v;
    kind_ = integer2;
  }
  int get_int2() const { return int2_; }

  void set_point(Point p) {
    point_ = p;
    kind_ = point;
  }
  Point get_point() const { return point_; }

  // The second text never changes the kind.
  void set_text2(std::string s) { text2_ = std::move(s); }
  const std::string& get_text2() const { return text2_; }

  bool operator==(const Value&) const = default;

 private:
  int kind_ = none;
  int int_ = 0;
  double real_ = 0.0;
  std::string text_;
  int int2_ = 0;
  Point point_{0.0, 0.0};
  std::string text2_;
};

}  // namespace vertil
