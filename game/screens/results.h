// Recording a finished game: reload the save record, apply the mode's
// unlock, keep the best record, store the save record.
#pragma once

#include "game/screens/save_record.h"

namespace vertil {

class Obj;

// Mode A's record of the game the scene ran: level, blocks, score, chain
// and the local time now.
ModeARecord make_result(Obj& scene);

// Each is given the mode scene whose end screen has just returned.
void record_result_a(Obj& scene);
void record_result_b(Obj& scene);
void record_result_c(Obj& scene);

}  // namespace vertil
