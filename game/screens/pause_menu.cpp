/*
 * Runs the pause scene a mode scene starts. Its "fade" moves from fading in, to shown, to fading
 * out. "fade_count" is used as the pause picture's alpha, over the frozen game the parent draws.
 * Continue and the pause key start the fade-out, and the scene ends once the alpha drops below
 * zero. Quit ends both this scene and the mode scene at once.
 */
#include "game/screens/pause_menu.h"

#include "game/screens/item_logic.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// "fade" of the pause scene.
constexpr int shown = 0;
constexpr int fading_in = 1;
constexpr int fading_out = 2;
// The picture's alpha moves 16 a step: 16 steps in, 16 or 17 out.
constexpr int fade_step = 16;
constexpr int opaque = 255;

constexpr const char* picture(Mode mode) {
  switch (mode) {
    case Mode::a:
      return "apause";
    case Mode::b:
      return "bpause";
    case Mode::c:
      return "cpause";
  }
  return "apause";
}

void step_pause(Obj& scene) {
  switch (scene.get_int("fade")) {
    case fading_in:
      // Counting up from 0 by 16: after 16 steps the count is 256, which is past 255, so the
      // picture counts as shown.
      if (scene.add_int("fade_count", fade_step) > opaque) scene.set_int("fade", shown);
      break;
    case fading_out:
      // From 255 (continue), the 16th step reaches -1. From the 256 a fade-in leaves (pause key),
      // the 17th step reaches -16.
      if (scene.add_int("fade_count", -fade_step) < 0) scene.set_ended(true);
      break;
    case shown:
      step_highlight(scene);
      // The pause key closes the pause like "continue", from the full
      // alpha the fade-in left behind.
      if (pad_of(scene).is_pressed(pad::button9)) {
        play_effect(scene, "kati");
        // fade_count is left as the fade-in left it, 256, so this path takes one step more.
        scene.set_int("fade", fading_out);
      }
      break;
    default:
      break;
  }
}

// The frozen game underneath, the pause picture over it.
void draw_pause(Obj& scene) {
  Loop& pause = game_scene(scene);
  // The parent mode scene is drawn first, so the game shows frozen under the picture.
  if (pause.parent() != nullptr) pause.parent()->draw_window();
  const bool fading = scene.get_int("fade") != shown;
  Kit& kit = game_kit(scene);
  if (fading) kit.kit_set_blend(1, scene.get_int("fade_count"));
  scene.draw_image();
  if (fading) kit.kit_set_blend(0, opaque);
}

bool confirmed(Obj& item) {
  return item.get_int("select_flag") == 1 && pad_of(item).is_pressed(pad::button1);
}

}  // namespace

template <Mode M>
void pause_scene(Obj& scene) {
  switch (scene.phase()) {
    case phase::init:
      scene.set_image(picture(M), 0);
      scene.set_int("fade", fading_in);
      scene.set_int("fade_count", 0);
      build_pause_items(scene);
      break;
    case phase::step:
      step_pause(scene);
      break;
    case phase::draw:
      draw_pause(scene);
      break;
    default:
      break;
  }
}

// Explicit instantiations, one per mode, so the header's template can be called from other files.
template void pause_scene<Mode::a>(Obj&);
template void pause_scene<Mode::b>(Obj&);
template void pause_scene<Mode::c>(Obj&);

void build_pause_items(Obj& scene) {
  Loop& pause = game_scene(scene);
  app_hub(scene).load_save();
  pause.set_int("select", 0);
  pause.add(make_item(pause, pause_continue_item, 208, 240, 0));
  pause.add(make_item(pause, pause_quit_item, 208, 304, 1));
  pause.set_int("select_max", 2);
}

void pause_continue_item(Obj& item) {
  menu_item_logic(item);
  if (item.phase() != phase::step || !confirmed(item)) return;
  play_effect(item, "kati");
  Loop& pause = game_scene(item);
  pause.set_int("fade", fading_out);
  // Starts the fade-out from 255, unlike the pause key, which starts it from 256.
  pause.set_int("fade_count", opaque);
}

void pause_quit_item(Obj& item) {
  menu_item_logic(item);
  if (item.phase() != phase::step || !confirmed(item)) return;
  play_effect(item, "kati");
  Loop& pause = game_scene(item);
  pause.set_ended(true);
  // The mode scene sees that it has ended when run_child returns, and reports a quit.
  if (pause.parent() != nullptr) pause.parent()->set_ended(true);
}

}  // namespace vertil
