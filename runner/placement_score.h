// How good a well is for the player after a piece has come to rest: the
// planner's judgement, the same whether the well was imagined (a piece put
// where a straight fall would leave it) or played ahead on a copy of the
// game.
#pragma once

#include <vector>

#include "runner/well_view.h"

namespace vertil {

// What the judgement needs to know besides the well.
struct ScoreContext {
  // Mode B stacks and is judged by what it covers; modes A and C explode.
  bool stacking = false;
  // The colours of the coming pieces, the next one first (as far as known).
  std::vector<int> coming_colours;
  // The stretch of the well a piece can still be steered to before it
  // lands (narrow when pieces fall fast); blocks outside it are out of
  // reach for the coming pieces.
  double reach_left = 0;
  double reach_right = 0;
  // About how many frames each coming piece will take: an ignited block
  // still takes a partner of its colour if it is still there when that
  // partner comes (a fire that keeps burning needs no new seed).
  double frames_per_piece = 14;
  // How fast pieces fall now, pixels per frame.
  double fall = 2;
};

// The figures the judgement weighs, kept apart for tuning and for tests.
struct WellFigures {
  int ignited_by_piece = 0;  // the piece came to rest touching its colour
  double kept_area = 0;      // area of the blocks that stay
  // Blocks that stay, by whether a coming piece can reach their top.
  double exposed_area = 0;
  double buried_area = 0;
  double holes = 0;         // empty area under the highest blocks that stay
  double bumps = 0;         // sum of the steps between neighbouring columns
  double mean_height = 0;   // of the blocks that stay, above the floor
  double spawn_height = 0;  // of any block under the chute, above the floor
  double max_height = 0;    // of any block, above the floor
  // Mean height of any block, the columns nearest the chute weighing most:
  // pieces falling fast land on what stands there before they can be
  // steered anywhere else.
  double middle_height = 0;
  // The highest block within reach, above the floor.
  double reach_height = 0;
  // How well the coming colours find a partner on top: the next one
  // counts most.
  double partners_waiting = 0;
  // Pairs of one colour that will touch once the ignited blocks are gone
  // and what rested on them has fallen (counted when played ahead only).
  int pairs_after_fall = 0;
};

// The figures of the blocks, plus `extra` when not null (it has the index
// blocks.size() in the columns), with the blocks listed in `now_ignited`
// taken as ignited.
WellFigures measure_well(const std::vector<WellBlock>& blocks, const WellBlock* extra,
                         const std::vector<int>& now_ignited, const std::vector<Column>& columns,
                         int ignited_by_piece, const ScoreContext& context);

// Higher is better.
double score_well(const WellFigures& figures, const ScoreContext& context);

}  // namespace vertil
