/*
 * Draws the checkerboard over a scene from its "fade" and "fade_count", which the scene's step
 * code advances. Even tiles grow in width on fade-out and in height on fade-in; odd tiles do the
 * reverse.
 */
#include "game/screens/menu_fade.h"

#include <algorithm>

#include "game/screens/screen_support.h"

namespace vertil {

namespace {
constexpr int tile = 64;
constexpr int alpha_per_count = 4;
}  // namespace

void draw_fade_checkerboard(Obj& scene) {
  const int state = scene.get_int("fade");
  if (state == fade::none) return;
  const int count = scene.get_int("fade_count");
  Data& hub = app_hub(scene);
  Kit& kit = hub.kit();
  const int black = kit.kit_get_color(0, 0, 0);
  // Example: count 32 gives alpha 128. Count 64 would give 256, which is capped to 255.
  kit.kit_set_blend(1, std::min(255, alpha_per_count * count));
  // The last row reaches below a 480-pixel screen, so the bottom is covered.
  for (int r = 0; r < hub.screen_height() / tile; ++r) {
    for (int c = 0; c < hub.screen_width() / tile; ++c) {
      const bool even = (r + c) % 2 == 0;
      const int grows_wide = even ? fade::out : fade::in;
      const int grows_tall = even ? fade::in : fade::out;
      // A tile whose axis is not growing keeps the full 64 pixels. With count 32, each tile is a
      // 32 by 64 or 64 by 32 box.
      const int width = state == grows_wide ? count : tile;
      const int height = state == grows_tall ? count : tile;
      kit.kit_draw_box(tile * c, tile * r, tile * c + width, tile * r + height, black, 1);
    }
  }
  kit.kit_set_blend(0, 255);
}

}  // namespace vertil
