// Speeds, points, level-ups, areas: the rules with crisp numbers.
#include "game/rules/scoring.h"

#include <gtest/gtest.h>

#include "game/rules/block_area.h"
#include "game/rules/explosion.h"
#include "game/rules/game_hub.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"

namespace vertil {
namespace {

// One row of the fall-speed table. The lambda given to INSTANTIATE_TEST_SUITE_P turns name into
// the test's suffix, so it may hold only letters, digits and underscores.
struct SpeedCase {
  const char* name;
  Mode mode;
  int difficulty;
  int level;
  double speed;
};

class FallSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

// Sets difficulty and level on a fresh scene, runs the mode's speed update once and reads the
// result back from the player_fallCount real.
TEST_P(FallSpeedTest, ByModeDifficultyAndLevel) {
  const SpeedCase& c = GetParam();
  HeadlessKit kit;
  GameHub data(kit);
  Loop scene(&data, nullptr, nullptr);
  scene.set_int("difficulty", c.difficulty);
  scene.set_int("level", c.level);
  // The mode is a template argument, so each runtime Mode is sent to its own instantiation; a mode
  // other than a, b and c would run no update at all.
  if (c.mode == Mode::a) update_fall_speed<Mode::a>(scene);
  if (c.mode == Mode::b) update_fall_speed<Mode::b>(scene);
  if (c.mode == Mode::c) update_fall_speed<Mode::c>(scene);
  EXPECT_DOUBLE_EQ(scene.get_real("player_fallCount"), c.speed);
}

// The rows fit a start speed plus a step per level: mode B gives 2.0 + 3 × 1.2 = 5.6 at level 4,
// and mode C gives 3.0 + 59 × 1.5 = 91.5 at level 60. At difficulty 3, modes B and C still start
// at 2.0 and 3.0, while mode A at difficulty 3 or 7 gives 999.0.
INSTANTIATE_TEST_SUITE_P(Table, FallSpeedTest,
                         ::testing::Values(SpeedCase{"A_D0_L1", Mode::a, 0, 1, 1.0},
                                           SpeedCase{"A_D0_L2", Mode::a, 0, 2, 1.8},
                                           SpeedCase{"A_D1_L3", Mode::a, 1, 3, 4.4},
                                           SpeedCase{"A_D2_L49", Mode::a, 2, 49, 75.0},
                                           SpeedCase{"A_D3_L1", Mode::a, 3, 1, 999.0},
                                           SpeedCase{"A_D7_L1", Mode::a, 7, 1, 999.0},
                                           SpeedCase{"B_L1_IgnoresDifficulty", Mode::b, 3, 1, 2.0},
                                           SpeedCase{"B_L4", Mode::b, 0, 4, 5.6},
                                           SpeedCase{"C_L1", Mode::c, 3, 1, 3.0},
                                           SpeedCase{"C_L60", Mode::c, 0, 60, 91.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointsCase {
  const char* name;
  int level, chain, rank, difficulty, points;
};

class PointsTest : public ::testing::TestWithParam<PointsCase> {};

TEST_P(PointsTest, LevelPlusChainTimesRankTimesDifficultyPlusOne) {
  const PointsCase& c = GetParam();
  EXPECT_EQ(explosion_points(c.level, c.chain, c.rank, c.difficulty), c.points);
}

// Worked through (level + chain) × rank × (difficulty + 1): ColdPair is (1 + 2) × 1 × 1 = 3, and
// Rank3LongChain is (10 + 7) × 3 × 3 = 153.
INSTANTIATE_TEST_SUITE_P(Table, PointsTest,
                         ::testing::Values(PointsCase{"ColdPair", 1, 2, 1, 0, 3},
                                           PointsCase{"Level3Rank2Difficulty1", 3, 0, 2, 1, 12},
                                           PointsCase{"Difficulty3Quadruples", 1, 0, 1, 3, 4},
                                           PointsCase{"Rank3LongChain", 10, 7, 3, 2, 153}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ranks 1 and 2 pick their own effect, while rank 3, any higher rank and rank 0 all share
// exploser3.
TEST(ExplosionEffectTest, RankPicksTheEffect) {
  EXPECT_EQ(explosion_effect(1), "exploser1");
  EXPECT_EQ(explosion_effect(2), "exploser2");
  EXPECT_EQ(explosion_effect(3), "exploser3");
  EXPECT_EQ(explosion_effect(9), "exploser3");
  EXPECT_EQ(explosion_effect(0), "exploser3") << "a block exploding without a rank";
}

struct AreaCase {
  const char* name;
  int shape;
  double width, height, area;
};

class BlockAreaTest : public ::testing::TestWithParam<AreaCase> {};

// The scale is set to 2.0, yet each expected area comes from the width and height as given, so
// block_area must not apply the scale.
TEST_P(BlockAreaTest, FromTheUnscaledSize) {
  const AreaCase& c = GetParam();
  Obj o(nullptr, "block", "default", nullptr, 0, 0, c.width, c.height, 30);
  o.set_shape(c.shape);
  o.set_scale(2.0);
  EXPECT_EQ(block_area(o), c.area);
}

// Circle32 is π × 16² ≈ 804.25, and CircleFromWidthOnly is π × 32² with its height of 10 unused. A
// triangle is half of width × height, so 64 × 32 / 2 = 1024. All are compared exactly, with no
// tolerance.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BlockAreaTest,
    ::testing::Values(AreaCase{"Square32", 0, 32, 32, 1024}, AreaCase{"Rect32x64", 0, 32, 64, 2048},
                      AreaCase{"Circle32", 1, 32, 32, 804.2477416992188},
                      AreaCase{"CircleFromWidthOnly", 1, 64, 10, 3216.9909667968750},
                      AreaCase{"Triangle64", 7, 64, 64, 2048},
                      AreaCase{"Triangle64x32", 7, 64, 32, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// Members are built in declaration order, which matters here: data takes kit, and scene takes
// data's address.
class LevelUpTest : public ::testing::Test {
 protected:
  HeadlessKit kit;
  GameHub data{kit};
  Loop scene{&data, nullptr, nullptr};
};

// Ten blocks buy one level per call: 25 goes to 15 at level 2, then 15 to 5 at level 3, and after
// that 5 is too few, so the counter stays. With difficulty unset, 2.6 = 1.0 + 2 × 0.8 matches the
// A_D0 rows.
TEST_F(LevelUpTest, OneLevelPerCheckEvenWithTwoLevelsWorth) {
  scene.set_int("level", 1);
  scene.set_int("block_for_level", 25);
  std::vector<int> counters;
  for (int i = 0; i < 4; ++i) {
    check_level_up<Mode::a>(scene);
    counters.push_back(scene.get_int("block_for_level"));
  }
  EXPECT_EQ(counters, (std::vector<int>{15, 5, 5, 5}));
  EXPECT_EQ(scene.get_int("level"), 3);
  EXPECT_EQ(scene.get_int("level_effect"), 100);
  EXPECT_DOUBLE_EQ(scene.get_real("player_fallCount"), 2.6);
}

TEST_F(LevelUpTest, NineBlocksAreNotALevel) {
  scene.set_int("level", 1);
  scene.set_int("block_for_level", 9);
  check_level_up<Mode::a>(scene);
  EXPECT_EQ(scene.get_int("level"), 1);
  EXPECT_EQ(scene.get_int("level_effect"), 0);
}

// The speed is taken at level 49, before the check, so the last assertion shows that reaching
// level 50 sets gameclear_flag without raising the speed.
TEST_F(LevelUpTest, ModeAClearsAtFiftyWithoutSpeedingUp) {
  scene.set_int("difficulty", 1);
  scene.set_int("level", 49);
  update_fall_speed<Mode::a>(scene);
  const double speed = scene.get_real("player_fallCount");
  scene.set_int("block_for_level", 10);
  check_level_up<Mode::a>(scene);
  EXPECT_EQ(scene.get_int("level"), 50);
  EXPECT_EQ(scene.get_int("gameclear_flag"), 1);
  EXPECT_DOUBLE_EQ(scene.get_real("player_fallCount"), speed);
}

TEST_F(LevelUpTest, ModeCGoesPastFifty) {
  scene.set_int("level", 49);
  scene.set_int("block_for_level", 10);
  check_level_up<Mode::c>(scene);
  EXPECT_EQ(scene.get_int("level"), 50);
  EXPECT_EQ(scene.get_int("gameclear_flag"), 0);
  // 3.0 + 49 × 1.5 = 76.5, the step of the C_L60 row carried to level 50.
  EXPECT_DOUBLE_EQ(scene.get_real("player_fallCount"), 76.5);
}

// Mode B spends the ten blocks and raises the level, and its speed follows 2.0 + 1.2 = 3.2, but
// level_effect stays 0.
TEST_F(LevelUpTest, ModeBCountsTheLevelWithoutTheEffect) {
  scene.set_int("level", 1);
  scene.set_int("block_for_level", 10);
  check_level_up<Mode::b>(scene);
  EXPECT_EQ(scene.get_int("level"), 2);
  EXPECT_EQ(scene.get_int("block_for_level"), 0);
  EXPECT_EQ(scene.get_int("level_effect"), 0);
  EXPECT_DOUBLE_EQ(scene.get_real("player_fallCount"), 3.2);
}

}  // namespace
}  // namespace vertil
