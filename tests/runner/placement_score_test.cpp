// The planner's judgement of a well: a block of the coming piece's colour
// counts as a partner waiting only where a piece can come down onto it.
#include "runner/placement_score.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vertil {
namespace {

constexpr int partner_colour = 2;
constexpr int other_colour = 5;

// A block standing on the floor from `left`, `width` wide, `height` high.
WellBlock standing(double left, double width, double height, int colour) {
  const double floor = well_bounds().floor;
  Poly p;
  p.add_vertex({left + width, floor});
  p.add_vertex({left, floor});
  p.add_vertex({left, floor - height});
  p.add_vertex({left + width, floor - height});
  WellBlock b;
  b.outline = outline_of(p);
  b.box = box_of(b.outline);
  b.colour = colour;
  b.area = width * height;
  return b;
}

// A block of the partner's colour, 32 high, in a pit `pit` wide between two
// taller blocks of another colour in the middle of the well.
struct PitCase {
  const char* name;
  double pit;  // 0: no walls at all
  bool waiting;
};

void PrintTo(const PitCase& c, std::ostream* os) {
  *os << c.name;
}

class PartnerWaitingTest : public ::testing::TestWithParam<PitCase> {};

TEST_P(PartnerWaitingTest, OnlyWhereAPieceCanComeDown) {
  const PitCase& c = GetParam();
  const WellBounds& well = well_bounds();
  const double middle = (well.left + well.right) / 2;
  const double width = c.pit > 0 ? c.pit : 32;
  std::vector<WellBlock> blocks{standing(middle - width / 2, width, 32, partner_colour)};
  if (c.pit > 0) {
    blocks.push_back(standing(middle - c.pit / 2 - 40, 40, 96, other_colour));
    blocks.push_back(standing(middle + c.pit / 2, 40, 96, other_colour));
  }
  const WellColumns columns(blocks);
  ScoreContext context;
  context.coming_colours = {partner_colour};
  context.reach_left = well.left;
  context.reach_right = well.right;
  const WellFigures f = measure_well(blocks, nullptr, {}, columns.columns(), 0, context);
  EXPECT_EQ(f.partners_waiting, c.waiting ? 1.0 : 0.0);
  // Seen from above either way: what a piece cannot touch is still on top.
  EXPECT_EQ(f.buried_area, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, PartnerWaitingTest,
                         ::testing::Values(PitCase{"OnOpenFloor", 0, true},
                                           PitCase{"InAPitAsWideAsAPiece", 32, true},
                                           PitCase{"AtTheBottomOfANarrowerPit", 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil
