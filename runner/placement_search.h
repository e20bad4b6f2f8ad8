// The planner's two looks at where a piece could go.
//
// Imagined: for every angle the piece can take and every column, the place
// a straight fall would leave it, judged without moving anything. Cheap
// enough for every column at every angle, but blind to what happens on the
// way (a piece that lands before it gets there, a block that explodes
// meanwhile).
//
// Played: the best imagined places steered for real, with the pad, on a
// copy of the game, until the next piece enters; judged on what the copy
// shows then. Exact, and what the game will do when given the same bits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/placement_score.h"
#include "runner/steering.h"

namespace vertil {

class Loop;
class Obj;
class GameHub;
class PlayAhead;

// The falling piece of a play mode's scene (in its "stage" window), or null.
Obj* falling_piece(Loop& scene);

struct Imagined {
  SteerTarget target;
  double rest_y = 0;
  int partners = 0;  // same-coloured blocks it would rest against
  double score = 0;
};

// Small deterministic noise added to imagined scores, so that near ties
// break differently from one planner seed to another (amount 0: none).
struct Jitter {
  std::uint64_t key = 0;
  double amount = 0;
};

// Imagined places for the piece, best first, at most `keep` of them, no two
// at the same angle within a few pixels of each other; columns tried every
// `column_step` pixels.
std::vector<Imagined> imagine_places(Loop& scene, Obj& piece, const ScoreContext& context, int keep,
                                     double column_step, const Jitter& jitter);

// The stretch of the well a piece of this scene can be steered over before
// it lands, from how fast pieces fall now.
void set_reach(Loop& scene, ScoreContext& context);

// What a played place came to.
struct Played {
  SteerTarget target;
  std::vector<int> bits;  // one per frame from the frame shown when played
  // The piece's centre and angle in each of those frames, as the game
  // should show them.
  struct Seen {
    double x, y, angle;
  };
  std::vector<Seen> seen;
  bool game_over = false;
  bool game_clear = false;
  bool ignited = false;           // the piece came to rest against its colour
  double rest_x = 0, rest_y = 0;  // where it came to rest
  double score = 0;
  WellFigures figures;
  // The copy as it showed the next piece (null when the game ended).
  std::shared_ptr<Loop> end;
};

// Plays the target on a copy of the scene until the next piece is shown
// (or the game ends, or `frame_limit` frames pass); `drops` as Steering's.
Played play_place(PlayAhead& ahead, Loop& scene, GameHub& hub, const SteerTarget& target,
                  const ScoreContext& context, int frame_limit, bool drops = true);

}  // namespace vertil
