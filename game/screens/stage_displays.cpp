/*
 * Callbacks for the panels beside the well, each branching on its object's phase: step callbacks
 * advance scene counters and draw callbacks render them. State passes through named scene values.
 * The miniature writes mode B's block_area and block on every draw, and par_display turns
 * block_area and stage_area into par on step. level_display counts level_effect down, and
 * chain_display counts chain_count down and clears chain when the count runs out.
 */
#include "game/screens/stage_displays.h"

#include <cstring>
#include <string>

#include "engine/shape_strokes.h"
#include "game/rules/block_area.h"
#include "game/rules/landed_block.h"
#include "game/rules/rule_support.h"
#include "game/screens/stage_build.h"

namespace vertil {

namespace {

constexpr double mini_scale = 0.25;

int black(Obj& o) {
  return game_kit(o).kit_get_color(0, 0, 0);
}

// Whether the name is that literal: the same answer as ==, compared in
// place. The minimap asks it two or three times for every object of the
// scene every frame, where a library call per comparison was a fair part of
// its cost.
template <std::size_t N>
bool names(const std::string& name, const char (&literal)[N]) {
  // N includes the literal's terminating NUL, so "stage" has N = 6 and compares 5 bytes; testing
  // the size first keeps memcmp within the name.
  return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

}  // namespace

template <Mode M>
void stagemini_window(Obj& window) {
  if (window.phase() != phase::draw) return;
  Loop& scene = game_scene(window);
  const int colour = black(window);
  Kit& kit = game_kit(window);
  // Nothing below moves the window, so its corner is worked out once.
  const double left = window.left();
  const double top = window.top();
  double area = 0;
  int blocks = 0;
  for (Obj& o : scene.objects()) {
    // Only live objects of the "stage" window labelled "block" or "player" are drawn, so walls
    // ("wall"), the arrow ("arrow") and the preview ("nextblock") are skipped.
    if (o.ended() || !names(o.window_name(), "stage")) continue;
    const bool block = names(o.label(), "block");
    if (!block && !names(o.label(), "player")) continue;
    if (block) {
      // Only mode B sums the areas; the other modes still count blocks but drop both totals.
      if constexpr (M == Mode::b) area += block_area(o);
      ++blocks;
    }
    // Only the outline matters here: the object's box, scaled down into the
    // window, drawn as its own shape.
    const Box mini{Point(left + o.x() * mini_scale, top + o.y() * mini_scale),
                   o.width(),
                   o.height(),
                   o.scale() * mini_scale,
                   o.angle(),
                   o.shape()};
    // Positions are scaled from the window's corner, so an object at (200, 100) appears at (left +
    // 50, top + 25), and its outline shrinks by the same quarter through the scale.
    draw_shape_strokes(kit, mini, mini.shape, block, colour);
  }
  if constexpr (M == Mode::b) {
    // Written on every draw, so par_display's next step sees the area of the blocks as last drawn.
    scene.set_real("block_area", area);
    scene.set_int("block", blocks);
  } else {
    static_cast<void>(area);
    static_cast<void>(blocks);
  }
}

template <Mode M>
void stageinfo_window(Obj& window) {
  switch (window.phase()) {
    case phase::init:
      // Only A and C are instantiated, so every mode other than C here uses "astageinfo".
      window.set_image(M == Mode::c ? "cstageinfo" : "astageinfo", 0);
      build_stageinfo_objects<M>(static_cast<Cwindow&>(window));
      break;
    case phase::draw:
      window.draw_image();
      break;
    default:
      break;
  }
}

void value_display(Obj& display) {
  if (display.phase() != phase::draw) return;
  // The key comes from the object's disp_name, e.g. "block" for the block counter that
  // build_stageinfo_objects names.
  const int value = game_scene(display).get_int(display.get_text("disp_name"));
  display.font_text_format("12", black(display), "%d", value);
}

void level_display(Obj& display) {
  Loop& scene = game_scene(display);
  switch (display.phase()) {
    case phase::step:
      // Counts down one per step and stops at zero.
      if (scene.get_int("level_effect") != 0) scene.add_int("level_effect", -1);
      break;
    case phase::draw: {
      const int effect = scene.get_int("level_effect");
      // The effect is scaled by 2.55 and truncated, so an effect near 100 gives nearly full red;
      // zero draws black.
      const int red = effect != 0 ? static_cast<int>(effect * 2.55) : 0;
      display.font_text_format("12", game_kit(display).kit_get_color(red, 0, 0), "%d",
                               scene.get_int("level"));
      break;
    }
    default:
      break;
  }
}

template <Mode M>
void chain_display(Obj& display) {
  constexpr double label_width = 48;
  constexpr double bar_length = 112;
  Loop& scene = game_scene(display);
  switch (display.phase()) {
    case phase::step:
      // The first test keeps a zero count from going below zero; on the step the count falls to 0,
      // the chain number is reset with it.
      if (scene.get_int("chain_count") != 0 && scene.add_int("chain_count", -1) <= 0) {
        scene.set_int("chain", 0);
      }
      break;
    case phase::draw: {
      const int count = scene.get_int("chain_count");
      if (count != 0) {
        // Mode C's bar colour is never registered, so its bar is black.
        const int colour = game_hub(display).colors().value(M == Mode::c ? "cmode3" : "amode3");
        // The bar starts after the 48-pixel label, and its length is count / chain_frames of 112
        // pixels, so a count at half of chain_frames draws 56 pixels.
        const double left = display.left() + label_width;
        game_kit(display).kit_draw_box(
            static_cast<int>(left), static_cast<int>(display.top()),
            static_cast<int>(left + count / static_cast<double>(chain_frames) * bar_length),
            static_cast<int>(display.bottom()), colour, 1);
      }
      // A temporary object, 48 pixels wide at the display's left edge, draws the chain number for
      // this frame only.
      Obj label(display.owner(), "player", "default", nullptr, display.left(), display.top(),
                label_width, display.height(), 0);
      label.font_text_format("12", black(display), "%d", scene.get_int("chain"));
      break;
    }
    default:
      break;
  }
}

void par_display(Obj& display) {
  Loop& scene = game_scene(display);
  switch (display.phase()) {
    case phase::step: {
      const double area = scene.get_real("block_area");
      const double whole = scene.get_real("stage_area");
      // Zero when either value is zero, so there is no division by zero; e.g. 36864 of 147456
      // gives 25.
      scene.set_real("par", area != 0 && whole != 0 ? area / whole * 100 : 0.0);
      break;
    }
    case phase::draw:
      display.font_text_format("12", black(display), "%.2f", scene.get_real("par"));
      break;
    default:
      break;
  }
}

// Mode B has neither an information window nor a chain display, so those templates are
// instantiated for A and C only.
template void stagemini_window<Mode::a>(Obj&);
template void stagemini_window<Mode::b>(Obj&);
template void stagemini_window<Mode::c>(Obj&);
template void stageinfo_window<Mode::a>(Obj&);
template void stageinfo_window<Mode::c>(Obj&);
template void chain_display<Mode::a>(Obj&);
template void chain_display<Mode::c>(Obj&);

}  // namespace vertil
