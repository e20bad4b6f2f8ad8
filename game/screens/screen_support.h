// What every menu, pause and end-screen callback needs beyond the shortcuts
// the rules share (scene, hub, kit, sound effects): the application hub, its
// input, the save record, and drawing image cells at a point. Items and
// scenes alike reach their scene through owner(), because a scene is its own
// owner.
#pragma once

#include <string>

#include "game/rules/rule_support.h"
#include "game/screens/data.h"
#include "platform/kit.h"
#include "shell/loop.h"

namespace vertil {

// The hub the game runs on (run_program builds it).
inline Data& app_hub(Obj& o) {
  return static_cast<Data&>(*o.hub());
}
inline Pad& pad_of(Obj& o) {
  return game_scene(o).pad();
}
inline SaveRecord& save_of(Obj& o) {
  return app_hub(o).save_record();
}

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
