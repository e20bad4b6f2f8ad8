#include "game/screens/options_screen.h"

#include "game/screens/controls_screen.h"
#include "game/screens/item_logic.h"
#include "game/screens/menu_fade.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// The screen opens with the checkerboard shrinking away over 32 steps.
constexpr int opening_fade = 64;
constexpr int fade_step = 2;
constexpr int item_count = 3;
// On and off: cell 0 of "onoff" reads on, cell 1 off.
constexpr int switch_choices = 2;
// The switch picture is centred this far in from the item's right end.
constexpr double switch_inset = 72.0;

// Any non-zero byte means off, so the choice is 0 or 1 whatever a file held.
Obj make_switch(Loop& screen, Callback callback, double top, int select, bool off) {
  Obj item = make_item(screen, callback, 208, top, select);
  item.set_int("mode", off ? 1 : 0);
  item.set_int("mode_max", switch_choices);
  return item;
}

void switch_item(Obj& item, void (SaveRecord::*set_off)(bool)) {
  menu_item_logic(item);
  if (item.phase() == phase::step) {
    if (item.get_int("select_flag") == 1 && pad_of(item).is_pressed(pad::left | pad::right)) {
      (save_of(item).*set_off)(item.get_int("mode") != 0);
    }
  } else if (item.phase() == phase::draw) {
    draw_cell_centred(item, "onoff", item.get_int("mode"),
                      static_cast<int>(item.right() - switch_inset), static_cast<int>(item.y()));
  }
}

void step_options(Loop& screen) {
  if (screen.get_int("fade") == fade::in) {
    if (screen.add_int("fade_count", -fade_step) <= 1) screen.set_int("fade", fade::none);
    return;
  }
  Pad& pad = pad_of(screen);
  if (pad.is_pressed(pad::button3)) {
    play_effect(screen, "kati");
    screen.run_child(controls_scene);
    // The keys that closed the controls screen may still be down: none of
    // them counts as pressed here, by the items in this frame or later,
    // until it is let go.
    pad.set_previous(~0);
    pad.set_current(~0);
    return;
  }
  step_highlight(screen);
}

}  // namespace

void options_scene(Obj& scene) {
  Loop& screen = game_scene(scene);
  switch (scene.phase()) {
    case phase::init:
      screen.set_image("option", 0);
      screen.set_int("fade", fade::in);
      screen.add_int("fade_count", opening_fade);
      build_option_items(screen);
      break;
    case phase::step:
      step_options(screen);
      break;
    case phase::draw:
      if (screen.parent() != nullptr) screen.parent()->draw_window();
      screen.draw_image();
      break;
    case phase::overlay:
      draw_fade_checkerboard(screen);
      break;
    default:
      break;
  }
}

void build_option_items(Obj& scene) {
  Loop& screen = game_scene(scene);
  Data& hub = app_hub(scene);
  hub.load_save();
  const SaveRecord& save = hub.save_record();
  screen.set_int("select", 0);
  screen.add(make_switch(screen, music_option_item, 176, 0, save.music_off()));
  screen.add(make_switch(screen, sound_option_item, 224, 1, save.sound_off()));
  screen.add(make_item(screen, options_back_item, 208, 304, 2));
  screen.set_int("select_max", item_count);
}

void music_option_item(Obj& item) {
  switch_item(item, &SaveRecord::set_music_off);
}

void sound_option_item(Obj& item) {
  switch_item(item, &SaveRecord::set_sound_off);
}

// The only way out of the screen, and the only place the options are
// stored.
void options_back_item(Obj& item) {
  menu_item_logic(item);
  if (item.phase() == phase::step && item.get_int("select_flag") == 1 &&
      pad_of(item).is_pressed(pad::button1)) {
    play_effect(item, "kati");
    app_hub(item).store_save();
    game_scene(item).set_ended(true);
  }
}

}  // namespace vertil
