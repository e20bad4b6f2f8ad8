// The falling piece under pad input, through a whole mode scene.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage/mode_fixture.h"

namespace vertil::testing {
namespace {

// Indices into the shape table for set_next; these tests rely on the first turning freely in the
// air and the second being refused a turn once dropped onto the floor.
constexpr int square32 = 0;
constexpr int square64 = 2;

// Starts the game with a 32 x 32 square as the first piece.
void start_with(ModeFixture& game, int shape = square32) {
  // Queues the shape, with 0 as set_next's second argument, so the piece that enters when the
  // countdown ends is that shape.
  game.set_next(shape, 0);
  game.skip_countdown();
  // A failed ASSERT here returns only from this helper, so tests that go on to use the piece check
  // it again.
  ASSERT_NE(game.piece(), nullptr);
}

// One mode's expected sideways motion; remaining needs at least as many entries as steps, since
// the loop runs over steps and indexes both by the same counter.
struct SidewaysCase {
  const char* name;
  Callback scene;
  std::vector<int> steps;         // pixels moved right in successive frames
  std::vector<double> remaining;  // "action_moveCount" after each frame
};

class SidewaysTest : public ::testing::TestWithParam<SidewaysCase> {};

TEST_P(SidewaysTest, HoldingRightAcceleratesToTheTruncatedLimit) {
  const SidewaysCase& c = GetParam();
  ModeFixture game(c.scene);
  start_with(game);
  game.frames(12, pad::down);  // below the roof first
  // A frame with nothing held, so the down bit is not still held when the first right frame
  // starts.
  game.frame();
  Obj* piece = game.piece();
  ASSERT_NE(piece, nullptr);
  // A top greater than 64 shows the piece has left the roof before sideways control is measured.
  ASSERT_GT(piece->top(), 64);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const double x = piece->x();
    game.frame(pad::right);
    piece = game.piece();
    // The pixel step is the frame's control value rounded up to a whole pixel, so in mode A a
    // value of 3.5 moves 4 and a value of 4 also moves 4; the stored count is that value less 0.5.
    EXPECT_NEAR(piece->x() - x, c.steps[i], 1e-6) << "frame " << i;
    EXPECT_DOUBLE_EQ(piece->get_real("action_moveCount"), c.remaining[i]) << "frame " << i;
    EXPECT_EQ(piece->get_int("turnFlag"), 0);
  }
}

// Modes A and C share one table; mode B starts at a control value of 2, climbs by 0.5 to 4.5, then
// alternates 4 and 4.5, moving 2, 3, 3, 4, 4, 5, 4, 5 pixels.
INSTANTIATE_TEST_SUITE_P(
    Modes, SidewaysTest,
    ::testing::Values(
        // Control values 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 6, 6.5; the motion
        // step then takes 0.5 off.
        SidewaysCase{"A",
                     mode_a_scene,
                     {3, 4, 4, 5, 5, 6, 6, 7, 6, 7},
                     {2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 5.5, 6}},
        SidewaysCase{"C",
                     mode_c_scene,
                     {3, 4, 4, 5, 5, 6, 6, 7, 6, 7},
                     {2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 5.5, 6}},
        SidewaysCase{
            "B", mode_b_scene, {2, 3, 3, 4, 4, 5, 4, 5}, {1.5, 2, 2.5, 3, 3.5, 4, 3.5, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PieceControlTest, PushingAgainstTheMotionBrakesBeforeTurningRound) {
  ModeFixture game(mode_a_scene);
  start_with(game);
  game.frames(12, pad::down);
  game.frames(3, pad::right);  // 3, 3.5, 4 -> 3.5 left after the frame
  Obj* piece = game.piece();
  ASSERT_DOUBLE_EQ(piece->get_real("action_moveCount"), 3.5);
  game.frame(pad::left);  // 3.5 - 1 = 2.5, then the motion step's 0.5
  piece = game.piece();
  EXPECT_DOUBLE_EQ(piece->get_real("action_moveCount"), 2.0);
  EXPECT_EQ(piece->get_int("turnFlag"), 0) << "still facing right while braking";
  EXPECT_FALSE(piece->mirrored());
  game.frames(2, pad::left);  // 1.0 -> 0.5, then 0.5 - 1 < 0 -> 0
  piece = game.piece();
  EXPECT_DOUBLE_EQ(piece->get_real("action_moveCount"), 0.0);
  // With the count at zero, the next left frame turns the piece round, mirroring it and starting
  // again from 3, of which the motion step leaves 2.5, as in the first right frame.
  game.frame(pad::left);
  piece = game.piece();
  EXPECT_EQ(piece->get_int("turnFlag"), 1);
  EXPECT_TRUE(piece->mirrored());
  EXPECT_DOUBLE_EQ(piece->get_real("action_moveCount"), 2.5);
}

struct LockCase {
  const char* name;
  int bits;  // held until the piece has landed
};

class LockDownTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockDownTest, PieceLocksOnTheTenthFrameAtRest) {
  ModeFixture game(mode_a_scene);
  start_with(game);
  const int first_id = game.piece()->id();
  int landing_frames = 0;
  // Runs frames with the case's bits until action_fallFlag drops to 0, which marks the landing.
  while (game.piece()->get_int("action_fallFlag") != 0) {
    game.frame(GetParam().bits);
    ++landing_frames;
    ASSERT_LT(landing_frames, 500);
  }
  if (GetParam().bits == pad::up) {
    EXPECT_EQ(landing_frames, 1) << "a drop lands at once";
  }
  Obj* piece = game.piece();
  // 448 is the top of the floor, so the piece rests on it to within a pixel.
  EXPECT_NEAR(piece->bottom(), 448, 1.0);
  const double x = piece->x();
  const double y = piece->y();
  // A fall that ends exactly against the floor does not move in its last
  // frame, which then already counts as a frame at rest; a drop moves.
  const int at_rest = piece->get_int("dead_count");
  EXPECT_EQ(at_rest, GetParam().bits == pad::up ? 0 : 1);
  // Sounds are recorded only from here, so the single ef_kpon counted later belongs to the lock.
  game.record_sounds();
  // dead_count rises by one per frame at rest while the same piece stays in play; in the falling
  // case it starts at 1, so frames 2 to 9 run here, and in the dropped case frames 1 to 9.
  for (int rest = at_rest + 1; rest <= 9; ++rest) {
    game.frame();
    ASSERT_EQ(game.piece()->id(), first_id);
    EXPECT_EQ(game.piece()->get_int("dead_count"), rest);
  }
  EXPECT_TRUE(game.live("block").empty());
  game.frame();  // the tenth frame at rest
  EXPECT_TRUE(game.scene().object(first_id).ended());
  EXPECT_EQ(game.count_sound("ef_kpon"), 1);
  // The block that replaces the piece, and the next piece, show up only one frame after the lock.
  game.frame();
  const auto blocks = game.live("block");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_DOUBLE_EQ(blocks[0]->x(), x);
  EXPECT_DOUBLE_EQ(blocks[0]->y(), y);
  ASSERT_NE(game.piece(), nullptr) << "the next piece entered with the block";
  EXPECT_NEAR(game.piece()->y(), 33, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Falls, LockDownTest,
                         ::testing::Values(LockCase{"Falling", 0}, LockCase{"Dropped", pad::up}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
  const char* name;
  int shape;
  bool on_floor;
  int button;
  double rota;  // "nextblock_rota" and the piece's angle afterwards
};

class TurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnTest, TurnsFreelyOrIsRefusedSilently) {
  const TurnCase& c = GetParam();
  ModeFixture game(mode_a_scene);
  start_with(game, c.shape);
  // A drop lands in one frame, so the turn is tried with the piece already on the floor.
  if (c.on_floor) game.frame(pad::up);
  game.record_sounds();
  game.frame(c.button);
  EXPECT_DOUBLE_EQ(game.get_real("nextblock_rota"), c.rota);
  EXPECT_DOUBLE_EQ(game.piece()->angle(), c.rota);
  // A refused turn, shown by an angle of 0, plays no ef_kon and leaves rota_count at 0.
  EXPECT_EQ(game.count_sound("ef_kon"), c.rota == 0 ? 0 : 1);
  EXPECT_EQ(game.piece()->get_int("rota_count"), c.rota == 0 ? 0 : 1);
}

// button1 turns the angle from 0 to 345 and button2 turns it to 15; with both held, button2's turn
// is the one taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnTest,
    ::testing::Values(TurnCase{"Button1InTheAir", square32, false, pad::button1, 345},
                      TurnCase{"Button2InTheAir", square32, false, pad::button2, 15},
                      TurnCase{"BothButtonsButton2Wins", square32, false,
                               pad::button1 | pad::button2, 15},
                      TurnCase{"RefusedByTheFloor", square64, true, pad::button1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PieceControlTest, HeldTurnClicksOnEveryThirdTurnAndTheNextPieceKeepsTheAngle) {
  ModeFixture game(mode_a_scene);
  start_with(game);
  game.record_sounds();
  game.frames(7, pad::button2);
  EXPECT_DOUBLE_EQ(game.piece()->angle(), 105);
  EXPECT_EQ(game.count_sound("ef_kon"), 3) << "turns 1, 4 and 7";
  game.frame();
  game.frame(pad::button2);
  EXPECT_EQ(game.count_sound("ef_kon"), 4) << "a new press clicks at once";
  game.frame(pad::up);
  // After the drop frame, ten frames at rest lock the piece and one more lets the next piece in.
  game.frames(10);
  game.frame();
  ASSERT_NE(game.piece(), nullptr);
  EXPECT_DOUBLE_EQ(game.piece()->angle(), 120);
}

TEST(PieceControlTest, TrailImagesEveryEighthFrameOnTheBackLayer) {
  ModeFixture game(mode_a_scene);
  start_with(game);
  game.frames(9);
  const auto trail = game.live("afterimage");
  ASSERT_EQ(trail.size(), 2u);  // ages 0 and 8
  EXPECT_EQ(trail[0]->layer(), "back");
  EXPECT_EQ(game.scene().window("stage")->layers().order().front(), "back");
  EXPECT_EQ(trail[0]->get_int("alpha"), 64 - 4 * 9) << "nine steps since it entered";
  game.frames(8);
  EXPECT_EQ(game.live("afterimage").size(), 2u) << "each lives 17 steps";
}

TEST(ModeBPieceTest, SoftDropAcceleratesByOnePixelPerFrameHeld) {
  ModeFixture game(mode_b_scene);
  start_with(game);
  std::vector<double> steps;
  const std::vector<int> bits = {pad::down, pad::down, pad::down, pad::down, 0, pad::down};
  for (const int b : bits) {
    const double y = game.piece()->y();
    game.frame(b);
    steps.push_back(game.piece()->y() - y);
  }
  // Each held frame falls one pixel more than the last; a frame without down falls 2, and a new
  // press starts again at 3.
  const std::vector<double> expected = {3, 4, 5, 6, 2, 3};
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-6) << i;
}

TEST(ModeBPieceTest, HeldTurnButtonTurnsEveryThirdFrame) {
  ModeFixture game(mode_b_scene);
  start_with(game);
  std::vector<double> angles;
  for (int i = 0; i < 7; ++i) {
    game.frame(pad::button1);
    angles.push_back(game.piece()->angle());
  }
  // A held button1 turns 15 degrees on the first frame held and then on every third frame after
  // it.
  EXPECT_EQ(angles, (std::vector<double>{345, 345, 345, 330, 330, 330, 315}));
  EXPECT_FALSE(game.piece()->mirrored());
  game.frame();
  game.frame(pad::button1);
  EXPECT_DOUBLE_EQ(game.piece()->angle(), 300) << "a new press turns at once";
}

}  // namespace
}  // namespace vertil::testing
