/*
 * Implements the drawing, menu-item and highlight helpers the screens share; image handles come
 * from the hub's image table by name and cell.
 */
#include "game/screens/screen_support.h"

namespace vertil {

void draw_cell_at(Obj& o, const std::string& image, int cell, int x, int y) {
  game_kit(o).kit_draw_image(x, y, game_hub(o).images().handle(image, cell), 1);
}

void draw_cell_centred(Obj& o, const std::string& image, int cell, int x, int y) {
  game_kit(o).kit_draw_image_rotated(x, y, 1.0, 0.0, game_hub(o).images().handle(image, cell), 1,
                                     0);
}

Obj make_item(Loop& scene, Callback callback, double left, double top, int select) {
  Obj item(&scene, "", "default", callback, left, top, item_width, item_height, 0.0);
  item.set_int("select", select);
  return item;
}

void step_highlight(Obj& scene) {
  Pad& pad = pad_of(scene);
  const int count = scene.get_int("select_max");
  // With select_max 3, pressing down on 2 reaches 3 and wraps to 0, and pressing up on 0 reaches
  // -1 and wraps to 2; both keys in one frame click twice and leave the selection where it was.
  if (pad.is_pressed(pad::down)) {
    play_effect(scene, "ef_kpon");
    if (scene.add_int("select", 1) >= count) scene.set_int("select", 0);
  }
  if (pad.is_pressed(pad::up)) {
    play_effect(scene, "ef_kpon");
    if (scene.add_int("select", -1) < 0) scene.set_int("select", count - 1);
  }
}

}  // namespace vertil
