// The well's miniature draws each block filled and the piece outlined, at a
// quarter of their size, in the miniature window: exactly the calls of a
// shape drawn from a bare object with that quarter-size geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/landed_block.h"
#include "game/screens/stage_displays.h"
#include "tests/stage/mode_fixture.h"

namespace vertil::testing {
namespace {

struct MiniCase {
  const char* name;
  int shape_index;  // of the piece shape table
  double angle;
  double scale;
  const char* label;  // "block" (filled) or "player" (outlined)
};

// The calls of `draw` recorded on the kit, without what came before.
template <typename Draw>
std::vector<HeadlessKit::DrawCall> recorded(HeadlessKit& kit, Draw draw) {
  kit.clear_records();
  kit.set_recording(true);
  draw();
  kit.set_recording(false);
  return kit.draw_calls();
}

void expect_same_calls(const std::vector<HeadlessKit::DrawCall>& got,
                       const std::vector<HeadlessKit::DrawCall>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].op, want[i].op) << "call " << i;
    EXPECT_EQ(got[i].args, want[i].args) << "call " << i;
    EXPECT_EQ(got[i].blend_mode, want[i].blend_mode) << "call " << i;
    EXPECT_EQ(got[i].blend_level, want[i].blend_level) << "call " << i;
  }
}

class StageMinimapTest : public ::testing::TestWithParam<MiniCase> {};

TEST_P(StageMinimapTest, DrawsWhatAQuarterSizeObjectDraws) {
  const MiniCase& c = GetParam();
  ModeFixture game(mode_a_scene);
  Loop& scene = game.scene();
  const int id = game.add_block(block_callback<Mode::a>, c.shape_index, 2, 203.3, 157.7);
  Obj& o = scene.object(id);
  o.set_angle(c.angle);
  o.set_scale(c.scale);
  o.set_label(c.label);
  Cwindow& mini = *scene.window("stagemini");
  mini.set_phase(phase::draw);

  const auto got = recorded(game.kit, [&] { stagemini_window<Mode::a>(mini); });
  // The reference: every block and piece of the stage, in id order, as a
  // bare object scaled down into the window.
  const auto want = recorded(game.kit, [&] {
    const int black = game.kit.kit_get_color(0, 0, 0);
    for (int k = 0; k < scene.id(); ++k) {
      Obj& s = scene.object(k);
      if (s.ended() || s.window_name() != "stage") continue;
      if (s.label() != "block" && s.label() != "player") continue;
      Obj quarter(&scene, "", "", nullptr, 0, 0, s.width(), s.height(), s.angle());
      quarter.set_shape(s.shape());
      quarter.set_scale(s.scale() * 0.25);
      quarter.set_position(Point(mini.left() + s.x() * 0.25, mini.top() + s.y() * 0.25));
      quarter.draw_shape_as(quarter.shape(), black, s.label() == "block");
    }
  });
  ASSERT_FALSE(want.empty());
  expect_same_calls(got, want);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StageMinimapTest,
                         ::testing::Values(MiniCase{"UnturnedBlock", 0, 0, 1, "block"},
                                           MiniCase{"TurnedBlock", 0, 15, 1, "block"},
                                           MiniCase{"TurnedOutlinedPiece", 0, 330, 1, "player"},
                                           MiniCase{"UnturnedOutlinedPiece", 0, 0, 1, "player"},
                                           MiniCase{"HalfSizeBlock", 0, 45, 0.5, "block"},
                                           MiniCase{"SecondShape", 1, 90, 1, "block"},
                                           MiniCase{"ThirdShape", 2, 105, 1, "block"},
                                           MiniCase{"FourthShape", 3, 0, 1, "player"},
                                           MiniCase{"FifthShape", 4, 210, 1, "block"},
                                           MiniCase{"SixthShape", 5, 0, 1, "block"},
                                           MiniCase{"SeventhShape", 6, 75, 1, "block"},
                                           MiniCase{"EighthShape", 7, 0, 1, "block"},
                                           MiniCase{"NinthShape", 8, 300, 1, "player"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
