// The life of a game from the mode scene's start: windows, the well, the
// countdown, the first piece and the end of the game.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/rules/landed_block.h"
#include "game/rules/piece_set.h"
#include "tests/stage/mode_fixture.h"

namespace vertil::testing {
namespace {

struct LayoutCase {
  const char* name;
  Callback scene;
  double column_top;  // centre y of the arrow
  bool has_info;
};

class StageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StageLayoutTest, WindowsWellAndPreviewColumn) {
  const LayoutCase& c = GetParam();
  ModeFixture game(c.scene);
  Loop& scene = game.scene();

  std::vector<std::string> expected = {"stage", "stagemini"};
  if (c.has_info) expected.push_back("stageinfo");
  EXPECT_EQ(scene.window_order(), expected);

  Cwindow* mini = scene.window("stagemini");
  ASSERT_NE(mini, nullptr);
  EXPECT_DOUBLE_EQ(mini->left(), 488);
  EXPECT_DOUBLE_EQ(mini->top(), c.column_top);
  EXPECT_DOUBLE_EQ(mini->width(), 112);
  EXPECT_DOUBLE_EQ(mini->height(), 120);

  game.frame();
  const auto walls = game.live("wall");
  ASSERT_EQ(walls.size(), 50u);
  for (int id = 0; id < 50; ++id) EXPECT_EQ(walls[static_cast<std::size_t>(id)]->id(), id);
  EXPECT_TRUE(walls.front()->hittable());
  EXPECT_DOUBLE_EQ(walls.front()->left(), 128);  // row 0, column 4
  EXPECT_DOUBLE_EQ(walls.back()->top(), 448);    // the floor

  const auto arrow = game.live("arrow");
  ASSERT_EQ(arrow.size(), 1u);
  EXPECT_NEAR(arrow[0]->x(), 544, 1e-9);
  EXPECT_NEAR(arrow[0]->y(), c.column_top, 1e-9);
  EXPECT_DOUBLE_EQ(arrow[0]->width(), 32);
  const auto preview = game.live("nextblock");
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_NEAR(preview[0]->y(), c.column_top - 48, 1e-9);
  EXPECT_EQ(game.live("disp").size(), c.has_info ? 0u + (c.scene == mode_a_scene ? 4u : 3u) : 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StageLayoutTest,
                         ::testing::Values(LayoutCase{"A", mode_a_scene, 96, true},
                                           LayoutCase{"B", mode_b_scene, 128, false},
                                           LayoutCase{"C", mode_c_scene, 96, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StageSequenceTest, CountdownLetsTheFirstPieceInAfter96Steps) {
  ModeFixture game(mode_a_scene);
  game.record_sounds();
  EXPECT_EQ(game.get_int("ready"), 3);
  EXPECT_EQ(game.get_int("ready_count"), 255);
  const int announced_shape = game.get_int("nextblock_no");
  const int announced_colour = game.get_int("nextblock_color");

  game.frame();
  EXPECT_EQ(game.get_int("ready_count"), 247);
  game.frames(31);
  EXPECT_EQ(game.get_int("ready"), 2) << "each count lasts 32 steps";
  EXPECT_EQ(game.get_int("ready_count"), 255);
  game.frames(63, pad::button9);  // the pause key does nothing meanwhile
  EXPECT_EQ(game.get_int("ready"), 1);
  EXPECT_EQ(game.piece(), nullptr);
  EXPECT_EQ(game.children_started, 0);

  game.frame();  // step 96
  EXPECT_EQ(game.get_int("ready"), 0);
  EXPECT_EQ(game.piece(), nullptr) << "queued, enters at the next flush";
  game.frame();
  Obj* piece = game.piece();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->image(), game.data.blocks().at(announced_shape).name());
  EXPECT_EQ(piece->cell(), announced_colour);
  EXPECT_NEAR(piece->x(), 225, 1e-6);  // falling drifts by the single-precision pi
  EXPECT_EQ(game.count_sound("ready"), 2) << "the first was played at the stage's init";
  EXPECT_EQ(game.count_sound("ef_kpon"), 1);
}

TEST(StageSequenceTest, PieceEnteringOnALandedBlockEndsTheGame) {
  ModeFixture game(mode_a_scene);
  game.set_next(0, 2);
  // A column of 32 x 32 blocks from the floor up into the opening, in two
  // alternating colours so that none ignites.
  for (int k = 0; k < 13; ++k) game.add_block(block_callback<Mode::a>, 0, k % 2, 209, 416 - 32 * k);
  game.frames(ModeFixture::countdown_steps);
  EXPECT_EQ(game.get_int("gameover_flag"), 0);
  EXPECT_FALSE(game.scene().ended());
  game.frame();  // the piece's first call finds the block, the scene opens the end screen
  EXPECT_EQ(game.get_int("gameover_flag"), 1);
  EXPECT_EQ(game.children_started, 1);
  EXPECT_TRUE(game.scene().ended());
}

TEST(StageSequenceTest, BagsGiveA63PiecePeriodThatCarriesOverToTheNextGame) {
  std::vector<std::pair<int, int>> seen;
  {
    ModeFixture game(mode_a_scene);
    for (int i = 0; i < 70; ++i) {
      seen.emplace_back(game.get_int("nextblock_no"), game.get_int("nextblock_color"));
      choose_next_piece<Mode::a>(game.scene());
    }
    // A second game of the same run goes on where the first stopped.
    Loop second(&game.data, game.menu.get(), mode_c_scene);
    second.start();
    EXPECT_EQ(second.get_int("nextblock_no"), seen[71 - 63].first);
    EXPECT_EQ(second.get_int("nextblock_color"), seen[71 - 63].second);
  }
  std::set<std::pair<int, int>> distinct(seen.begin(), seen.begin() + 63);
  EXPECT_EQ(distinct.size(), 63u) << "every shape meets every colour once per period";
  for (std::size_t i = 0; i + 63 < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i + 63]) << i;
  for (std::size_t i = 0; i + 9 < seen.size(); ++i) EXPECT_EQ(seen[i].first, seen[i + 9].first);
  for (std::size_t i = 0; i + 7 < seen.size(); ++i) EXPECT_EQ(seen[i].second, seen[i + 7].second);
}

}  // namespace
}  // namespace vertil::testing
