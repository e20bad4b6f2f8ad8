#include "game/screens/score_panel.h"

#include <string>

#include "game/screens/screen_support.h"

namespace vertil {

namespace {

constexpr double number_width = 80.0;
constexpr double number_height = 32.0;

// Each number is centred in its own 80 x 32 box, an object that lives for
// this one draw.
template <typename T>
void draw_number(Obj& scene, const char* format, T value, double left, double top) {
  Obj box(&game_scene(scene), "", "default", nullptr, left, top, number_width, number_height, 0.0);
  box.font_text_format("12", game_kit(scene).kit_get_color(0, 0, 0), format, value);
}

}  // namespace

void draw_score_panel(Obj& scene) {
  const SaveRecord& save = save_of(scene);
  switch (scene.get_int("mode")) {
    case 0: {
      const ModeARecord best = save.mode_a();
      if (best.score == 0) return;
      draw_cell_at(scene, "ascore", 0, 0, 0);
      draw_number(scene, "%d", best.level, 150, 433);
      draw_number(scene, "%d", best.blocks, 320, 433);
      draw_number(scene, "%d", best.score, 490, 433);
      break;
    }
    case 1: {
      // The clamped par, so that a damaged file cannot print a huge number.
      const double par = save.mode_b_par_percent();
      if (par == 0.0) return;
      draw_cell_at(scene, "bscore", 0, 0, 0);
      draw_number(scene, "%d", save.mode_b().blocks, 219, 432);
      draw_number(scene, "%.2f", par, 421, 432);
      break;
    }
    case 2: {
      const ModeCRecord best = save.mode_c();
      if (best.blocks == 0) return;
      draw_cell_at(scene, "cscore", 0, 0, 0);
      draw_number(scene, "%d", best.level, 235, 433);
      draw_number(scene, "%d", best.blocks, 405, 433);
      break;
    }
    default:
      break;
  }
}

}  // namespace vertil
