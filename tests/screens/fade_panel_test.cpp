/*
 * Checks two drawing helpers on a bare scene. draw_fade_checkerboard lays a checkerboard over the
 * screen while a fade runs, and draw_score_panel draws the best record for the scene's mode. Each
 * test sets scene variables or a save record in data_, calls the helper once and inspects kit_'s
 * recorded draw calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menu_fade.h"
#include "game/screens/score_panel.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

// One fade state and the tile sizes and alpha it must produce. Each box starts at its 64 x 64
// cell's top-left corner and grows from there.
struct CheckerCase {
  const char* name;
  int fade;
  int count;
  int alpha;
  int even_width, even_height;  // tiles where row + column is even
  int odd_width, odd_height;
};

class CheckerboardTest : public ScreenTest, public ::testing::WithParamInterface<CheckerCase> {};

TEST_P(CheckerboardTest, TilesGrowFromAlternatingEdges) {
  const CheckerCase& c = GetParam();
  Loop& scene = root(nullptr);
  scene.set_int("fade", c.fade);
  scene.set_int("fade_count", c.count);
  draw_fade_checkerboard(scene);
  const auto boxes = draws_of(DrawOp::box);
  ASSERT_EQ(boxes.size(), 80u) << "8 rows of 10; the last row reaches below the screen";
  // Boxes come row by row, ten per row, so index i is row i / 10 and column i % 10.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const int r = static_cast<int>(i) / 10;
    const int col = static_cast<int>(i) % 10;
    const bool even = (r + col) % 2 == 0;
    const auto& a = boxes[i].args;
    EXPECT_EQ(a[0], 64 * col);
    EXPECT_EQ(a[1], 64 * r);
    // While fading out, even tiles widen and odd tiles deepen with the count; fading in swaps the
    // two.
    EXPECT_EQ(a[2] - a[0], even ? c.even_width : c.odd_width) << r << "," << col;
    EXPECT_EQ(a[3] - a[1], even ? c.even_height : c.odd_height) << r << "," << col;
    EXPECT_EQ(a[4], kit_.kit_get_color(0, 0, 0));
    EXPECT_EQ(a[5], 1);
    EXPECT_EQ(boxes[i].blend_mode, 1);
    EXPECT_EQ(boxes[i].blend_level, c.alpha);
  }
  // Blend mode and level are restored after drawing.
  EXPECT_EQ(kit_.blend_mode(), 0);
  EXPECT_EQ(kit_.blend_level(), 255);
}

// The expected alpha is four times the count, capped at 255: 10 gives 40, 20 gives 80, and 64 and
// 66 give 255. At 66 the growing side passes the 64-pixel cell.
INSTANTIATE_TEST_SUITE_P(States, CheckerboardTest,
                         ::testing::Values(CheckerCase{"out_early", 1, 10, 40, 10, 64, 64, 10},
                                           CheckerCase{"out_alpha_capped", 1, 64, 255, 64, 64, 64,
                                                       64},
                                           CheckerCase{"in_covered", 2, 66, 255, 64, 66, 66, 64},
                                           CheckerCase{"in_late", 2, 20, 80, 64, 20, 20, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckerboardTest, NothingWhileIdle) {
  Loop& scene = root(nullptr);
  // With fade left unset, a count on its own draws nothing.
  scene.set_int("fade_count", 30);
  draw_fade_checkerboard(scene);
  EXPECT_TRUE(kit_.draw_calls().empty());
}

struct Number {
  std::string text;
  int left, top;  // the 80 x 32 box it is centred in
};

struct PanelCase {
  const char* name;
  int mode;
  const char* picture;  // "" when no panel is drawn
  std::vector<Number> numbers;
};

// Every field holds a distinct value, so each number on the panel shows which field it came from.
SaveRecord panel_record() {
  SaveRecord r;
  r.set_mode_a(ModeARecord{12, 345, 67890, 5, {}});
  r.set_mode_b(ModeBRecord{62.5, 40, {}});
  r.set_mode_c(ModeCRecord{7, 222, {}});
  return r;
}

class ScorePanelTest : public ScreenTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ScorePanelTest, ShowsTheBestRecordOfTheChosenMode) {
  const PanelCase& c = GetParam();
  data_.save_record() = panel_record();
  Loop& scene = root(nullptr);
  scene.set_int("mode", c.mode);
  draw_score_panel(scene);
  const auto pictures = draws_of(DrawOp::image);
  const auto texts = draws_of(DrawOp::text);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].handle, image_handle(c.picture, 0));
  EXPECT_EQ(pictures[0].args[0], 0);
  EXPECT_EQ(pictures[0].args[1], 0);
  ASSERT_EQ(texts.size(), c.numbers.size());
  const int size = data_.fonts().size("12");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Number& n = c.numbers[i];
    EXPECT_EQ(texts[i].text, n.text);
    const int width = data_.fonts().text_width("12", n.text);
    // Text is centred in its box and truncated: x is left + (80 - width) / 2 and y is top + (32 -
    // font size) / 2.
    EXPECT_EQ(texts[i].args[0], static_cast<int>(n.left + (80 - width) * 0.5)) << n.text;
    EXPECT_EQ(texts[i].args[1], static_cast<int>(n.top + (32 - size) * 0.5)) << n.text;
    EXPECT_EQ(texts[i].args[2], kit_.kit_get_color(0, 0, 0));
  }
}

// Mode A shows three fields, mode B shows blocks and par with two decimals, and mode C shows level
// and blocks.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScorePanelTest,
    ::testing::Values(
        PanelCase{"mode_a_level_blocks_score",
                  0,
                  "ascore",
                  {{"12", 150, 433}, {"345", 320, 433}, {"67890", 490, 433}}},
        PanelCase{"mode_b_blocks_and_par", 1, "bscore", {{"40", 219, 432}, {"62.50", 421, 432}}},
        PanelCase{"mode_c_level_and_blocks", 2, "cscore", {{"7", 235, 433}, {"222", 405, 433}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct EmptyPanelCase {
  const char* name;
  int mode;
};

class EmptyPanelTest : public ScreenTest, public ::testing::WithParamInterface<EmptyPanelCase> {};

// A record whose ranking value is 0 is no record, whatever else it holds.
TEST_P(EmptyPanelTest, NoPanelWithoutARecord) {
  SaveRecord r;
  r.set_mode_a(ModeARecord{3, 9, 0, 1, {}});
  r.set_mode_b(ModeBRecord{0.0, 9, {}});
  r.set_mode_c(ModeCRecord{3, 0, {}});
  data_.save_record() = r;
  Loop& scene = root(nullptr);
  scene.set_int("mode", GetParam().mode);
  draw_score_panel(scene);
  EXPECT_TRUE(kit_.draw_calls().empty());
}

// Each ranking value set to 0 hides its panel, and a mode number with no record draws nothing
// either.
INSTANTIATE_TEST_SUITE_P(Modes, EmptyPanelTest,
                         ::testing::Values(EmptyPanelCase{"mode_a_score_0", 0},
                                           EmptyPanelCase{"mode_b_par_0", 1},
                                           EmptyPanelCase{"mode_c_blocks_0", 2},
                                           EmptyPanelCase{"no_such_mode", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
