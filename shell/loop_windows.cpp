// Window management of a scene: opening, ordering, closing, and the walks
// that draw and step the windows bottom first.
#include <algorithm>

#include "shell/loop.h"

namespace vertil {

namespace {
// The scene variable holding the active window's name.
constexpr const char* active_window_variable = "_acrive_window_name";
}  // namespace

Cwindow* Loop::window(const std::string& name) {
  // The empty name is the scene itself, never an entry of windows_.
  if (name.empty()) return this;
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : &it->second;
}

Cwindow* Loop::add_window(const std::string& name, const Cwindow& window) {
  // An open name returns the existing window unchanged and leaves the order alone.
  if (Cwindow* existing = this->window(name)) return existing;
  window_order_.push_back(name);
  Cwindow& stored = windows_.insert_or_assign(name, window).first->second;
  windows_changed();
  stored.set_window_name(name);
  stored.set_kind(obj_kind::window);
  stored.start();
  update_active_window();
  return &stored;
}

Cwindow* Loop::open_window(const std::string& name, Callback callback, double left, double top,
                           double width, double height) {
  Cwindow w(this, name, callback);
  w.set_x_span(left, width);
  w.set_y_span(top, height);
  return add_window(name, w);
}

void Loop::close_window(const std::string& name) {
  // Walks table slots by index, destroying every object stamped with this window's name.
  for (int id = 0; id < slot_count_; ++id) {
    Obj& o = objects_[static_cast<std::size_t>(id)];
    if (o.window_name() == name) destroy_object_at(id);
  }
  window_order_.erase(std::remove(window_order_.begin(), window_order_.end(), name),
                      window_order_.end());
  // The scene cannot be ended this way; a closed window stays in the map, ended, so window(name)
  // still finds it.
  if (Cwindow* w = window(name); w != nullptr && w != this) w->set_ended(true);
  flush();
}

void Loop::step_windows() {
  // A copy of the order, so a callback may open, close or reorder windows; names no longer open,
  // ended windows and asleep windows are skipped.
  const std::vector<std::string> names = window_order_;
  for (const std::string& name : names) {
    auto it = windows_.find(name);
    if (it == windows_.end() || it->second.ended() || it->second.asleep()) continue;
    it->second.step();
    // Age counts only the frames in which the window was stepped.
    it->second.add_age(1);
  }
}

void Loop::draw_windows() {
  const std::vector<std::string> names = window_order_;
  for (const std::string& name : names) {
    auto it = windows_.find(name);
    if (it == windows_.end() || it->second.ended() || it->second.asleep()) continue;
    // Each window's own layers are drawn between its draw and overlay phases, bottom window first.
    it->second.draw(phase::draw);
    it->second.layers().draw_all();
    it->second.draw(phase::overlay);
  }
}

void Loop::lower_window(const std::string& name) {
  // Removing first keeps each name once in the order.
  window_order_.erase(std::remove(window_order_.begin(), window_order_.end(), name),
                      window_order_.end());
  window_order_.insert(window_order_.begin(), name);
  update_active_window();
}

void Loop::raise_window(const std::string& name) {
  window_order_.erase(std::remove(window_order_.begin(), window_order_.end(), name),
                      window_order_.end());
  window_order_.push_back(name);
  update_active_window();
}

void Loop::update_active_window() {
  std::string active;
  // From the top down, the first window neither ended nor asleep is active; when there is none,
  // the name stays empty.
  for (auto it = window_order_.rbegin(); it != window_order_.rend(); ++it) {
    auto w = windows_.find(*it);
    if (w != windows_.end() && !w->second.ended() && !w->second.asleep()) {
      active = *it;
      break;
    }
  }
  // Stored as a scene text variable, which active_window_name reads back.
  set_text(active_window_variable, active);
}

std::string Loop::active_window_name() {
  return get_text(active_window_variable);
}

}  // namespace vertil
