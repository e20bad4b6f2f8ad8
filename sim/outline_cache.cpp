#include "sim/outline_cache.h"

#include <bit>
#include <cstdint>

#include "engine/obj.h"

namespace vertil {

namespace {
// Compared as bits: a cached outline may only serve geometry that would
// rebuild it to the very same bits.
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
}  // namespace

const Poly& OutlineCache::outline(const Obj& object) {
  const auto index = static_cast<std::size_t>(object.id());
  if (index >= entries_.size()) entries_.resize(index + 1);
  Entry& e = entries_[index];
  if (!e.valid || !same(e.x, object.x()) || !same(e.y, object.y()) ||
      !same(e.width, object.width()) || !same(e.height, object.height()) ||
      !same(e.scale, object.scale()) || !same(e.angle, object.angle()) ||
      e.shape != object.shape()) {
    e.valid = true;
    e.x = object.x();
    e.y = object.y();
    e.width = object.width();
    e.height = object.height();
    e.scale = object.scale();
    e.angle = object.angle();
    e.shape = object.shape();
    e.poly.build_from(object.box());
  }
  return e.poly;
}

}  // namespace vertil
