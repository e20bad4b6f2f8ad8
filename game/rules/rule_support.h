// Shortcuts the rule callbacks share: every rule object reaches the game's
// scene (which holds the stage variables), the hub and its own window
// through its owner. The game runs every object in a frame loop's scene, on
// a hub that is a GameHub.
#pragma once

#include <string>

#include "game/rules/game_hub.h"
#include "platform/kit.h"
#include "shell/cwindow.h"
#include "shell/loop.h"

namespace vertil {

// The scene that runs the game: the owner of every object and window in it.
inline Loop& game_scene(Obj& o) {
  return Loop::of(o);
}
inline GameHub& game_hub(Obj& o) {
  return static_cast<GameHub&>(*o.hub());
}
inline Kit& game_kit(Obj& o) {
  return o.hub()->kit();
}

// The window an object was added to (for a window: itself). Every rule
// object lives in an open window, so this never dereferences null.
inline Cwindow& home_window(Obj& o) {
  return static_cast<Cwindow&>(*o.window());
}

// Sound effects in the background, silent while effects are switched off.
inline void play_effect(Obj& o, const std::string& name) {
  constexpr int background = 1;
  game_hub(o).play_sound_if_on(name, background);
}

// Blend modes of the kit.
namespace blend {
inline constexpr int none = 0;
inline constexpr int alpha = 1;
inline constexpr int subtract = 3;
inline constexpr int opaque = 255;
}  // namespace blend

inline void set_blend(Obj& o, int mode, int level) {
  game_kit(o).kit_set_blend(mode, level);
}
inline void reset_blend(Obj& o) {
  set_blend(o, blend::none, blend::opaque);
}

// An object that only carries an image to draw: centred on (x, y) with its
// width and height (the nominal size when only the centre matters).
inline Obj image_object(Obj& o, double x, double y, double width, double height,
                        const std::string& image, int cell, double angle) {
  Obj t(o.owner(), "", "default", nullptr, x - width / 2, y - height / 2, width, height, angle);
  t.set_image(image, cell);
  return t;
}

// A transient copy of the object's box and angle showing another cell of
// its image: the overlays drawn over pieces and blocks.
inline Obj cell_overlay(Obj& o, int cell) {
  Obj t(o.owner(), "", "default", nullptr, o.left(), o.top(), o.width(), o.height(), o.angle());
  t.set_image(o.image(), cell);
  return t;
}

}  // namespace vertil
