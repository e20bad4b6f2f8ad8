/*
 * Finds which screen is on top and which mode a scene plays by comparing the scene's callback
 * against the known scene functions. The innermost scene is found by following child links from
 * the root.
 */
#include "runner/scene_kinds.h"

#include "game/screens/difficulty_screen.h"
#include "game/screens/menu_scene.h"
#include "game/screens/mode_scenes.h"
#include "game/screens/options_screen.h"
#include "game/screens/pause_menu.h"
#include "platform/kit.h"
#include "shell/loop.h"

namespace vertil {

Loop& innermost_scene(Loop& root) {
  Loop* scene = &root;
  while (scene->child() != nullptr) scene = scene->child();
  return *scene;
}

Screen screen_of(const Loop& scene) {
  const Callback c = scene.callback();
  if (c == menu_scene) return Screen::menu;
  if (c == options_scene) return Screen::options;
  if (c == difficulty_scene) return Screen::difficulty;
  // Each mode has its own instance of the pause scene, so all three must be compared.
  if (c == pause_scene<Mode::a> || c == pause_scene<Mode::b> || c == pause_scene<Mode::c>) {
    return Screen::pause;
  }
  if (mode_of(c) >= 0) return Screen::play;
  return Screen::end;
}

int mode_of(Callback callback) {
  if (callback == mode_a_scene) return 0;
  if (callback == mode_b_scene) return 1;
  if (callback == mode_c_scene) return 2;
  return -1;
}

int toward_item(int select, int target) {
  // When select equals target it answers up.
  return select < target ? pad::down : pad::up;
}

}  // namespace vertil
