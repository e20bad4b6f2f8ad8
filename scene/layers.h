// Draw layers of one window: named groups of object ids. Layers are drawn
// and stepped in list order (first = bottom); inside a layer, objects go by
// ascending id.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/id_set.h"

namespace vertil {

class SceneBase;

class Layer {
 public:
  explicit Layer(SceneBase* scene) : scene_(scene) {}
  void set_scene(SceneBase* scene) { scene_ = scene; }

  void insert(int id) { ids_.insert(id); }
  bool erase(int id) { return ids_.erase(id); }
  // draw(1) of every object, ascending id. Throws std::out_of_range for an
  // id outside the object table. Returns 0.
  int draw();
  // step() of every object, ascending id. Returns 0.
  int step();
  const IdSet& ids() const { return ids_; }

 private:
  SceneBase* scene_;
  IdSet ids_;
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
