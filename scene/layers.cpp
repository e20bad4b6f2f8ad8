/*
 * Keeps draw layers as named id sets in a map, with a separate name list fixing bottom-to-top
 * order. draw_all and step_all walk a copy of that list and look each layer up. Each layer then
 * walks its ids through walk, which caches object pointers and resumes after changes made
 * mid-walk. Removing a layer destroys its objects through the scene before dropping the layer.
 */
#include "scene/layers.h"

#include <algorithm>

#include "engine/obj.h"
#include "engine/scene_base.h"

namespace vertil {

template <typename Visit>
void Layer::walk(Visit visit) {
  std::size_t i = 0;
  while (i < ids_.size()) {
    // Every change of the set, of the places or of the scene moves changes_
    // on, so while it stands still the ids and places read here hold, and a
    // member costs a load, a test and the call.
    const std::size_t n = ids_.size();
    // forget_objects empties the cache, so the size differs and every slot is reset to null, to be
    // found again lazily below.
    if (objects_.size() != n) objects_.assign(n, nullptr);
    const int* const ids = ids_.ids().data();
    Obj** const objects = objects_.data();
    const std::uint64_t before = changes_;
    int id = -1;
    for (; i < n; ++i) {
      id = ids[i];
      if (objects[i] == nullptr) objects[i] = &scene_->object(id);
      visit(*objects[i]);
      if (changes_ != before) break;
    }
    if (i == n) return;
    // The set changed under the callback: on from the next id after.
    const std::vector<int>& now = ids_.ids();
    // Example: ids {2,5,9}; visiting 5 inserts 3, so the walk breaks with id 5, upper_bound finds
    // 9 at index 3 of {2,3,5,9}, and 3 is not visited in this walk.
    i = static_cast<std::size_t>(std::upper_bound(now.begin(), now.end(), id) - now.begin());
  }
}

int Layer::draw() {
  walk([](Obj& o) { o.draw(phase::draw); });
  return 0;
}

int Layer::step() {
  walk([](Obj& o) { o.step(); });
  return 0;
}

void Layers::draw_all() {
  const std::vector<std::string> names = order_;
  for (const std::string& name : names) {
    if (Layer* layer = find_layer(name)) layer->draw();
  }
}

void Layers::step_all() {
  const std::vector<std::string> names = order_;
  for (const std::string& name : names) {
    if (Layer* layer = find_layer(name)) layer->step();
  }
}

void Layers::set_scene(SceneBase* scene) {
  scene_ = scene;
  for (auto& [name, layer] : layers_) layer.set_scene(scene);
}

void Layers::add_layer(const std::string& name) {
  if (layers_.find(name) != layers_.end()) return;
  layers_.emplace(name, Layer(scene_));
  order_.push_back(name);
}

void Layers::remove_layer(const std::string& name) {
  auto it = layers_.find(name);
  if (it == layers_.end()) return;
  // Copied first, so the loop reads a fixed list whatever destroy_object_at does to the layer.
  const std::vector<int> ids = it->second.ids().ids();
  for (int id : ids) scene_->destroy_object_at(id);
  layers_.erase(name);
  erase_from_order(name);
}

std::string Layers::layer_name_at(int position) const {
  if (position < 0 || position >= static_cast<int>(order_.size())) return "";
  return order_[static_cast<std::size_t>(position)];
}

// A name with no layer still enters the order, and the walks skip it.
void Layers::bring_to_front(const std::string& name) {
  erase_from_order(name);
  order_.push_back(name);
}

void Layers::send_to_back(const std::string& name) {
  erase_from_order(name);
  order_.insert(order_.begin(), name);
}

Layer* Layers::find_layer(const std::string& name) {
  auto it = layers_.find(name);
  return it == layers_.end() ? nullptr : &it->second;
}

void Layers::put(const std::string& name, int id) {
  add_layer(name);
  layers_.find(name)->second.insert(id);
}

bool Layers::remove_id(int id) {
  for (auto& [name, layer] : layers_) {
    if (layer.erase(id)) return true;
  }
  return false;
}

void Layers::erase_from_order(const std::string& name) {
  order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

}  // namespace vertil
