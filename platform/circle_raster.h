// Pixel spans of circles, shared by the kits' circle drawing. Each pixel of a
// circle lies in exactly one span, so a circle drawn with a blend that
// accumulates (subtractive, alpha) darkens every pixel once.
#pragma once

#include <vector>

namespace vertil {

// A horizontal run of pixels [x1, x2] (inclusive) on row y.
struct Span {
  int y = 0;
  int x1 = 0;
  int x2 = 0;
  bool operator==(const Span&) const = default;
};

// The disc of the given radius around (cx, cy): the pixels whose centres lie
// within radius + 1/2 of the centre. A radius of 0 is the centre pixel; a
// negative radius is empty.
std::vector<Span> filled_circle_spans(int cx, int cy, int radius);

// The rim of that disc: its pixels with a 4-neighbour outside it. Closed
// (no gaps between rows) and one pixel thick along each row.
std::vector<Span> circle_outline_spans(int cx, int cy, int radius);

}  // namespace vertil
