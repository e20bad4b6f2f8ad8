// Drawing a shape's strokes straight away makes the very calls of the
// strokes worked out first and then drawn: the same kinds, in the same
// order, with the same arguments, for every shape kind, filled or not.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/shape_strokes.h"
#include "platform/headless_kit.h"

namespace vertil {
namespace {

struct BoxCase {
  const char* name;
  Box box;
};

// Boxes whose edges land between pixels, on them, left of and above the
// origin (truncation toward zero differs from flooring there), turned and
// not, and degenerate.
const BoxCase box_cases[] = {
    {"unturned on whole pixels", Box{Point(48, 80), 32, 32, 1, 0, 0}},
    {"unturned between pixels", Box{Point(203.3, 157.7), 32, 32, 0.25, 0, 0}},
    {"unturned left of and above the origin", Box{Point(-3.3, -0.6), 5, 3, 1, 0, 0}},
    {"unturned straddling the origin", Box{Point(0.4, -0.4), 3, 3, 0.5, 0, 0}},
    {"unturned by minus zero", Box{Point(17.9, 33.1), 31, 17, 0.25, -0.0, 0}},
    {"unturned of no size", Box{Point(10.5, 10.5), 0, 0, 1, 0, 0}},
    {"unturned at a quarter scale",
     Box{Point(8 + 100.7 * 0.25, 16 + 300.2 * 0.25), 64, 32, 0.25, 0, 0}},
    {"turned a little", Box{Point(120.25, 60.75), 32, 32, 1, 15, 0}},
    {"turned a quarter", Box{Point(64, 64), 64, 32, 0.25, 90, 0}},
    {"turned past a half", Box{Point(-20.5, 40.5), 16, 48, 2, 210, 0}},
};

// The calls recorded while `draw` runs.
template <typename Draw>
std::vector<HeadlessKit::DrawCall> recorded(HeadlessKit& kit, Draw draw) {
  kit.clear_records();
  draw();
  return kit.draw_calls();
}

TEST(ShapeStrokesTest, DrawnStraightAwayAsWhenWorkedOutFirst) {
  HeadlessKit kit;
  const int colour = kit.kit_get_color(12, 34, 56);
  int compared = 0;
  for (const BoxCase& c : box_cases) {
    for (int shape = -1; shape <= 10; ++shape) {
      for (const bool fill : {true, false}) {
        const auto want =
            recorded(kit, [&] { draw_strokes(kit, shape_strokes(c.box, shape, fill), colour); });
        const auto got =
            recorded(kit, [&] { draw_shape_strokes(kit, c.box, shape, fill, colour); });
        ASSERT_EQ(got.size(), want.size()) << c.name << ", shape " << shape << ", fill " << fill;
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_EQ(got[i].op, want[i].op) << c.name << ", shape " << shape << ", call " << i;
          EXPECT_EQ(got[i].args, want[i].args) << c.name << ", shape " << shape << ", call " << i;
        }
        compared += static_cast<int>(got.size());
      }
    }
  }
  // Shapes past the known kinds draw nothing, but every box has at least
  // its circle, filled and not.
  EXPECT_GE(compared, static_cast<int>(std::size(box_cases)) * 2);
}

// The rectangle's own way: one box call, with the edges truncated toward
// zero, as the kit's rectangles are drawn from an object's box.
TEST(ShapeStrokesTest, UnturnedRectangleIsOneBoxOfTruncatedEdges) {
  HeadlessKit kit;
  const auto calls = recorded(kit, [&] {
    draw_shape_strokes(kit, Box{Point(-3.3, 2.6), 5, 3, 1, 0, 0}, 0, true, 7);
  });
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].op, HeadlessKit::DrawOp::box);
  // Edges -5.8, 1.1, -0.8 and 4.1.
  EXPECT_EQ(calls[0].args, (std::array<int, 9>{-5, 1, 0, 4, 7, 1}));
}

}  // namespace
}  // namespace vertil
