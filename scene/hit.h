// An ascending set of object ids of one scene that can also hand out the
// objects themselves: the hit table, and each entry of the label table.
#pragma once

#include "engine/id_set.h"

namespace vertil {

class SceneBase;
class Obj;

class Hit {
 public:
  explicit Hit(SceneBase* scene) : scene_(scene) {}
  // The scene whose objects object_at hands out (a copied table moves to
  // the copy of its scene).
  void set_scene(SceneBase* scene) { scene_ = scene; }

  void insert(int id) { ids_.insert(id); }
  // True when the id was present.
  bool erase(int id) { return ids_.erase(id); }
  // The object with the k-th smallest id, or null when k is out of range.
  // Throws std::out_of_range when that id is outside the object table.
  Obj* object_at(int k) const;
  // The k-th smallest id (k from 0), or -1 when k is not below count().
  int id_at(int k) const { return k < 0 ? -1 : ids_.at(static_cast<std::size_t>(k)); }
  int count() const { return static_cast<int>(ids_.size()); }
  const IdSet& ids() const { return ids_; }

 private:
  SceneBase* scene_;
  IdSet ids_;
};

}  // namespace vertil
