#include "game/screens/menu_scene.h"

#include "game/screens/menu_fade.h"
#include "game/screens/menu_items.h"
#include "game/screens/menu_replay.h"
#include "game/screens/replay_games.h"
#include "game/screens/score_panel.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// The fade runs in steps of 2: the play mode starts once the count passes
// 64, and the way back ends when it is down to 1 or less.
constexpr int fade_step = 2;
constexpr int fade_covered = 64;

void step_menu(Loop& menu) {
  step_replay_note(menu);
  switch (menu.get_int("fade")) {
    case fade::out:
      if (menu.add_int("fade_count", fade_step) > fade_covered) {
        // Any mode but 0, 1 and 2 starts nothing.
        if (!watch_if_asked(menu)) play_recorded_game(menu, menu.get_int("mode"));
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
      draw_replay_note(menu);
      break;
    case phase::overlay:
      draw_fade_checkerboard(menu);
      break;
    default:
      break;
  }
}

}  // namespace vertil
