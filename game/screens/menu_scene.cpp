#include "game/screens/menu_scene.h"

#include "engine/loop.h"
#include "platform/kit.h"

namespace vertil {

// Until the menu screens land, the root scene shows a plain backdrop and
// ends on the pause key, so the shell can be started and left.
void menu_scene(Obj& scene) {
  Loop& loop = static_cast<Loop&>(scene);
  Kit& kit = loop.kit();
  switch (scene.phase()) {
    case 1: {
      kit.kit_draw_box(0, 0, 640, 480, kit.kit_get_color(24, 28, 48), 1);
      const int t = scene.age() % 120;
      kit.kit_draw_box(160 + t, 200, 200 + t, 240, kit.kit_get_color(230, 120, 60), 1);
      break;
    }
    case 2:
      if (loop.pad().is_pressed(pad::button9)) scene.set_ended(true);
      break;
    default:
      break;
  }
}

}  // namespace vertil
