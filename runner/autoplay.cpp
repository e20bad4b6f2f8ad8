#include "runner/autoplay.h"

#include "game/screens/menu_items.h"
#include "platform/kit.h"
#include "runner/scene_kinds.h"
#include "shell/loop.h"

namespace vertil {

namespace {

constexpr int mode_count = 3;
// Items of the title menu and of the options and pause screens.
constexpr int play_item = 0;
constexpr int options_item_index = 1;
constexpr int back_item = 2;
constexpr int quit_item = 1;
// A scene whose "fade" is 0 takes input; every screen uses 0 for "shown".
constexpr int settled = 0;

}  // namespace

Autoplay::Autoplay(std::uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

std::uint32_t Autoplay::below(std::uint32_t n) {
  // splitmix64: good enough, and the same on every machine.
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z % n);
}

int Autoplay::tap(int bits) {
  released_ = !released_;
  return released_ ? 0 : bits;
}

int Autoplay::next(Loop& root) {
  Loop& scene = innermost_scene(root);
  switch (screen_of(scene)) {
    case Screen::menu:
      return menu(scene);
    case Screen::options:
      return options(scene);
    case Screen::difficulty:
      return difficulty();
    case Screen::pause:
      return pause(scene);
    case Screen::play:
      if (!in_play_) {
        in_play_ = true;
        quitting_ = false;
        ++games_[mode_of(scene.callback())];
        play_left_ = 600 + below(5400);
      }
      return play(scene);
    case Screen::end:
      // It takes button 1 or 2 once the water is up.
      return end_screen();
  }
  return 0;
}

int Autoplay::menu(Loop& menu) {
  if (in_play_) {
    // Back from a game: the next one is in the next mode, and one time in
    // six the options screen comes first.
    in_play_ = false;
    next_mode_ = (next_mode_ + 1) % mode_count;
    to_options_ = below(6) == 0;
  }
  held_ = 0;
  if (menu.get_int("fade") != settled) return 0;
  Obj& play_item_obj = menu.object(play_item);
  if (play_item_obj.get_int("mode_max") < mode_count) return unlock_chord;
  const int target = to_options_ ? options_item_index : play_item;
  const int select = menu.get_int("select");
  if (select != target) return tap(toward_item(select, target));
  if (target == play_item && play_item_obj.get_int("mode") != next_mode_) return tap(pad::right);
  if (target == options_item_index) {
    to_options_ = false;
    ++option_visits_;
    option_toggles_ = static_cast<int>(below(4));
  }
  return tap(pad::button1);
}

int Autoplay::options(Loop& screen) {
  if (screen.get_int("fade") != settled) return 0;
  const int select = screen.get_int("select");
  if (option_toggles_ > 0) {
    // Toggle music or effects a few times; the choice is stored on "Back".
    if (select == back_item) return tap(pad::up);
    if (!released_) return tap(0);
    --option_toggles_;
    return tap(below(2) == 0 ? pad::left : pad::down);
  }
  if (select != back_item) return tap(pad::down);
  return tap(pad::button1);
}

int Autoplay::difficulty() {
  // Pick one of the four difficulties by a few sideways presses, then go.
  const std::uint32_t roll = below(8);
  if (roll < 3) return tap(pad::left);
  if (roll < 6) return tap(pad::right);
  return tap(pad::button1);
}

int Autoplay::play(Loop& scene) {
  if (scene.get_int("ready") != 0) return 0;  // the countdown
  if (--play_left_ <= 0 && !quitting_) {
    quitting_ = true;
    held_ = 0;
    released_ = true;
  }
  if (quitting_) return tap(pad::button9);
  if (held_left_ > 0) {
    --held_left_;
    return held_;
  }
  // A new action: a move held for a while, a speed-up, a drop, a turn,
  // a rest, now and then a pause.
  const std::uint32_t roll = below(100);
  held_left_ = 1;
  if (roll < 22) {
    held_ = pad::left;
    held_left_ = 3 + static_cast<int>(below(30));
  } else if (roll < 44) {
    held_ = pad::right;
    held_left_ = 3 + static_cast<int>(below(30));
  } else if (roll < 54) {
    held_ = pad::down;
    held_left_ = 5 + static_cast<int>(below(40));
  } else if (roll < 64) {
    held_ = pad::up;
  } else if (roll < 76) {
    held_ = pad::button1;
  } else if (roll < 86) {
    held_ = pad::button2;
  } else if (roll < 87) {
    held_ = pad::button9;
    pause_wait_ = 10 + static_cast<int>(below(60));
  } else {
    held_ = 0;
    held_left_ = 5 + static_cast<int>(below(30));
  }
  // A press is followed by a frame of nothing, so the next one counts.
  if (held_left_ == 1) {
    const int bits = held_;
    held_ = 0;
    return bits;
  }
  return held_;
}

int Autoplay::pause(Loop& scene) {
  held_ = 0;
  held_left_ = 0;
  if (scene.get_int("fade") != settled) return 0;
  const int select = scene.get_int("select");
  if (quitting_) {
    if (select != quit_item) return tap(toward_item(select, quit_item));
    return tap(pad::button1);
  }
  if (pause_wait_ > 0) {
    --pause_wait_;
    return 0;
  }
  // Leave the pause by its key or through "continue".
  if (select != 0) return tap(toward_item(select, 0));
  return tap(below(2) == 0 ? pad::button9 : pad::button1);
}

int Autoplay::end_screen() {
  held_ = 0;
  held_left_ = 0;
  return tap(below(2) == 0 ? pad::button1 : pad::button2);
}

}  // namespace vertil
