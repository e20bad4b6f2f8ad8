// A player for long unattended runs: it looks at the running scenes each
// frame and answers with pad bits a person might give. From the title menu
// it plays the three modes in turn (the unlock chord opens B and C), now
// and then visits the options screen, and in play moves, turns, speeds up,
// drops and pauses at random, quitting through the pause menu after a
// while unless the game ends first. It never confirms the menu's exit
// item, so a run goes on for as many frames as it is given.
//
// Its choices depend only on the seed and on what the game shows, so a
// seeded run repeats exactly; the runner can write the pad bits it chose
// as an input script to replay them.
#pragma once

#include <cstdint>

namespace vertil {

class Loop;

class Autoplay {
 public:
  explicit Autoplay(std::uint32_t seed);

  // The pad bits for the frame after the one root is showing (called once
  // a frame, after the draw, before the step).
  int next(Loop& root);

  // Games entered so far, by mode (A, B, C), and options screens opened.
  long long games(int mode) const { return games_[mode]; }
  long long option_visits() const { return option_visits_; }

 private:
  // Random numbers from the seed; uniform in [0, n).
  std::uint32_t below(std::uint32_t n);
  // A press lasts one frame and is followed by a frame of release, so the
  // game sees each one as a new press.
  int tap(int bits);
  int menu(Loop& menu);
  int options(Loop& screen);
  int difficulty();
  int play(Loop& scene);
  int pause(Loop& scene);
  int end_screen();

  std::uint64_t state_;
  bool released_ = true;
  // The mode the next game is played in, and whether the menu's next
  // visit goes to the options screen first.
  int next_mode_ = 0;
  bool to_options_ = false;
  // The current play: frames left before quitting, and the action held.
  long long play_left_ = 0;
  bool in_play_ = false;
  bool quitting_ = false;
  int held_ = 0;
  int held_left_ = 0;
  int pause_wait_ = 0;
  int option_toggles_ = 0;
  long long games_[3] = {0, 0, 0};
  long long option_visits_ = 0;
};

}  // namespace vertil
