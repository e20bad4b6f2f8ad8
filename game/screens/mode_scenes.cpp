#include "game/screens/mode_scenes.h"

#include "game/rules/mode_rules.h"
#include "game/rules/rule_support.h"
#include "game/rules/scoring.h"
#include "game/screens/end_screens.h"
#include "game/screens/pause_menu.h"
#include "game/screens/replay_games.h"
#include "game/screens/results.h"
#include "game/screens/screen_support.h"
#include "game/screens/stage_build.h"

namespace vertil {

namespace {

template <Mode M>
void start_mode(Loop& scene) {
  // Play reads only the keys the player bound.
  scene.set_reads_menu_keys(false);
  scene.set_real("gravity", 0.557188);
  scene.set_real("move_deceleration", 0.5);
  scene.set_real("player_moveDeceleration", 1.0);
  scene.set_real("player_moveMin", ModeRules<M>::move_min);
  scene.set_real("player_moveMax", ModeRules<M>::move_max);
  build_mode_windows<M>(scene);
  // Mode B has no difficulty; mode C takes the last one chosen (shown for
  // mode A only), 0 when none was. A replay brings its own.
  if constexpr (M != Mode::b) {
    const GameSession& session = app_hub(scene).game_session();
    Loop* menu = scene.parent();
    if (session.running && session.watching) {
      scene.set_int("difficulty", session.difficulty);
    } else {
      scene.set_int("difficulty", menu != nullptr ? menu->get_int("difficulty") : 0);
    }
  }
  scene.set_int("level", 1);
  update_fall_speed<M>(scene);
  if constexpr (M == Mode::c) {
    scene.set_int("calc_value", 1);
    scene.set_int("calc_x", scene.get_int("calc_value"));
    scene.set_int("calc_y", scene.get_int("calc_value"));
  }
}

// The game is over: the result goes to the save file, unless the game is a
// replay being watched.
template <Mode M>
void end_game(Loop& scene, GameEnding ending) {
  scene.set_ended(true);
  report_game_end(scene, ending);
  GameSession& session = app_hub(scene).game_session();
  if (session.running && session.watching) return;
  bool best = false;
  if constexpr (M == Mode::a) best = record_result_a(scene);
  if constexpr (M == Mode::b) best = record_result_b(scene);
  if constexpr (M == Mode::c) best = record_result_c(scene);
  if (session.running) session.became_best = best;
}

// Folds one offset of the mode C background back inside the picture,
// turning its drift round.
void bounce(Loop& scene, const char* offset, const char* speed, int limit) {
  if (scene.get_int(offset) < 0) {
    scene.set_int(offset, 0);
    scene.set_int(speed, -scene.get_int(speed));
  }
  if (scene.get_int(offset) >= limit) {
    scene.set_int(offset, limit - 1);
    scene.set_int(speed, -scene.get_int(speed));
  }
}

// Mode C's background drifts diagonally, bouncing off the picture's edges;
// left and right steer it sideways.
void scroll_background(Loop& scene) {
  Graphs& images = game_hub(scene).images();
  const int width = images.cell_width("back", 0);
  const int height = images.cell_height("back", 0);
  const double screen_w = game_hub(scene).screen_width();
  const double screen_h = game_hub(scene).screen_height();
  if (images.handle("back", 0) == -1 || width <= screen_w || height <= screen_h) {
    scene.set_int("back_x", 0);
    scene.set_int("back_y", 0);
    return;
  }
  const int v = scene.get_int("calc_value");
  if (scene.pad().is_held(pad::right)) scene.set_int("calc_x", v);
  if (scene.pad().is_held(pad::left)) scene.set_int("calc_x", -v);
  scene.add_int("back_x", scene.get_int("calc_x"));
  scene.add_int("back_y", scene.get_int("calc_y"));
  bounce(scene, "back_x", "calc_x", width - static_cast<int>(screen_w));
  bounce(scene, "back_y", "calc_y", height - static_cast<int>(screen_h));
}

template <Mode M>
void step_mode(Loop& scene) {
  if (scene.get_int("gameover_flag") != 0) {
    scene.run_child(game_over_screen<M>);
    end_game<M>(scene, GameEnding::game_over);
    return;
  }
  if constexpr (ModeRules<M>::can_clear) {
    if (scene.get_int("gameclear_flag") != 0) {
      scene.run_child(game_clear_screen);
      end_game<M>(scene, GameEnding::clear);
      return;
    }
  }
  if (scene.get_int("ready") != 0) return;
  if (scene.pad().is_pressed(pad::button9)) {
    scene.run_child(pause_scene<M>);
    // Quitting from the pause menu records nothing.
    if (scene.ended()) report_game_end(scene, GameEnding::quit);
    return;
  }
  if constexpr (M == Mode::c) scroll_background(scene);
}

template <Mode M>
void mode_scene(Obj& o) {
  Loop& scene = static_cast<Loop&>(o);
  switch (o.phase()) {
    case phase::init:
      start_mode<M>(scene);
      break;
    case phase::step:
      step_mode<M>(scene);
      break;
    case phase::overlay:
      draw_replay_tag(scene);
      break;
    case phase::finish:
      // Whatever ended the game before its end: the window closed.
      report_game_end(scene, GameEnding::cut_off);
      break;
    default:
      break;
  }
}

}  // namespace

void mode_a_scene(Obj& scene) {
  mode_scene<Mode::a>(scene);
}
void mode_b_scene(Obj& scene) {
  mode_scene<Mode::b>(scene);
}
void mode_c_scene(Obj& scene) {
  mode_scene<Mode::c>(scene);
}

}  // namespace vertil
