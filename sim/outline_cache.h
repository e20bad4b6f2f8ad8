// The outlines of a scene's objects, kept between probes.
//
// Every frame each resting body probes its neighbours, and nearly all of
// them stand where they stood the frame before. Rebuilding their outlines
// (a rotation per vertex) was most of a probe's cost; an outline is a pure
// function of the centre, size, scale, angle and shape, so it is rebuilt
// only when one of those has changed since it was last built.
#pragma once

#include <vector>

#include "geometry/poly.h"

namespace vertil {

class Obj;

class OutlineCache {
 public:
  // The outline of the object with its table id; built on first use and
  // whenever its geometry differs from the cached one.
  const Poly& outline(const Obj& object);

 private:
  struct Entry {
    bool valid = false;
    double x = 0, y = 0, width = 0, height = 0, scale = 0, angle = 0;
    int shape = 0;
    Poly poly;
  };
  std::vector<Entry> entries_;
};

}  // namespace vertil
