// Draw layers of one window: named groups of object ids. Layers are drawn
// and stepped in list order (first = bottom); inside a layer, objects go by
// ascending id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/id_set.h"

namespace vertil {

class Obj;
class SceneBase;

class Layer {
 public:
  explicit Layer(SceneBase* scene) : scene_(scene) {}
  // A copy finds its objects again (it may serve another scene).
  Layer(const Layer& other) : scene_(other.scene_), ids_(other.ids_) {}
  Layer& operator=(const Layer& other) {
    scene_ = other.scene_;
    ids_ = other.ids_;
    forget_objects();
    return *this;
  }
  ~Layer() = default;
  void set_scene(SceneBase* scene) {
    scene_ = scene;
    forget_objects();
  }

  void insert(int id) {
    if (ids_.insert(id)) forget_objects();
  }
  bool erase(int id) {
    if (!ids_.erase(id)) return false;
    forget_objects();
    return true;
  }
  // draw(1) of every object, ascending id. Throws std::out_of_range for an
  // id outside the object table. Returns 0.
  int draw();
  // step() of every object, ascending id. Returns 0.
  int step();
  const IdSet& ids() const { return ids_; }

 private:
  // Calls visit on the object of every id in ascending order. After a call
  // that changed the set (a callback may flush the scene), the walk goes on
  // from the smallest id above the last one visited.
  template <typename Visit>
  void walk(Visit visit);
  void forget_objects() {
    objects_.clear();
    ++changes_;
  }

  SceneBase* scene_;
  IdSet ids_;
  // The objects of ids_, in the same order, found through the scene on the
  // first walk after the set or the scene changed (null: not found yet).
  // The scene keeps an id's object at one place for its life.
  std::vector<Obj*> objects_;
  std::uint64_t changes_ = 0;
};

class Layers {
 public:
  explicit Layers(SceneBase* scene) : scene_(scene) {}
  // Rebinds the list and every layer in it to that scene.
  void set_scene(SceneBase* scene);

  // Walk a copy of the order, so callbacks may add or reorder layers;
  // names that no longer have a layer are skipped.
  void draw_all();
  void step_all();
  // A new layer goes on top; an existing one is left as it is.
  void add_layer(const std::string& name);
  // Destroys the layer's objects through the scene, then drops the layer.
  void remove_layer(const std::string& name);
  // "" when the position is not in the list.
  std::string layer_name_at(int position) const;
  void bring_to_front(const std::string& name);
  void send_to_back(const std::string& name);
  Layer* find_layer(const std::string& name);
  // add_layer(name), then insert the id into it.
  void put(const std::string& name, int id);
  // Erases the id from the first layer (in name order) that holds it.
  bool remove_id(int id);

  const std::vector<std::string>& order() const { return order_; }

 private:
  void erase_from_order(const std::string& name);

  SceneBase* scene_;
  std::vector<std::string> order_;
  std::map<std::string, Layer, std::less<>> layers_;
};

}  // namespace vertil
