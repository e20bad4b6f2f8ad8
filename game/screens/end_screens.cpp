/*
 * Drives the game-over and game-clear child scenes through three states kept in the scene's
 * "fade": water rising, waiting for confirms, and a final wait that ends the scene. Init decides
 * once whether the result reaches the mode's best, using the parent game and the save record in
 * memory, and keeps that in "hiscore_flag"; step and draw read it. The clear screen uses "mode" as
 * the count of message lines shown so far.
 */
#include "game/screens/end_screens.h"

#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// "fade" of an end screen.
constexpr int final_wait = 0;
constexpr int water_rising = 1;
constexpr int waiting = 2;

// water_count runs from 0 to this, one per step.
constexpr int water_full = 100;
// The water fills the inside of the well, from its floor up to its top.
constexpr int well_left = 32;
constexpr int well_right = 416;
constexpr int well_top = 64;
constexpr int well_bottom = 448;
constexpr int well_depth = well_bottom - well_top;
constexpr int water_alpha_max = 128;
constexpr int clear_message_lines = 6;
constexpr int clear_line_spacing = 48;

enum class Ending { over, clear };

struct EndScreen {
  Mode mode;
  Ending ending;
};

// Whether the finished game reaches the saved best of its mode, in the
// record in memory.
bool reaches_best(Obj& game, Mode mode) {
  // The comparison is >=, so equalling the saved best counts.
  const SaveRecord& save = save_of(game);
  switch (mode) {
    case Mode::a:
      return game.get_int("score") >= save.mode_a().score;
    case Mode::b:
      return game.get_real("par") >= save.mode_b_par_percent();
    case Mode::c:
      return game.get_int("block") >= save.mode_c().blocks;
  }
  return false;
}

// Mode B's game over keeps the game's music and shows no caption.
bool lost_with_caption(EndScreen screen) {
  return screen.ending == Ending::over && screen.mode != Mode::b;
}

bool confirm_pressed(Obj& scene) {
  return pad_of(scene).is_pressed(pad::button1 | pad::button2);
}

void start_end_screen(Obj& scene, EndScreen screen) {
  // Music starts only for the captioned game over; mode B and the clear screen keep what is
  // playing.
  if (lost_with_caption(screen)) app_hub(scene).play_music_if_on("zt-sci-fi2", 3);
  scene.set_int("fade", water_rising);
  scene.set_int("water_count", 0);
  Loop* game = game_scene(scene).parent();
  // Without a parent scene there is no best.
  const bool best = game != nullptr && reaches_best(*game, screen.mode);
  scene.set_int("hiscore_flag", best ? 1 : 0);
  if (screen.ending == Ending::clear) scene.set_int("mode", 0);
}

// The water rises whatever is pressed; presses count only once it is up.
void step_end_screen(Obj& scene, EndScreen screen) {
  switch (scene.get_int("fade")) {
    case water_rising:
      // Held at full once reached. A game over without a best goes straight to the final wait,
      // with nothing more to show.
      if (scene.add_int("water_count", 1) >= water_full) {
        scene.set_int("water_count", water_full);
        const bool show_more = screen.ending == Ending::clear || scene.get_int("hiscore_flag") == 1;
        scene.set_int("fade", show_more ? waiting : final_wait);
      }
      break;
    case waiting:
      if (!confirm_pressed(scene)) break;
      play_effect(scene, "kati");
      // On a clear, each confirm reveals one more message line, and the sixth goes to the final
      // wait. A game over reaches this state only with a best, and one confirm moves it on.
      if (screen.ending == Ending::over || scene.add_int("mode", 1) >= clear_message_lines) {
        scene.set_int("fade", final_wait);
      }
      break;
    case final_wait:
      // hiscore_count becomes nonzero on the first final-wait step, which is when draw starts
      // showing the high-score picture.
      if (scene.get_int("hiscore_flag") == 1) scene.add_int("hiscore_count", 1);
      if (confirm_pressed(scene)) {
        play_effect(scene, "kati");
        scene.set_ended(true);
      }
      break;
    default:
      break;
  }
}

void draw_water(Obj& scene, EndScreen screen) {
  Kit& kit = game_kit(scene);
  const int water = scene.get_int("water_count");
  // At water 50 the surface is 64 + 50 * 384 / 100 = 256, halfway up the well, and the alpha is 50
  // * 128 / 100 = 64. At 0 the box is empty, from 448 to 448.
  const int surface =
      well_top + static_cast<int>((water_full - water) * well_depth * (1.0 / water_full));
  const int colour = screen.ending == Ending::over ? kit.kit_get_color(0, 64, 0)
                                                   : kit.kit_get_color(255, 255, 255);
  kit.kit_set_blend(1, water * water_alpha_max / water_full);
  kit.kit_draw_box(well_left, surface, well_right, well_bottom, colour, 1);
  kit.kit_set_blend(0, 255);
}

void draw_end_screen(Obj& scene, EndScreen screen) {
  Loop* game = game_scene(scene).parent();
  if (game != nullptr) game->draw_window();
  if (lost_with_caption(screen)) draw_cell_at(scene, "gameover", 0, 128, 224);
  draw_water(scene, screen);
  if (screen.ending == Ending::clear) {
    const int lines = scene.get_int("mode");
    for (int i = 0; i < lines; ++i) {
      draw_cell_at(scene, "gameclear", i, 32, 96 + clear_line_spacing * i);
    }
  }
  if (scene.get_int("hiscore_flag") == 1 && scene.get_int("hiscore_count") != 0) {
    const int y = screen.ending == Ending::over ? 256 : 384;
    // The high-score picture's cell is the mode's numeric value.
    draw_cell_at(scene, "hiscore", static_cast<int>(screen.mode), 128, y);
  }
}

void end_screen(Obj& scene, EndScreen screen) {
  switch (scene.phase()) {
    case phase::init:
      start_end_screen(scene, screen);
      break;
    case phase::step:
      step_end_screen(scene, screen);
      break;
    case phase::draw:
      draw_end_screen(scene, screen);
      break;
    default:
      break;
  }
}

}  // namespace

template <Mode M>
void game_over_screen(Obj& scene) {
  end_screen(scene, EndScreen{M, Ending::over});
}

// Explicit instantiations, so the template defined here links for modes a, b and c.
template void game_over_screen<Mode::a>(Obj&);
template void game_over_screen<Mode::b>(Obj&);
template void game_over_screen<Mode::c>(Obj&);

void game_clear_screen(Obj& scene) {
  end_screen(scene, EndScreen{Mode::a, Ending::clear});
}

}  // namespace vertil
