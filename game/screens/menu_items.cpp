/*
 * Builds the main menu's play, options and exit items and runs their callbacks. Each callback
 * first calls menu_item_logic, which fills "select_flag" and moves the item's "mode". After that
 * the callback acts on button 1. The play item does not start a game itself. It sets the menu's
 * "fade" to out, and the menu's step code later starts the chosen mode. Options and exit run their
 * effect at once: a child scene, or ending the menu.
 */
#include "game/screens/menu_items.h"

#include "game/screens/difficulty_screen.h"
#include "game/screens/item_logic.h"
#include "game/screens/menu_fade.h"
#include "game/screens/menu_replay.h"
#include "game/screens/options_screen.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

constexpr double items_left = 208.0;
constexpr double first_item_top = 208.0;
constexpr double item_spacing = 48.0;
constexpr int item_count = 3;

bool confirmed(Obj& item) {
  return item.get_int("select_flag") == 1 && pad_of(item).is_pressed(pad::button1);
}

void start_fade_out(Loop& menu) {
  menu.set_int("fade", fade::out);
  menu.set_int("fade_count", 0);
}

// Unlocks earned in a play mode show as soon as the menu steps again; the
// chord opens every mode without touching the record.
void step_arcade(Obj& item) {
  const int unlocked = save_of(item).choosable_mode_count();
  // Only raises the count, so choices the chord opened stay open.
  if (item.get_int("mode_max") < unlocked) item.set_int("mode_max", unlocked);
  const Pad& pad = pad_of(item);
  // Every chord bit must be held in the current frame. Holding the chord keeps the count at the
  // maximum on each step.
  if ((pad.current() & unlock_chord) == unlock_chord) {
    item.set_int("mode_max", SaveRecord::max_modes);
  }
  Loop& menu = game_scene(item);
  if (confirmed(item)) {
    play_effect(item, "kati");
    // Only mode A asks for a difficulty; cancelling it leaves the menu idle.
    if (item.get_int("mode") == 0) {
      menu.run_child(difficulty_scene);
      // "setting_flag" is read after the difficulty child scene has returned. It decides whether
      // the player confirmed a difficulty.
      if (menu.get_int("setting_flag") != 0) start_fade_out(menu);
    } else {
      start_fade_out(menu);
    }
  }
  if (item.get_int("select_flag") == 1 && pad.is_pressed(pad::left | pad::right)) {
    // menu_item_logic has already moved the item's "mode" this step. The menu copies it so the
    // scene knows which mode to start.
    menu.set_int("mode", item.get_int("mode"));
  }
  // Button 3 watches the best game of the mode shown.
  if (item.get_int("select_flag") == 1 && menu.get_int("fade") == fade::none &&
      pad.is_pressed(pad::button3)) {
    ask_to_watch(menu, item.get_int("mode"));
  }
}

}  // namespace

void build_menu_items(Obj& scene) {
  Loop& menu = game_scene(scene);
  menu.set_int("select", 0);
  // The index in this table becomes each item's "select", and rows are 48 pixels apart. Play sits
  // at 208, options at 256, exit at 304.
  const Callback callbacks[item_count] = {arcade_item, options_item, exit_item};
  for (int i = 0; i < item_count; ++i) {
    Obj item = make_item(menu, callbacks[i], items_left, first_item_top + item_spacing * i, i);
    if (i == 0) {
      item.set_int("mode", 0);
      // Only the play item gets a choice; its count comes from the save record's unlocks.
      item.set_int("mode_max", save_of(scene).choosable_mode_count());
    }
    menu.add(item);
  }
  menu.set_int("select_max", item_count);
}

void arcade_item(Obj& item) {
  menu_item_logic(item);
  switch (item.phase()) {
    case phase::init:
      item.set_image("arcade", 0);
      break;
    case phase::step:
      step_arcade(item);
      break;
    case phase::draw:
      draw_cell_at(item, "arcade", item.get_int("mode"), static_cast<int>(item.left()),
                   static_cast<int>(item.top()));
      break;
    default:
      break;
  }
}

void options_item(Obj& item) {
  menu_item_logic(item);
  if (item.phase() == phase::step && confirmed(item)) {
    play_effect(item, "kati");
    game_scene(item).run_child(options_scene);
  }
}

void exit_item(Obj& item) {
  menu_item_logic(item);
  if (item.phase() == phase::step && confirmed(item)) {
    play_effect(item, "kati");
    game_scene(item).set_ended(true);
  }
}

}  // namespace vertil
