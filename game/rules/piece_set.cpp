/*
 * Places falling pieces from the scene's announced next piece and refills that announcement from
 * the hub's bags. spawn_piece reads "nextblock_no", "nextblock_color" and "nextblock_rota", builds
 * the piece in the caller's window and then calls choose_next_piece, so the announcement always
 * describes the piece after the one just placed.
 */
#include "game/rules/piece_set.h"

#include "game/rules/mode_rules.h"
#include "game/rules/piece_control.h"
#include "game/rules/rule_support.h"

namespace vertil {

template <Mode M>
void choose_next_piece(Obj& any) {
  Loop& scene = game_scene(any);
  GameHub& hub = game_hub(any);
  scene.set_int("nextblock_no", hub.shape_bag().next());
  // One-colour modes skip the colour bag. They also reset the scene's "fall_count", which the
  // accelerating soft drop builds up while down is held.
  if constexpr (ModeRules<M>::one_colour) {
    scene.set_int("nextblock_color", piece_cell::stacked);
    scene.set_real("fall_count", 0.0);
  } else {
    scene.set_int("nextblock_color", hub.color_bag().next());
  }
}

template <Mode M>
void spawn_piece(Obj& caller) {
  Loop& scene = game_scene(caller);
  GameHub& hub = game_hub(caller);
  const int colour = scene.get_int("nextblock_color");
  const Block& block = hub.blocks().at(scene.get_int("nextblock_no"));
  // The size comes from the loaded picture, never from the name.
  const int width = hub.images().cell_width(block.name(), 0);
  const int height = hub.images().cell_height(block.name(), 0);

  // The piece is built at the nominal size and then resized to the first cell of its picture. The
  // colour value selects the cell that is shown.
  Obj piece(&scene, "player", "default", piece_callback<M>, spawn_x, spawn_y, nominal_size,
            nominal_size, 0);
  piece.set_width(width);
  piece.set_height(height);
  piece.set_image(block.name(), colour);
  piece.set_angle(scene.get_real("nextblock_rota"));
  piece.set_shape(block.shape());
  piece.set_int("action_fallFlag", 1);
  home_window(caller).add(piece);

  choose_next_piece<M>(caller);
}

template void choose_next_piece<Mode::a>(Obj&);
template void choose_next_piece<Mode::b>(Obj&);
template void choose_next_piece<Mode::c>(Obj&);
template void spawn_piece<Mode::a>(Obj&);
template void spawn_piece<Mode::b>(Obj&);
template void spawn_piece<Mode::c>(Obj&);

}  // namespace vertil
