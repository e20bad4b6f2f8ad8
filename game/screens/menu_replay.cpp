/*
 * Handles button 3 on the play item. ask_to_watch either shows the note or arms "replay_watch" and
 * starts the same fade-out a game start uses. watch_if_asked is checked once that fade-out is
 * complete. It clears the flag and plays the replay, reloading it first. The note functions count
 * "replay_note" down and draw a dark box reading "no replay" while frames remain.
 */
#include "game/screens/menu_replay.h"

#include "game/screens/menu_fade.h"
#include "game/screens/replay_games.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

constexpr int note_frames = 60;
// Under the play item, centred on it.
constexpr double note_left = 248.0;
constexpr double note_top = 240.0;
constexpr double note_width = 144.0;
constexpr double note_height = 16.0;

}  // namespace

void ask_to_watch(Loop& menu, int mode) {
  Replay replay;
  if (!load_watched_replay(save_of(menu), mode, replay)) {
    // The note lasts 60 steps, one second at 60 frames per second.
    menu.set_int("replay_note", note_frames);
    return;
  }
  play_effect(menu, "kati");
  menu.set_int("mode", mode);
  menu.set_int("replay_watch", 1);
  menu.set_int("fade", fade::out);
  menu.set_int("fade_count", 0);
}

bool watch_if_asked(Loop& menu) {
  // has() is checked first because these variables exist only after the first button 3 press.
  if (!menu.has("replay_watch") || menu.get_int("replay_watch") == 0) return false;
  menu.set_int("replay_watch", 0);
  // Read again: the file may have changed during the fade.
  Replay replay;
  // If the reload fails now, nothing plays. It still returns true, so the caller treats the fade
  // as used.
  if (load_watched_replay(save_of(menu), menu.get_int("mode"), replay)) {
    play_replay(menu, replay, ReplayPlayer::Audience::watcher);
  }
  return true;
}

void step_replay_note(Loop& menu) {
  if (menu.has("replay_note") && menu.get_int("replay_note") > 0) menu.add_int("replay_note", -1);
}

void draw_replay_note(Loop& menu) {
  if (!menu.has("replay_note") || menu.get_int("replay_note") <= 0) return;
  Kit& kit = menu.kit();
  // A temporary object just to place the box and text; it is not added to the scene.
  Obj note(&menu, "", "default", nullptr, note_left, note_top, note_width, note_height, 0.0);
  kit.kit_set_blend(1, 176);
  note.draw_shape_as(0, kit.kit_get_color(0, 0, 0), true);
  kit.kit_set_blend(0, 255);
  note.font_text_format("12e", kit.kit_get_color(255, 255, 255), "%s", "no replay");
}

}  // namespace vertil
