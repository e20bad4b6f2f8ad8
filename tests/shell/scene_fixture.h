// A scene on the headless kit for engine tests, and a log the plain-function
// callbacks of a test write into.
#pragma once

#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "resources/core.h"
#include "shell/loop.h"

namespace vertil::testing {

inline std::vector<std::string>& callback_log() {
  static std::vector<std::string> log;
  return log;
}

// Logs "label:phase" (or "#id:phase" for objects without a label).
inline void logging_callback(Obj& o) {
  const std::string who = o.label().empty() ? "#" + std::to_string(o.id()) : o.label();
  callback_log().push_back(who + ":" + std::to_string(o.phase()));
}

inline void quiet_callback(Obj&) {}

class SceneFixture {
 public:
  SceneFixture() { callback_log().clear(); }

  // An object of the given size whose top-left corner is at (left, top).
  Obj make(const std::string& label, double left, double top, double width, double height,
           Callback callback = quiet_callback, const std::string& layer = "default") {
    return Obj(&scene, label, layer, callback, left, top, width, height, 0);
  }

  // Queues the object in the window and flushes it in; returns the id it
  // got when the table grew for it, -1 when it reused a freed id.
  int put(const Obj& o, const std::string& window = "") {
    const int slots = scene.id();
    scene.window(window)->add(o);
    scene.flush();
    return scene.id() > slots ? slots : -1;
  }

  // Draws one frame's picture (without stepping).
  void draw_frame() { scene.draw_window(); }

  HeadlessKit kit;
  Core data{kit};
  Loop scene{&data, nullptr, nullptr};
};

}  // namespace vertil::testing
