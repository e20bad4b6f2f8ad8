/*
 * Keeps named id sets, each a Hit bound to the table's scene, in a name-ordered map; new sets take
 * the current scene, and set_scene rebinds every existing one.
 */
#include "scene/label.h"

namespace vertil {

void Label::set_scene(SceneBase* scene) {
  scene_ = scene;
  for (auto& [name, set] : labels_) set.set_scene(scene);
}

void Label::add(const std::string& name, int id) {
  auto it = labels_.find(name);
  if (it == labels_.end()) it = labels_.emplace(name, Hit(scene_)).first;
  it->second.insert(id);
}

bool Label::remove_id(int id) {
  for (auto& [name, set] : labels_) {
    // An id held by several sets leaves only the first.
    if (set.erase(id)) return true;
  }
  return false;
}

Hit* Label::find_label(const std::string& name) {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : &it->second;
}

int Label::label_count(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? 0 : it->second.count();
}

}  // namespace vertil
