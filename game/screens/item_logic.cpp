/*
 * Runs the behaviour all menu items share, one call per callback phase. item_logic works out
 * whether the item is highlighted and stores that in "select_flag", which the callbacks read later
 * in the same phase. On step, left and right move "mode" through "mode_max" choices and start an
 * arrow flash. On draw, the two arrows are drawn. The flash counters "left_count" and
 * "right_count" start at arrow_flash and drop by arrow_flash_step each step. Each arrow is drawn
 * at alpha 255 minus its counter.
 */
#include "game/screens/item_logic.h"

#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// An arrow sits 16 pixels in from each end of its item.
constexpr double arrow_inset = 16.0;
// Arrows swap between plain and lit cells every 20 frames.
constexpr int blink_frames = 20;
// Added to the arrow's cell on blink frames, so cells 2 and 3 are the lit forms of cells 0 and 1.
constexpr int lit_cells = 2;

void step_choice(Obj& item, bool highlighted, bool clamped) {
  Pad& pad = pad_of(item);
  const int choices = item.get_int("mode_max");
  if (highlighted && choices != 0) {
    if (pad.is_pressed(pad::left)) {
      play_effect(item, "ef_kon");
      item.set_int("left_count", arrow_flash);
      // Example with 3 choices at mode 0: left gives -1. Wrapping sets it to 2; clamped sets it
      // back to 0.
      if (item.add_int("mode", -1) < 0) item.set_int("mode", clamped ? 0 : choices - 1);
    }
    if (pad.is_pressed(pad::right)) {
      play_effect(item, "ef_kon");
      item.set_int("right_count", arrow_flash);
      if (item.add_int("mode", 1) >= choices) item.set_int("mode", clamped ? choices - 1 : 0);
    }
  }
  for (const char* flash : {"left_count", "right_count"}) {
    // From 192 a counter reaches exactly 0 after 24 steps. The non-zero test then stops it. The
    // reset covers any value that would overshoot below zero.
    if (item.get_int(flash) != 0 && item.add_int(flash, -arrow_flash_step) < 0) {
      item.set_int(flash, 0);
    }
  }
}

void draw_arrow(Obj& item, int cell, double x, int flash) {
  Kit& kit = game_kit(item);
  if (flash != 0) kit.kit_set_blend(1, 255 - flash);
  draw_cell_centred(item, "cursor", cell, static_cast<int>(x), static_cast<int>(item.y()));
  if (flash != 0) kit.kit_set_blend(0, 255);
}

// Arrows point outwards when there is a choice to make and inwards when
// there is none.
void draw_arrows(Obj& item) {
  const bool has_choices = item.get_int("mode_max") != 0;
  // Frames 20 to 39, 60 to 79 and so on use the lit cells.
  const int lit = (item.age() / blink_frames) % 2 != 0 ? lit_cells : 0;
  draw_arrow(item, (has_choices ? 0 : 1) + lit, item.left() + arrow_inset,
             item.get_int("left_count"));
  draw_arrow(item, (has_choices ? 1 : 0) + lit, item.right() - arrow_inset,
             item.get_int("right_count"));
}

void item_logic(Obj& item, bool clamped) {
  Loop& scene = game_scene(item);
  // Clamped items ignore the fade, so they stay active while their scene's "fade" is non-zero.
  const bool highlighted =
      (clamped || scene.get_int("fade") == 0) && item.get_int("select") == scene.get_int("select");
  item.set_int("select_flag", highlighted ? 1 : 0);
  if (item.phase() == phase::step) {
    step_choice(item, highlighted, clamped);
  } else if (item.phase() == phase::draw && highlighted) {
    draw_arrows(item);
  }
}

}  // namespace

void menu_item_logic(Obj& item) {
  item_logic(item, false);
}

void clamped_item_logic(Obj& item) {
  item_logic(item, true);
}

}  // namespace vertil
