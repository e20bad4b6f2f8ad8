// Mode B's measure: how much of the well the landed blocks cover.
#pragma once

namespace vertil {

class Obj;

// Area of one block from its unscaled size: the box for rectangles, the
// circle of its width for circles, half the box for triangles.
double block_area(const Obj& block);

}  // namespace vertil
