#include "game/screens/menu_scene.h"

#include "game/screens/menu_fade.h"
#include "game/screens/menu_items.h"
#include "game/screens/mode_scenes.h"
#include "game/screens/score_panel.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// The fade runs in steps of 2: the play mode starts once the count passes
// 64, and the way back ends when it is down to 1 or less.
constexpr int fade_step = 2;
constexpr int fade_covered = 64;

Callback play_mode(int mode) {
  switch (mode) {
    case 0:
      return mode_a_scene;
    case 1:
      return mode_b_scene;
    case 2:
      return mode_c_scene;
    default:
      return nullptr;
  }
}

void step_menu(Loop& menu) {
  switch (menu.get_int("fade")) {
    case fade::out:
      if (menu.add_int("fade_count", fade_step) > fade_covered) {
        if (Callback mode = play_mode(menu.get_int("mode")); mode != nullptr) {
          menu.run_child(mode);
        }
        // The play mode may have stored new records and unlocks.
        menu.kit().kit_stop_music();
        app_hub(menu).load_save();
        menu.set_int("fade", fade::in);
      }
      break;
    case fade::in:
      if (menu.add_int("fade_count", -fade_step) <= 1) menu.set_int("fade", fade::none);
      break;
    default:
      step_highlight(menu);
      break;
  }
}

}  // namespace

void menu_scene(Obj& scene) {
  Loop& menu = game_scene(scene);
  switch (scene.phase()) {
    case phase::init:
      menu.set_image("menu", 0);
      menu.set_int("mode", 0);
      app_hub(menu).load_save();
      build_menu_items(menu);
      break;
    case phase::step:
      step_menu(menu);
      break;
    case phase::draw:
      menu.draw_image();
      draw_score_panel(menu);
      break;
    case phase::overlay:
      draw_fade_checkerboard(menu);
      break;
    default:
      break;
  }
}

}  // namespace vertil
