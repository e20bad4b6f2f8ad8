// The sparks an explosion throws: they drift along their angle, run through
// the cells of the effect picture and fade.
#pragma once

namespace vertil {

class Obj;

void particle_callback(Obj& particle);

}  // namespace vertil
