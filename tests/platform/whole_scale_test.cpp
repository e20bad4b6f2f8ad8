/*
 * Tests scale_whole, which enlarges a 32-bit pixel picture by a whole factor, copying each source
 * pixel into a factor x factor block of the target; each buffer has its own row pitch in bytes.
 * The parameterised test stores each pixel's coordinates in its value, so any target pixel shows
 * which source pixel it came from. Everything outside the expected picture is filled with a marker
 * that must survive. A second test checks that a zero width, height or factor writes nothing.
 */
#include "platform/whole_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vertil {
namespace {

struct ScaleCase {
  const char* name;
  int width;
  int height;
  int factor;
  int target_padding;  // extra pixels at the end of each target row
};

class ScaleWhole : public ::testing::TestWithParam<ScaleCase> {};

// Every source pixel becomes one factor x factor square, and nothing beyond
// the enlarged picture is written.
TEST_P(ScaleWhole, EachPixelBecomesASquare) {
  const ScaleCase& c = GetParam();
  // Three extra pixels per source row keep the 0xDEADBEEF fill, so stepping rows by width instead
  // of pitch would carry that value into the target.
  const int source_pitch_px = c.width + 3;  // rows wider than the picture
  std::vector<std::uint32_t> source(static_cast<std::size_t>(source_pitch_px) * c.height,
                                    0xDEADBEEF);
  for (int y = 0; y < c.height; ++y) {
    // The value (y << 16) | x is unique for each pixel while x stays below 65536.
    for (int x = 0; x < c.width; ++x) source[y * source_pitch_px + x] = (y << 16) | x;
  }
  const int target_w = c.width * c.factor;
  const int target_pitch_px = target_w + c.target_padding;
  const std::uint32_t untouched = 0x12345678;
  std::vector<std::uint32_t> target(
      static_cast<std::size_t>(target_pitch_px) * (c.height * c.factor + 1), untouched);
  // Pitches are passed in bytes, four per pixel.
  scale_whole(source.data(), c.width, c.height, source_pitch_px * 4, target.data(),
              target_pitch_px * 4, c.factor);
  for (int y = 0; y <= c.height * c.factor; ++y) {
    for (int x = 0; x < target_pitch_px; ++x) {
      const std::uint32_t got = target[y * target_pitch_px + x];
      const bool inside = x < target_w && y < c.height * c.factor;
      const std::uint32_t expected =
          inside ? static_cast<std::uint32_t>(((y / c.factor) << 16) | (x / c.factor)) : untouched;
      ASSERT_EQ(got, expected) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Factors, ScaleWhole,
    ::testing::Values(ScaleCase{"OneIsACopy", 7, 5, 1, 0}, ScaleCase{"Double", 7, 5, 2, 3},
                      ScaleCase{"Triple", 4, 6, 3, 1}, ScaleCase{"Quadruple", 3, 2, 4, 0},
                      ScaleCase{"SinglePixel", 1, 1, 5, 2}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// Source pitch 8 and target pitch 16 are two and four pixels; each call has exactly one of width,
// height or factor at zero, so the zeroed target must stay zero.
TEST(ScaleWholeEdges, NothingHappensWithoutPixelsOrFactor) {
  const std::uint32_t source[4] = {1, 2, 3, 4};
  std::uint32_t target[16] = {};
  scale_whole(source, 0, 2, 8, target, 16, 2);
  scale_whole(source, 2, 0, 8, target, 16, 2);
  scale_whole(source, 2, 2, 8, target, 16, 0);
  for (const std::uint32_t p : target) EXPECT_EQ(p, 0U);
}

}  // namespace
}  // namespace vertil
