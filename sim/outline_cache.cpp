/*
 * Keeps one entry per object id and hands back its outline, rebuilding it only when the object's
 * centre, size, scale, angle or shape no longer match, bit for bit, what the entry was built from.
 */
#include "sim/outline_cache.h"

#include "engine/obj.h"

namespace vertil {

const Poly& OutlineCache::outline(const Obj& object) {
  const auto index = static_cast<std::size_t>(object.id());
  // New entries start invalid, so an id seen for the first time always builds its outline.
  if (index >= entries_.size()) entries_.resize(index + 1);
  Entry& e = entries_[index];
  if (!e.valid || !same_bits(e.x, object.x()) || !same_bits(e.y, object.y()) ||
      !same_bits(e.width, object.width()) || !same_bits(e.height, object.height()) ||
      !same_bits(e.scale, object.scale()) || !same_bits(e.angle, object.angle()) ||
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
