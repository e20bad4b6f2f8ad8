// What every menu, pause and end-screen callback needs: the scene an object
// lives in, its input, the hub, the screens' sounds, and drawing image cells
// at a point. Items and scenes alike reach their scene through owner(),
// because a scene is its own owner.
#pragma once

#include <string>

#include "engine/data.h"
#include "engine/loop.h"
#include "platform/kit.h"

namespace vertil {

inline Loop& scene_of(Obj& o) {
  return *o.owner();
}
inline Pad& pad_of(Obj& o) {
  return o.owner()->pad();
}
inline Data& hub_of(Obj& o) {
  return *o.hub();
}
inline Kit& kit_of(Obj& o) {
  return o.hub()->kit();
}
inline SaveRecord& save_of(Obj& o) {
  return o.hub()->save_record();
}

// Plays an effect in the background; silent while effects are switched off.
void play_effect(Obj& o, const std::string& name);

// The image cell with its top-left corner at (x, y), colour key on.
void draw_cell_at(Obj& o, const std::string& image, int cell, int x, int y);
// The image cell centred on (x, y) at its own size, unturned, colour key on.
void draw_cell_centred(Obj& o, const std::string& image, int cell, int x, int y);

// Size of every menu, option and pause item.
inline constexpr double item_width = 224.0;
inline constexpr double item_height = 32.0;

// A menu item: no label, layer "default", no image, its top-left corner at
// (left, top), with its index in the list.
Obj make_item(Loop& scene, Callback callback, double left, double top, int select);

// The up and down keys of a menu screen: moves the scene's "select" by one,
// wrapping within "select_max", with a click for each move.
void step_highlight(Obj& scene);

}  // namespace vertil
