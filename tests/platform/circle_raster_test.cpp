/*
 * Checks the circle span rasteriser against brute-force pixel sets. Each span list is expanded
 * into a set of points, with a flag for any pixel covered twice. The set is compared with a disc
 * defined by dx² + dy² ≤ r² + r, or with that disc's rim, and degenerate radii are checked
 * separately.
 */
#include "platform/circle_raster.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vertil {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels pixels_of(const std::vector<Span>& spans, bool& overlapped) {
  Pixels out;
  overlapped = false;
  for (const Span& s : spans) {
    for (int x = s.x1; x <= s.x2; ++x) {
      // insert reports false when the point is already in the set, meaning two spans cover the
      // same pixel.
      if (!out.insert({x, s.y}).second) overlapped = true;
    }
  }
  return out;
}

// long long keeps the squares from overflowing. The extra + r widens the boundary: for r = 1,
// (1,1) gives 2 ≤ 2, so the whole 3x3 block is in, where r² alone would give only the plus shape.
bool in_disc(int dx, int dy, int r) {
  return static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy <=
         static_cast<long long>(r) * r + r;
}

TEST(CircleRaster, FilledMatchesTheDiscDefinition) {
  for (const int r : {0, 1, 2, 5, 16, 33}) {
    bool overlapped = false;
    const Pixels got = pixels_of(filled_circle_spans(100, 50, r), overlapped);
    EXPECT_FALSE(overlapped) << r;
    Pixels expected;
    // The one-pixel margin only adds points that fail, since (r+1)² already exceeds r² + r.
    for (int dy = -r - 1; dy <= r + 1; ++dy) {
      for (int dx = -r - 1; dx <= r + 1; ++dx) {
        if (in_disc(dx, dy, r)) expected.insert({100 + dx, 50 + dy});
      }
    }
    EXPECT_EQ(got, expected) << "radius " << r;
  }
}

TEST(CircleRaster, OutlineIsTheRimOfTheDisc) {
  for (const int r : {1, 3, 8, 20}) {
    bool overlapped = false;
    const Pixels got = pixels_of(circle_outline_spans(-5, 7, r), overlapped);
    EXPECT_FALSE(overlapped) << r;
    Pixels expected;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (!in_disc(dx, dy, r)) continue;
        // A pixel is rim when it is inside and a 4-neighbour is not; for r = 1 that is the 8
        // pixels around the centre.
        const bool rim = !in_disc(dx + 1, dy, r) || !in_disc(dx - 1, dy, r) ||
                         !in_disc(dx, dy + 1, r) || !in_disc(dx, dy - 1, r);
        if (rim) expected.insert({-5 + dx, 7 + dy});
      }
    }
    EXPECT_EQ(got, expected) << "radius " << r;
  }
}

TEST(CircleRaster, DegenerateRadii) {
  // Radius 0 gives the single centre pixel as one span, and negative radii give no spans.
  EXPECT_EQ(filled_circle_spans(3, 4, 0), (std::vector<Span>{{4, 3, 3}}));
  EXPECT_EQ(circle_outline_spans(3, 4, 0), (std::vector<Span>{{4, 3, 3}}));
  EXPECT_TRUE(filled_circle_spans(3, 4, -1).empty());
  EXPECT_TRUE(circle_outline_spans(3, 4, -2).empty());
}

}  // namespace
}  // namespace vertil
