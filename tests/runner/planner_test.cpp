// The planning player: its model of the piece's sideways motion, a plan
// that reaches a block of the piece's colour, the order it plays the modes
// in, and whole runs that the game follows exactly and that replay from the
// pad bits kept.
#include "runner/planner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/rules/landed_block.h"
#include "game/screens/menu_scene.h"
#include "runner/play_ahead.h"
#include "runner/steering.h"
#include "tests/runner/runner_process.h"
#include "tests/screens/play_script.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// Pad bits held frame after frame, from a piece falling in the open.
struct SideCase {
  const char* name;
  std::vector<int> bits;
};

void PrintTo(const SideCase& c, std::ostream* os) {
  *os << c.name;
}

class SideModelTest : public ScreenTest, public ::testing::WithParamInterface<SideCase> {};

// The planner predicts where its presses take the piece: the model must
// agree with the game to the pixel, accelerating, at the limit, coasting
// and braking.
TEST_P(SideModelTest, AgreesWithThePieceInTheGame) {
  const SideCase& c = GetParam();
  // Into mode A; once the piece is in the well, down until it is clear of
  // the chute.
  Input input = start_mode_a();
  input[140] = pad::down;
  input[152] = 0;
  constexpr long long copied_at = 160;
  root(menu_scene);
  PlayAhead ahead;
  ASSERT_TRUE(ahead.ready());
  int checked = 0;
  run(copied_at + 1, input, [&](long long frame, Loop& menu) {
    if (frame != copied_at) return;
    ASSERT_NE(menu.child(), nullptr);
    std::unique_ptr<Loop> copy = ahead.copy(*menu.child(), data_);
    const SideMotion motion = side_motion_of(*copy);
    Obj* piece = falling_piece(*copy);
    ASSERT_NE(piece, nullptr);
    ASSERT_GT(piece->top(), 64) << "out of the chute";
    SideState expected{piece->x(), piece->get_real("action_moveCount"), piece->get_int("turnFlag")};
    for (const int bits : c.bits) {
      expected = step_sideways(expected, copy->pad().current(), motion);
      PlayAhead::advance(*copy, bits);
      piece = falling_piece(*copy);
      ASSERT_NE(piece, nullptr);
      // Falling moves the piece a few billionths sideways (the cosine of 90
      // degrees is not quite 0); the model counts whole pixels.
      ASSERT_NEAR(piece->x(), expected.x, 1e-5) << "after " << checked << " frames";
      ASSERT_EQ(piece->get_real("action_moveCount"), expected.speed);
      ++checked;
    }
    EXPECT_EQ(coast_to(expected, motion), [&] {
      SideState s = expected;
      for (int i = 0; i < 40; ++i) s = step_sideways(s, 0, motion);
      return s.x;
    }());
  });
  EXPECT_EQ(checked, static_cast<int>(c.bits.size()));
}

constexpr int R = pad::right;
constexpr int L = pad::left;

