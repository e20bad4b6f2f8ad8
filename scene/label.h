// The scene's label table: objects carrying a label are listed under it, so
// all objects of one kind can be found by name and walked in id order.
#pragma once

#include <map>
#include <string>

#include "scene/hit.h"

namespace vertil {

class Label {
 public:
  explicit Label(SceneBase* scene) : scene_(scene) {}
  // Rebinds the table and every set in it to that scene.
  void set_scene(SceneBase* scene);

  // Creates the name's set on first use.
  void add(const std::string& name, int id);
  // Erases the id from the first set (in name order) that holds it.
  bool remove_id(int id);
  // The name's set, or null when the name was never used.
  Hit* find_label(const std::string& name);
  // 0 when the name was never used.
  int label_count(const std::string& name) const;

 private:
  SceneBase* scene_;
  std::map<std::string, Hit, std::less<>> labels_;
};

}  // namespace vertil
