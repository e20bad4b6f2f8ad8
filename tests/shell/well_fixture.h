// The play well on the headless kit: the stage window with its walls, and
// bodies that run the motion step from their step callback.
#pragma once

#include <array>
#include <string>

#include "shell/loop.h"
#include "sim/actions.h"
#include "tests/shell/scene_fixture.h"

namespace vertil::testing {

// The well as the stage builds it: 14 x 15 cells of 32 pixels, '#' a wall.
inline constexpr std::array<const char*, 15> well_map = {
    "    #    #    ", "#####    #####", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "##############"};
inline constexpr double cell = 32;
inline constexpr double floor_top = 448;
inline constexpr double inner_left = 32;
inline constexpr double inner_right = 416;
inline constexpr double gravity = 0.557188;
inline constexpr double deceleration = 0.5;

inline void motion_callback(Obj& o) {
  if (o.phase() == phase::step) run_actions(o);
}

class WellFixture : public SceneFixture {
 public:
  WellFixture() {
    stage = scene.open_window("stage", nullptr, 0, 0, 448, 480);
    for (int r = 0; r < static_cast<int>(well_map.size()); ++r) {
      for (int c = 0; well_map[static_cast<std::size_t>(r)][c] != '\0'; ++c) {
        if (well_map[static_cast<std::size_t>(r)][c] != '#') continue;
        Obj wall = make("wall", cell * c, cell * r, cell, cell);
        wall.set_hittable(true);
        stage->add(wall);
      }
    }
    scene.flush();
  }

  // A hittable body of the shape kind with its centre at (x, y), driven by
  // the motion step, at rest with no speed.
  Obj make_body(double x, double y, double width, double height, int shape,
                const std::string& label = "block") {
    Obj o(&scene, label, "default", motion_callback, 0, 0, width, height, 0);
    o.set_position(Point(x, y));
    o.set_shape(shape);
    o.set_hittable(true);
    o.set_real("action_gravity", gravity);
    o.set_real("action_moveDeceleration", deceleration);
    o.set_int("action_fallFlag", 0);
    o.set_real("action_fallCount", 0);
    o.set_real("action_moveCount", 0);
    o.set_int("turnFlag", 0);
    return o;
  }

  // Puts the object into the stage window; returns the scene object.
  Obj& add(const Obj& o) {
    const int id = scene.id();
    stage->add(o);
    scene.flush();
    return scene.object(id);
  }

  // A fixed hittable obstacle given by its top-left corner and size.
  Obj& add_block(double left, double top, double width, double height) {
    Obj o = make("block", left, top, width, height);
    o.set_hittable(true);
    return add(o);
  }

  // One frame of the body: its step callback, then the partition update.
  static void frame(Obj& o) { o.step(); }

  Cwindow* stage = nullptr;
};

}  // namespace vertil::testing
