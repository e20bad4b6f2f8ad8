/*
 * Starts the hub, runs a root scene spanning the kit's screen, and then shuts down: the scene
 * first, the hub last.
 */
#include "game/screens/startup.h"

#include <memory>

#include "game/screens/data.h"
#include "platform/kit.h"
#include "shell/loop.h"

namespace vertil {

int run_program(Kit& kit, Callback root_scene, const std::function<void(Loop&)>& on_root) {
  auto data = std::make_unique<Data>(kit);
  // A failed start-up still returns 0, and nothing is run or shut down.
  if (data->start_up() != 0) return 0;

  auto scene = std::make_unique<Loop>(data.get(), nullptr, root_scene);
  int width = 0;
  int height = 0;
  int bits = 0;
  kit.kit_get_screen_state(width, height, bits);
  scene->set_x_span(0, width);
  scene->set_y_span(0, height);
  scene->set_kind(obj_kind::scene);
  if (on_root) on_root(*scene);
  scene->run();
  // The scene holds a raw pointer to the hub, so it must go first.
  scene.reset();

  data->shut_down();
  data.reset();
  return 0;
}

}  // namespace vertil
