// Recording a finished game: reload the save record, apply the mode's
// unlock, keep the best record, store the save record.
#pragma once

namespace vertil {

class Obj;

// Each is given the mode scene whose end screen has just returned.
void record_result_a(Obj& scene);
void record_result_b(Obj& scene);
void record_result_c(Obj& scene);

}  // namespace vertil