INSTANTIATE_TEST_SUITE_P(
    Table, SideModelTest,
    ::testing::Values(SideCase{"HeldToTheLimit", {R, R, R, R, R, R, R, R, R, R, R, R}},
                      SideCase{"TappedThenCoasting", {L, 0, 0, 0, 0, 0, 0, 0, 0}},
                      SideCase{"BrakedToAStopThenBack", {R, R, R, L, L, L, L, L, L, L, L}},
                      SideCase{"BothHeldGoLeft", {L | R, L | R, L | R, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class PlannerTest : public ScreenTest {
 protected:
  // What a run of 900 frames from the title menu showed, with a block of
  // the first piece's colour put on the floor at the left.
  struct AgainstBlock {
    bool placed = false;
    int colour = -1;
    int exploded = 0;
    // Blocks of that colour burning when the second piece came.
    int lit_when_second_piece_came = -1;
    int difficulty = -1;
    bool dropped = false;  // the drop button was pressed in play
    long long broken = 0;
    long long pieces = 0;
  };

  AgainstBlock play_against_block(const PlannerChoices& choices) {
    root(menu_scene);
    Planner planner(1, choices);
    AgainstBlock seen;
    long long frame = 0;
    kit_.set_flip_hook([&](HeadlessKit& k) {
      Loop& menu = *root_;
      Loop* game = menu.child();
      if (game != nullptr) {
        seen.exploded = game->get_int("block");
        seen.difficulty = game->get_int("difficulty");
      }
      if (game != nullptr && planner.pieces_planned() == 2 && seen.lit_when_second_piece_came < 0) {
        seen.lit_when_second_piece_came = 0;
        for (int id = 0; id < game->id(); ++id) {
          Obj& o = game->object(id);
          if (!o.ended() && o.label() == "block" && o.cell() == seen.colour &&
              o.get_int("dead_count") != 0) {
            ++seen.lit_when_second_piece_came;
          }
        }
      }
      if (game != nullptr && !seen.placed && game->get_int("ready") == 2) {
        seen.colour = game->get_int("nextblock_color");
        Obj block(game, "block", "default", block_callback<Mode::a>, 60, 448 - 32 - 0.5, 32, 32, 0);
        block.set_image("square32x32", seen.colour);
        block.set_int("action_fallFlag", 1);
        game->window("stage")->add(block);
        seen.placed = true;
      }
      const int bits = planner.next(menu);
      if (game != nullptr && (bits & pad::up) != 0) seen.dropped = true;
      k.set_pad_bits(bits);
      if (++frame >= 900) k.request_close();
    });
    root_->run();
    kit_.set_flip_hook({});
    seen.broken = planner.plans_broken();
    seen.pieces = planner.pieces_planned();
    return seen;
  }
};

// A block of the first piece's colour on the floor at the left: the
// planner puts the piece against it, the two ignite and explode; whether it
// drops the piece or lets it fall, at the difficulty it was told.
struct AgainstBlockCase {
  const char* name;
  PlannerChoices choices;
  bool drops;
};

void PrintTo(const AgainstBlockCase& c, std::ostream* os) {
  *os << c.name;
}

class PlannerPlacesTest : public PlannerTest,
                          public ::testing::WithParamInterface<AgainstBlockCase> {};

TEST_P(PlannerPlacesTest, PutsThePieceAgainstABlockOfItsColour) {
  const AgainstBlockCase& c = GetParam();
  const AgainstBlock seen = play_against_block(c.choices);
  ASSERT_TRUE(seen.placed);
  EXPECT_EQ(seen.difficulty, c.choices.difficulty);
  EXPECT_EQ(seen.pieces > 1, true);
  EXPECT_EQ(seen.broken, 0);
  EXPECT_EQ(seen.dropped, c.drops);
  // The first piece came to rest against the block: both are burning when
  // the second piece comes, and both explode.
  EXPECT_EQ(seen.lit_when_second_piece_came, 2) << "colour " << seen.colour;
  EXPECT_GE(seen.exploded, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlannerPlacesTest,
    ::testing::Values(AgainstBlockCase{"DroppedAtDifficultyOne", {-1, 1, 1}, true},
                      AgainstBlockCase{"FallingOnItsOwnAtDifficultyZero", {-1, 0, 2}, false},
                      AgainstBlockCase{
                          "DroppedFromTheFirstLevelAtDifficultyZero", {-1, 0, 1}, true}),
    [](const ::testing::TestParamInfo<AgainstBlockCase>& info) { return info.param.name; });

// The planner through the runner: the game follows every plan as played
// ahead, blocks explode, and the pad bits kept replay the run exactly.
TEST(PlannerRunTest, FollowsEveryPlanAndItsScriptReplaysTheRun) {
  GameDirectory game;
  const std::filesystem::path dir = game.path();
  const std::string common =
      "--workdir '" + dir.string() + "' --seed 4 --frames 2500 --dump-every 500 ";
  ASSERT_EQ(run_runner(common + "--planner 4 --save-input '" + (dir / "played.txt").string() +
                       "' --out '" + (dir / "planned.jsonl").string() + "' 2>'" +
                       (dir / "planned.err").string() + "'"),
            0)
      << read_text(dir / "planned.err");
  const std::string summary = read_text(dir / "planned.err");
  int a = 0, b = 0, c = 0;
  long long frames = 0, pieces = 0, broken = -1;
  const auto at = summary.find("entered ");
  ASSERT_NE(at, std::string::npos) << summary;
  ASSERT_EQ(std::sscanf(summary.c_str() + at,
                        "entered %d mode A, %d mode B and %d mode C games in %lld frames; %lld "
                        "pieces planned, %lld plans broken",
                        &a, &b, &c, &frames, &pieces, &broken),
            6)
      << summary;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(frames, 2500);
  EXPECT_GT(pieces, 20);
  EXPECT_EQ(broken, 0);
  const std::string planned = read_text(dir / "planned.jsonl");
  // Level 2 or more: ten blocks exploded within the run.
  EXPECT_NE(planned.find("\"level\":{\"kind\":1,\"int\":2"), std::string::npos);

  std::filesystem::remove(game.save_file());
  ASSERT_EQ(run_runner(common + "--input '" + (dir / "played.txt").string() + "' --out '" +
                       (dir / "replay.jsonl").string() + "' 2>/dev/null"),
            0);
  EXPECT_TRUE(planned == read_text(dir / "replay.jsonl")) << "the replay differs";
}

// One mode, one game: the planner opens mode B by the hidden chord, fills
// the well past half, leaves the end screen and the run ends on the title
// menu with mode C unlocked.
TEST(PlannerRunTest, PlaysOneModeForTheGamesAskedAndEndsTheRun) {
  GameDirectory game;
  const std::filesystem::path dir = game.path();
  constexpr long long frame_limit = 100000;
  ASSERT_EQ(run_runner("--workdir '" + dir.string() + "' --seed 2 --frames " +
                       std::to_string(frame_limit) +
                       " --planner 3 --planner-mode B --games 1 --out /dev/null 2>'" +
                       (dir / "planned.err").string() + "'"),
            0)
      << read_text(dir / "planned.err");
  const std::string summary = read_text(dir / "planned.err");
  int a = 0, b = 0, c = 0;
  long long frames = 0;
  const auto at = summary.find("entered ");
  ASSERT_NE(at, std::string::npos) << summary;
  ASSERT_EQ(std::sscanf(summary.c_str() + at,
                        "entered %d mode A, %d mode B and %d mode C games in %lld frames", &a, &b,
                        &c, &frames),
            4)
      << summary;
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);
  EXPECT_LT(frames, frame_limit);
  double par = 0;
  const auto game_line = summary.find("game 1: mode B, par ");
  ASSERT_NE(game_line, std::string::npos) << summary;
  ASSERT_EQ(std::sscanf(summary.c_str() + game_line, "game 1: mode B, par %lf", &par), 1);
  EXPECT_GE(par, 50.0);
  // Stored before the run ended: mode C is open.
  const std::string save = read_text(game.save_file());
  ASSERT_EQ(save.size(), 112u);
  EXPECT_EQ(static_cast<unsigned char>(save[4]), 3);
}

// The modes in turn: a mode whose goal is met is passed over.
struct TurnCase {
  const char* name;
  int mode;
  bool met[3];
  int next;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class ModeTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ModeTurnTest, PassesOverTheModesWhoseGoalIsMet) {
  const TurnCase& c = GetParam();
  EXPECT_EQ(next_mode_in_turn(c.mode, c.met), c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeTurnTest,
                         ::testing::Values(TurnCase{"NoneMetAThenB", 0, {false, false, false}, 1},
                                           TurnCase{"NoneMetCThenA", 2, {false, false, false}, 0},
                                           TurnCase{"BMetAThenC", 0, {false, true, false}, 2},
                                           TurnCase{"BAndCMetAAgain", 0, {false, true, true}, 0},
                                           TurnCase{"BAndCMetFromCToA", 2, {false, true, true}, 0},
                                           TurnCase{"AMetBThenC", 1, {true, false, false}, 2},
                                           TurnCase{"AllMetPlainTurn", 1, {true, true, true}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
