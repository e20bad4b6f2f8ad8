/*
 * Callbacks for the stage window's fixed objects, each acting on its phase. A wall sets itself up
 * once at init, and the arrow steps through its image cells. The preview takes its image, shape
 * and angle from the scene's next-piece keys on every step. Every call of the preview, whatever
 * its phase, looks up nextblock_no in the hub's blocks, so that key must be set before the
 * preview's first call.
 */
#include "game/screens/stage_objects.h"

#include "game/rules/mode_rules.h"
#include "game/rules/rule_support.h"

namespace vertil {

void wall_object(Obj& wall) {
  if (wall.phase() != phase::init) return;
  wall.set_hittable(true);
  wall.set_shape(0);
  wall.set_image("wall", 0);
}

void arrow_object(Obj& arrow) {
  constexpr int frames_per_cell = 8;
  switch (arrow.phase()) {
    case phase::init:
      arrow.set_image("arrow", 0);
      arrow.set_int("graph_max", game_hub(arrow).images().cell_count("arrow"));
      break;
    case phase::step:
      // With 8 frames per cell and graph_max 4, the cell advances at ages 8, 16 and 24 and wraps
      // to 0 at age 32, when add_cell reaches 4; age 0 never advances.
      if (arrow.age() != 0 && arrow.age() % frames_per_cell == 0 &&
          arrow.get_int("graph_max") <= arrow.add_cell(1)) {
        arrow.set_cell(0);
      }
      break;
    case phase::draw:
      arrow.draw_image_rotated();
      break;
    default:
      break;
  }
}

template <Mode M>
void next_piece_object(Obj& preview) {
  Loop& scene = game_scene(preview);
  const Block& block = game_hub(preview).blocks().at(scene.get_int("nextblock_no"));
  const int colour = scene.get_int("nextblock_color");
  switch (preview.phase()) {
    case phase::step:
      preview.set_image(block.name(), colour);
      preview.set_shape(block.shape());
      preview.set_angle(scene.get_real("nextblock_rota"));
      break;
    case phase::draw:
      preview.draw_image_rotated();
      // In modes whose rules set glaze, the stacked-piece cell is laid over the preview at alpha
      // 64, and the blend is reset before anything else draws.
      if constexpr (ModeRules<M>::glaze) {
        Obj glaze = cell_overlay(preview, piece_cell::stacked);
        set_blend(preview, blend::alpha, 64);
        glaze.draw_image_rotated();
        reset_blend(preview);
      }
      break;
    default:
      break;
  }
}

template void next_piece_object<Mode::a>(Obj&);
template void next_piece_object<Mode::b>(Obj&);
template void next_piece_object<Mode::c>(Obj&);

}  // namespace vertil
