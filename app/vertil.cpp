// The game: the entry routine on the real window, sound and devices.
#include "game/screens/menu_scene.h"
#include "game/screens/startup.h"
#include "platform/sdl_kit.h"

int main() {
  vertil::SdlKit kit;
  return vertil::run_program(kit, vertil::menu_scene);
}
