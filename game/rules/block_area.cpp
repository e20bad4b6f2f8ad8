#include "game/rules/block_area.h"

#include "engine/obj.h"

namespace vertil {

double block_area(const Obj& block) {
  // Single-precision pi widened, as the rest of the geometry uses it.
  constexpr double pi = 3.1415927410125732;
  const double w = block.width();
  const double h = block.height();
  switch (block.shape()) {
    case 0:
      return w * h;
    case 1:
      return (w * 0.5) * (w * 0.5) * pi;
    default:
      return w * h * 0.5;
  }
}

}  // namespace vertil
