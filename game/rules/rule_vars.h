// The variables the rules read and write on every frame of every block,
// piece and effect, named once with the place each had in the last table
// (values/var_name.h): objects of one kind carry the same variables, so a
// lookup through these costs one comparison of names instead of a search.
// They are the same variables as through their plain names.
#pragma once

#include "values/var_name.h"

namespace vertil::var {

// Landed blocks.
inline constinit const VarName dead_count{"dead_count"};
inline constinit const VarName dead_dance{"dead_dance"};
inline constinit const VarName rank{"rank"};
inline constinit const VarName rank_count{"rank_count"};
inline constinit const VarName exploser_flag{"exploser_flag"};
inline constinit const VarName player_timer{"player_timer"};
inline constinit const VarName action_fallFlag{"action_fallFlag"};
inline constinit const VarName action_moveCount{"action_moveCount"};

// Pieces.
inline constinit const VarName touch_count{"touch_count"};

// Effects.
inline constinit const VarName alpha{"alpha"};
inline constinit const VarName speed{"speed"};

}  // namespace vertil::var
