/*
 * Runs the difficulty picker as a child scene. Init adds one item that starts at difficulty 1 of
 * 4, and draw paints the parent's window and the backdrop. The item handles its own input after
 * clamped_item_logic: button 1 confirms, and buttons 2 or 9 cancel. Either way, answer_menu writes
 * the answer into the parent scene and ends this one.
 */
#include "game/screens/difficulty_screen.h"

#include "game/screens/item_logic.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// Difficulties 0 to 3; the screen always opens at 1.
constexpr int difficulties = 4;
constexpr int first_offered = 1;
// The caption sits between the arrows.
constexpr int caption_inset = 32;

// With no parent the answer is dropped, but the screen still ends. "difficulty" is written only on
// confirm, so a cancel leaves the menu's previous value.
void answer_menu(Obj& item, int setting_flag) {
  Loop& screen = game_scene(item);
  if (Loop* menu = screen.parent(); menu != nullptr) {
    menu->set_int("setting_flag", setting_flag);
    if (setting_flag != 0) menu->set_int("difficulty", item.get_int("mode"));
  }
  screen.set_ended(true);
}

}  // namespace

void difficulty_scene(Obj& scene) {
  Loop& screen = game_scene(scene);
  switch (scene.phase()) {
    case phase::init: {
      screen.set_int("select", 0);
      Obj item = make_item(screen, difficulty_item, 208, 224, 0);
      item.set_int("mode", first_offered);
      item.set_int("mode_max", difficulties);
      screen.add(item);
      screen.set_image("asetting", 0);
      break;
    }
    case phase::draw:
      if (screen.parent() != nullptr) screen.parent()->draw_window();
      screen.draw_image();
      break;
    default:
      break;
  }
}

void difficulty_item(Obj& item) {
  clamped_item_logic(item);
  if (item.phase() == phase::step && item.get_int("select_flag") == 1) {
    const Pad& pad = pad_of(item);
    if (pad.is_pressed(pad::button1)) {
      play_effect(item, "kati");
      answer_menu(item, 1);
    } else if (pad.is_pressed(pad::button2 | pad::button9)) {
      play_effect(item, "ef_kpon");
      answer_menu(item, 0);
    }
  } else if (item.phase() == phase::draw) {
    // The item's mode picks the cell of the difficulty picture.
    draw_cell_at(item, "difficulty", item.get_int("mode"),
                 static_cast<int>(item.left()) + caption_inset, static_cast<int>(item.top()));
  }
}

}  // namespace vertil
