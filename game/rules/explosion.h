// The end of an ignited block: counting, points, popup, particles, and the
// heat it passes to touching blocks of other colours.
#pragma once

#include <string>

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// The picture and sound of an explosion of that rank.
std::string explosion_effect(int rank);

template <Mode M>
void explode(Obj& block);

}  // namespace vertil
