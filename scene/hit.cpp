/*
 * Resolves a table position to its object through the owning scene.
 */
#include "scene/hit.h"

#include "engine/obj.h"
#include "engine/scene_base.h"

namespace vertil {

Obj* Hit::object_at(int k) const {
  const int id = id_at(k);
  return id == -1 ? nullptr : &scene_->object(id);
}

}  // namespace vertil
