// A player that plays well, for demonstrations and for proving the game's
// longest paths end to end.
//
// From the title menu it plays the three modes in turn (mode A at
// difficulty 1 unless told another; the unlock chord opens B or C only while they are still
// locked), and leaves each end screen as soon as it takes input. A mode
// whose goal the run has met leaves the turn, so that the run's time goes
// to what it has not shown yet: mode B once a game of it has covered half
// the well (mode C unlocked by play), mode C (which unlocks nothing) once
// played, mode A once cleared; when every goal is met, all three again. In play,
// each new piece is planned once: the places a straight fall could leave it
// are imagined and judged, the best of them are then steered for real with
// the pad on copies of the game (runner/play_ahead.h), and the one whose
// outcome judges best is played by pressing exactly the bits that got it
// there. The game only ever sees pad bits, as from a person. It drops a
// piece once it is over its place, or, while the level is below a chosen
// one, lets it fall at its own speed (a patient player: a longer game).
//
// Everything it does follows from the planner seed (which breaks near ties)
// and what the game shows, so a run repeats exactly, and the runner can
// keep the bits as an input script that replays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/placement_search.h"

namespace vertil {

class Loop;
class PlayAhead;

// How a game the planner played ended, read from its scene when the end
// screen shows.
struct PlannedGame {
  int mode = 0;
  int difficulty = 0;
  int level = 0;
  int blocks = 0;  // exploded (modes A and C), landed (mode B)
  int score = 0;
  double par = 0;
  bool cleared = false;
  long long start_frame = 0;  // the first frame of the game's scene
  long long end_frame = 0;    // the frame its end screen first showed
};

// The mode played after `mode` when the modes are played in turn: the next
// of A, B, C (after C, A) whose goal is not met (`met` has one entry per
// mode); simply the next when every goal is met.
int next_mode_in_turn(int mode, const bool (&met)[3]);

// How the planner plays besides its seed.
struct PlannerChoices {
  // 0, 1 or 2 to play that mode every time; -1 for all in turn.
  int only_mode = -1;
  // The one chosen on the difficulty screen (0 to 3).
  int difficulty = 1;
  // The level from which pieces are dropped once over their place; below
  // it they fall at their own speed (1: dropped always).
  int drop_from_level = 1;
};

class Planner {
 public:
  explicit Planner(std::uint32_t seed, const PlannerChoices& choices = {});
  ~Planner();
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;

  // The pad bits for the frame after the one root is showing (called once
  // a frame, after the draw, before the step), like the autoplay's.
  int next(Loop& root);

  long long games(int mode) const { return games_[mode]; }
  const std::vector<PlannedGame>& results() const { return results_; }
  // Games played and left: back on the title menu, their result stored.
  long long games_ended() const { return ended_; }
  // Pieces planned, and plans the game did not follow as played ahead
  // (each is planned again from where the game stands).
  long long pieces_planned() const { return pieces_; }
  long long plans_broken() const { return broken_; }
  // Processor time spent planning, in seconds, and the most one piece took.
  double thinking_seconds() const { return thinking_; }
  double longest_thought() const { return longest_; }

  // Plans the falling piece of a play mode's scene from the frame shown:
  // the bits to press from the next frame on. Exposed for benchmarks.
  Played plan_piece(Loop& scene);

 private:
  int tap(int bits);
  int menu(Loop& menu);
  int difficulty(Loop& screen);
  int play(Loop& scene);
  int end_screen(Loop& screen);
  std::vector<int> coming_colours(int next_colour) const;

  std::uint32_t seed_;
  PlannerChoices choices_;
  long long ended_ = 0;
  std::unique_ptr<PlayAhead> ahead_;
  long long frame_ = -1;
  bool released_ = true;
  int next_mode_ = 0;
  bool in_play_ = false;
  bool result_taken_ = false;
  long long games_[3] = {0, 0, 0};
  // The modes whose goal this run has met.
  bool met_[3] = {false, false, false};
  std::vector<PlannedGame> results_;
  // The colours of this game's pieces so far, the falling one last: the
  // colours come round in a fixed order, which a watchful player learns.
  std::vector<int> colours_seen_;
  Played plan_;
  std::size_t step_ = 0;
  // How long pieces have been taking lately, in frames.
  double frames_per_piece_ = 20;
  long long pieces_ = 0;
  long long broken_ = 0;
  double thinking_ = 0;
  double longest_ = 0;
};

}  // namespace vertil
