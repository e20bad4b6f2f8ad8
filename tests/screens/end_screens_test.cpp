/*
 * Checks the end screens shown after a game. It covers whether they flag a new best against the
 * saved record, how many presses close them, how the water box rises, which music starts and how
 * the clear message is revealed. Each test puts a save record into data_ and opens a game scene
 * with root. It then lets run step frames while a callback samples the innermost scene or toggles
 * draw recording on kit_.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/screens/end_screens.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/stand_in_game.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

// The end screen's first frame is frame 1; the water is up after 100 of its
// steps, so presses count from frame 101.
constexpr long long screen_open = 1;
constexpr long long water_up = screen_open + 100;

// One ranking comparison: the game to open, its result variables, an optional change to the saved
// record, and the expected hiscore_flag.
struct BestCase {
  const char* name;
  Callback game;
  std::function<void(Loop&)> result;  // sets the game's result variables
  std::function<void(SaveRecord&)> saved;
  int hiscore_flag;
};

// Bests used by most cases; as the cases show, the compared values are score 1000 for mode A, par
// 40.0 for mode B and 50 blocks for mode C.
SaveRecord with_bests() {
  SaveRecord r;
  r.set_mode_a(ModeARecord{5, 10, 1000, 2, {}});
  r.set_mode_b(ModeBRecord{40.0, 30, {}});
  r.set_mode_c(ModeCRecord{4, 50, {}});
  return r;
}

class EndScreenBestTest : public ScreenTest, public ::testing::WithParamInterface<BestCase> {};

// Compared with the record in memory when the screen opens.
TEST_P(EndScreenBestTest, HighScoreFlagComparesTheModesRankingValue) {
  const BestCase& c = GetParam();
  SaveRecord saved = with_bests();
  // An empty saved function leaves the bests unchanged.
  if (c.saved) c.saved(saved);
  data_.save_record() = saved;
  Loop& game = root(c.game);
  // Results are set on the game scene before any frame runs, so the screen sees them when it
  // opens.
  c.result(game);
  int flag = -1;
  run(screen_open + 1, {}, [&](long long f, Loop& root) {
    // The flag is read on the screen's first frame.
    if (f == screen_open) flag = innermost(root).get_int("hiscore_flag");
  });
  EXPECT_EQ(flag, c.hiscore_flag);
}

const auto over_a = stand_in_game<game_over_screen<Mode::a>>;
const auto over_b = stand_in_game<game_over_screen<Mode::b>>;
const auto over_c = stand_in_game<game_over_screen<Mode::c>>;
const auto clear_a = stand_in_game<game_clear_screen>;

// An equal value counts as a new best, and only each mode's ranking value matters. More blocks
// never rescue a lower A score, and a higher score never rescues fewer C blocks.
INSTANTIATE_TEST_SUITE_P(
    Results, EndScreenBestTest,
    ::testing::Values(
        BestCase{"a_higher_score", over_a, [](Loop& g) { g.set_int("score", 1001); }, {}, 1},
        BestCase{"a_equal_score", over_a, [](Loop& g) { g.set_int("score", 1000); }, {}, 1},
        BestCase{"a_lower_score_more_blocks",
                 over_a,
                 [](Loop& g) {
                   g.set_int("score", 999);
                   g.set_int("block", 500);
                 },
                 {},
                 0},
        BestCase{"a_clear_higher_score", clear_a, [](Loop& g) { g.set_int("score", 5000); }, {}, 1},
        BestCase{"b_higher_par", over_b, [](Loop& g) { g.set_real("par", 40.01); }, {}, 1},
        BestCase{"b_lower_par", over_b, [](Loop& g) { g.set_real("par", 39.99); }, {}, 0},
        BestCase{"b_damaged_saved_par_counts_as_100", over_b,
                 [](Loop& g) { g.set_real("par", 99.0); },
                 [](SaveRecord& r) {
                   // A saved par of 1e300 is treated as 100, so a result of 99 is no new best.
                   r.set_mode_b(ModeBRecord{1e300, 1, {}});
                 },
                 0},
        BestCase{"c_equal_blocks", over_c, [](Loop& g) { g.set_int("block", 50); }, {}, 1},
        BestCase{"c_fewer_blocks_higher_score",
                 over_c,
                 [](Loop& g) {
                   g.set_int("block", 49);
                   g.set_int("score", 1000000);
                 },
                 {},
                 0},
        BestCase{"first_game_of_a_mode_without_a_record", over_c, [](Loop&) {},
                 [](SaveRecord& r) { r.clear(); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The presses a screen needs before it closes, and where its high-score picture is drawn.
struct PressCase {
  const char* name;
  Callback game;
  bool best;
  int presses_to_leave;  // after the water is up
  int hiscore_cell;      // -1: no high-score picture
  int hiscore_y;
};

class EndScreenPressTest : public ScreenTest, public ::testing::WithParamInterface<PressCase> {};

// Presses during the rising water count for nothing; afterwards a game over
// needs one press, or two with a new best (the first shows the high-score
// picture), and the clear screen six for its message and one more.
TEST_P(EndScreenPressTest, PressesNeededToLeave) {
  const PressCase& c = GetParam();
  data_.save_record() = with_bests();
  Loop& game = root(c.game);
  // best picks results above every best in with_bests; otherwise all three fall below.
  game.set_int("score", c.best ? 2000 : 10);
  game.set_real("par", c.best ? 50.0 : 1.0);
  game.set_int("block", c.best ? 60 : 1);
  Input input;
  // Presses at frames 2, 12, …, 92 all fall while the water rises and must change nothing.
  for (long long f = screen_open + 1; f < water_up - 1; f += 10) press(input, f, pad::button1);
  long long frame = water_up;
  for (int i = 0; i < c.presses_to_leave; ++i) {
    // Presses from frame 101 come three frames apart and alternate button1 and button2, so either
    // button counts.
    press(input, frame, i % 2 == 0 ? pad::button1 : pad::button2);
    frame += 3;
  }
  // The frame of the last press, when the screen must still be open with full water.
  const long long last_press = frame - 3;
  int water_at_last_press = -1;
  bool open_before_last_press = false;
  std::vector<HeadlessKit::DrawCall> hiscore;
  // -2 is passed when no picture is expected, and the check below then needs the collected list to
  // be empty.
  const int hiscore_handle = c.hiscore_cell < 0 ? -2 : image_handle("hiscore", c.hiscore_cell);
  run(frame + 5, input, [&](long long f, Loop& root) {
    if (f == last_press) {
      water_at_last_press = innermost(root).get_int("water_count");
      open_before_last_press = depth(root) == 2;
    }
    // Collects this frame's high-score draws and clears the records, so each frame's draws are
    // seen once.
    for (const auto& d : draws_of(DrawOp::image, hiscore_handle)) hiscore.push_back(d);
    kit_.clear_records();
  });
  EXPECT_TRUE(open_before_last_press) << "every press before the last is needed";
  EXPECT_EQ(water_at_last_press, 100);
  EXPECT_EQ(game.get_int("child_returned"), 1);
  EXPECT_EQ(depth(game), 1);
  if (c.hiscore_cell < 0) {
    EXPECT_TRUE(hiscore.empty());
  } else {
    ASSERT_FALSE(hiscore.empty());
    // The picture is drawn at x 128; its y is 256 on game over and 384 on the clear screen.
    EXPECT_EQ(hiscore[0].args[0], 128);
    EXPECT_EQ(hiscore[0].args[1], c.hiscore_y);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenPressTest,
                         ::testing::Values(PressCase{"a_over_no_best", over_a, false, 1, -1, 0},
                                           PressCase{"a_over_best", over_a, true, 2, 0, 256},
                                           PressCase{"b_over_best", over_b, true, 2, 1, 256},
                                           PressCase{"c_over_best", over_c, true, 2, 2, 256},
                                           PressCase{"c_over_no_best", over_c, false, 1, -1, 0},
                                           PressCase{"a_clear_no_best", clear_a, false, 7, -1, 0},
                                           PressCase{"a_clear_best", clear_a, true, 7, 0, 384}),
                         [](const auto& info) { return std::string(info.param.name); });

// One sampled frame of the rising water and the colour its box must have.
struct WaterCase {
  const char* name;
  Callback game;
  int frame;  // water_count shown in that frame is frame - 1
  int colour_red, colour_green, colour_blue;
  bool caption;  // the "gameover" picture
};

class EndScreenWaterTest : public ScreenTest, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(EndScreenWaterTest, WaterRisesOverTheWellInAHundredSteps) {
  const WaterCase& c = GetParam();
  root(c.game);
  // Recording stays off until the callback at c.frame - 1, so only draws after that point are
  // kept.
  kit_.set_recording(false);
  run(c.frame + 1, {}, [&](long long f, Loop&) {
    if (f == c.frame - 1) {
      kit_.clear_records();
      kit_.set_recording(true);
    }
  });
  // The water level is the number of steps since the screen opened: frame 51 gives 50.
  const int water = c.frame - screen_open;
  const int colour = kit_.kit_get_color(c.colour_red, c.colour_green, c.colour_blue);
  std::vector<HeadlessKit::DrawCall> boxes;
  for (const auto& d : draws_of(DrawOp::box)) {
    // The water box is the one drawn in the case colour with blend mode 1.
    if (d.args[4] == colour && d.blend_mode == 1) boxes.push_back(d);
  }
  ASSERT_EQ(boxes.size(), 1u);
  // The surface falls from y 448 at level 0 to 64 at level 100. Level 50 gives 64 + 192 = 256, and
  // level 33 gives 64 + 257 = 321.
  const int surface = 64 + static_cast<int>((100 - water) * 384 * 0.01);
  EXPECT_EQ((std::vector<int>{boxes[0].args[0], boxes[0].args[1], boxes[0].args[2],
                              boxes[0].args[3], boxes[0].args[5]}),
            (std::vector<int>{32, surface, 416, 448, 1}));
  // The blend level reaches 128 at full water: level 50 gives 64, and level 33 gives 42.
  EXPECT_EQ(boxes[0].blend_level, water * 128 / 100);
  EXPECT_EQ(draws_of(DrawOp::image, image_handle("gameover", 0)).size(), c.caption ? 1u : 0u);
  // The screen puts blend mode back to 0 after drawing.
  EXPECT_EQ(kit_.blend_mode(), 0);
}

// Game-over water is (0, 64, 0) and the clear screen's is white. The gameover caption shows on A
// and C game over but not on B.
INSTANTIATE_TEST_SUITE_P(Screens, EndScreenWaterTest,
                         ::testing::Values(WaterCase{"a_over_start", over_a, 1, 0, 64, 0, true},
                                           WaterCase{"a_over_half", over_a, 51, 0, 64, 0, true},
                                           WaterCase{"b_over_third", over_b, 34, 0, 64, 0, false},
                                           WaterCase{"c_over_full", over_c, 101, 0, 64, 0, true},
                                           WaterCase{"a_clear_a_quarter", clear_a, 26, 255, 255,
                                                     255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MusicCase {
  const char* name;
  Callback game;
  bool plays;
};

class EndScreenMusicTest : public ScreenTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(EndScreenMusicTest, GameOverMusicForModesAAndCOnly) {
  root(GetParam().game);
  // Two frames are enough for the screen to have started its music.
  run(2);
  std::vector<std::string> played;
  for (const auto& call : kit_.sound_calls()) {
    if (call.op == HeadlessKit::SoundOp::play_music) played.push_back(call.path);
  }
  if (GetParam().plays) {
    ASSERT_EQ(played.size(), 1u);
    // The game-over track must be played exactly once and set to loop.
    EXPECT_EQ(played[0], data_.musics().path("zt-sci-fi2"));
    EXPECT_TRUE(kit_.music_loops());
  } else {
    EXPECT_TRUE(played.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenMusicTest,
                         ::testing::Values(MusicCase{"a_over", over_a, true},
                                           MusicCase{"b_over", over_b, false},
                                           MusicCase{"c_over", over_c, true},
                                           MusicCase{"a_clear", clear_a, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses the water fixture: three presses after the water is up show the first three of the six
// message lines.
TEST_F(EndScreenWaterTest, ClearMessageRevealsALinePerPress) {
  root(clear_a);
  Input input;
  // Presses land at 101, 103 and 105, and recording starts at the callback of frame 107.
  for (int i = 0; i < 3; ++i) press(input, water_up + 2 * i, pad::button1);
  kit_.set_recording(false);
  run(water_up + 8, input, [&](long long f, Loop&) {
    if (f == water_up + 6) {
      kit_.clear_records();
      kit_.set_recording(true);
    }
  });
  for (int line = 0; line < 6; ++line) {
    const auto drawn = draws_of(DrawOp::image, image_handle("gameclear", line));
    ASSERT_EQ(drawn.size(), line < 3 ? 1u : 0u) << line;
    if (line < 3) {
      EXPECT_EQ(drawn[0].args[0], 32);
      // Lines sit 48 apart from y 96, giving 96, 144 and 192.
      EXPECT_EQ(drawn[0].args[1], 96 + 48 * line);
    }
  }
}

}  // namespace
}  // namespace vertil::testing
