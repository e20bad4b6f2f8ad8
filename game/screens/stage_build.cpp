/*
 * Assembles a play mode's scene. build_mode_windows starts the music and opens the stage, the
 * miniature and, outside mode B, the information window. Those windows' init callbacks then call
 * build_stage_objects and build_stageinfo_objects to fill them. The stage gets wall cells from
 * well_map, the arrow, the next-piece preview and, in mode B, the fill display; the information
 * window gets the level, block, score and chain displays.
 */
#include "game/screens/stage_build.h"

#include "game/rules/rule_support.h"
#include "game/screens/screen_support.h"
#include "game/screens/stage_displays.h"
#include "game/screens/stage_objects.h"
#include "game/screens/stage_window.h"

namespace vertil {

namespace {

constexpr int looping = 3;

template <Mode M>
const char* mode_music() {
  if constexpr (M == Mode::a) return "zt-downtown_nightlife";
  if constexpr (M == Mode::b) return "zt-fuckin_up";
  return "zt-tranx";
}

// Mode B has no information panel; its preview column sits lower.
template <Mode M>
constexpr double column_drop() {
  return M == Mode::b ? 32.0 : 0.0;
}

void add_walls(Cwindow& stage) {
  Loop& scene = game_scene(stage);
  for (std::size_t r = 0; r < well_map.size(); ++r) {
    // Each row is scanned up to its terminating NUL, so rows may differ in length; a '#' at row r,
    // column c becomes a 32 x 32 wall with its top-left corner at (32c, 32r), e.g. row 14, column
    // 0 at (0, 448).
    for (std::size_t c = 0; well_map[r][c] != '\0'; ++c) {
      if (well_map[r][c] != '#') continue;
      Obj wall(&scene, "wall", "default", wall_object, well_cell * static_cast<double>(c),
               well_cell * static_cast<double>(r), well_cell, well_cell, 0);
      stage.add(wall);
    }
  }
}

Obj display(Loop& scene, Callback callback, double left, double top, double width, double height) {
  Obj o(&scene, "disp", "default", callback, left, top, width, height, 0);
  o.set_hittable(false);
  return o;
}

}  // namespace

template <Mode M>
void build_mode_windows(Loop& scene) {
  app_hub(scene).play_music_if_on(mode_music<M>(), looping);
  // open_window can return null, and the miniature is sized from the stage's bounds, so it is
  // opened only when the stage window exists.
  Cwindow* stage = scene.open_window("stage", stage_window<M>, 0, 0, stage_width, stage_height);
  if (stage != nullptr) {
    // A quarter-scale picture of the well beside it.
    const Obj& bounds = stage->bounds();
    // With stage bounds of 448 x 480 this gives a 112 x 120 window at (488, 96), or at (488, 128)
    // in mode B.
    scene.open_window("stagemini", stagemini_window<M>, 488, 96 + column_drop<M>(),
                      bounds.width() / 4, bounds.height() / 4);
  }
  if constexpr (M != Mode::b) {
    // The information window covers the whole screen, because its callback draws the panel picture
    // over all of it.
    scene.open_window("stageinfo", stageinfo_window<M>, 0, 0, game_hub(scene).screen_width(),
                      game_hub(scene).screen_height());
  }
}

template <Mode M>
void build_stage_objects(Cwindow& stage) {
  Loop& scene = game_scene(stage);
  if constexpr (M == Mode::b) {
    // Mode B's fill starts at zero of the 147456-pixel inside of the well; the miniature rewrites
    // block_area on every draw, and par_display divides it by stage_area.
    scene.set_real("block_area", 0.0);
    scene.set_real("stage_area", well_area);
  }
  add_walls(stage);

  Graphs& images = game_hub(stage).images();
  Obj arrow(&scene, "arrow", "default", arrow_object, 544, 96 + column_drop<M>(), nominal_size,
            nominal_size, 0);
  // The arrow is created at a nominal size and then resized to its image's first cell.
  arrow.set_width(images.cell_width("arrow", 0));
  arrow.set_height(images.cell_height("arrow", 0));
  arrow.set_hittable(false);
  stage.add(arrow);

  Obj preview(&scene, "nextblock", "default", next_piece_object<M>, 544, 48 + column_drop<M>(),
              nominal_size, nominal_size, 0);
  preview.set_hittable(false);
  stage.add(preview);

  if constexpr (M == Mode::b) stage.add(display(scene, par_display, 552, 400, 80, 32));

  // The objects are flushed in and the scroll bounds set only when the scene has a window named
  // "stage".
  if (scene.window("stage") != nullptr) {
    scene.flush();
    stage.set_bounds(stage_width, stage_height);
  }
}

template <Mode M>
void build_stageinfo_objects(Cwindow& info) {
  Loop& scene = game_scene(info);
  info.add(display(scene, level_display, 544, 256, 80, 32));
  Obj blocks = display(scene, value_display, 544, 304, 80, 32);
  blocks.set_text("disp_name", "block");
  info.add(blocks);
  if constexpr (M == Mode::a) {
    Obj score = display(scene, value_display, 544, 352, 80, 32);
    score.set_text("disp_name", "score");
    info.add(score);
  }
  info.add(display(scene, chain_display<M>, 464, 432, 160, 16));
}

// Mode B has no information window, so build_stageinfo_objects is instantiated for A and C only.
template void build_mode_windows<Mode::a>(Loop&);
template void build_mode_windows<Mode::b>(Loop&);
template void build_mode_windows<Mode::c>(Loop&);
template void build_stage_objects<Mode::a>(Cwindow&);
template void build_stage_objects<Mode::b>(Cwindow&);
template void build_stage_objects<Mode::c>(Cwindow&);
template void build_stageinfo_objects<Mode::a>(Cwindow&);
template void build_stageinfo_objects<Mode::c>(Cwindow&);

}  // namespace vertil
