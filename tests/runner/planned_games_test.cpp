// Whole games the planning player played, kept as pad scripts and replayed
// through the real game from the title menu: each reaches what it was
// played for (a level in mode A, a par in mode B), its end screen shows
// over that game, and the result recorded in save.dat carries the unlock
// it earned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "game/screens/save_record.h"
#include "tests/runner/runner_process.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

struct PlannedGame {
  const char* name;
  const char* script;  // under tools/demos/, the demos' scripts
  unsigned seed;       // the game's random seed the script was played with
  long long frames;    // enough to leave the end screen and store the result
  long long end_at;    // a frame the end screen shows
  int mode;            // 0 A, 1 B
  // Mode A: the level reached and whether the game was cleared; mode B:
  // the par reached, in percent.
  int level;
  bool cleared;
  double par;
  int unlocked;  // the unlocked-mode count stored after the game
};

void PrintTo(const PlannedGame& g, std::ostream* os) {
  *os << g.name;
}

// The int a dump gives the variable, in the first scene that has it; -1
// when none does.
int dumped_int(const std::string& dump, const std::string& name) {
  const std::string key = "\"" + name + "\":{\"kind\":";
  const std::size_t at = dump.find(key);
  if (at == std::string::npos) return -1;
  const std::size_t value = dump.find("\"int\":", at);
  return value == std::string::npos ? -1 : std::atoi(dump.c_str() + value + 6);
}

// The real a dump gives the variable, as dumped_int.
double dumped_real(const std::string& dump, const std::string& name) {
  const std::string key = "\"" + name + "\":{\"kind\":";
  const std::size_t at = dump.find(key);
  if (at == std::string::npos) return -1;
  const std::size_t value = dump.find("\"real\":", at);
  return value == std::string::npos ? -1 : std::atof(dump.c_str() + value + 7);
}

// Scenes listed in a dump: the menu, the game, and the end screen over it.
// A scene is an entry of the scene list, which opens with its variables
// (the windows' variables follow their names instead).
int scene_count(const std::string& dump) {
  int count = 0;
  for (const std::string opening : {"[{\"vars\":", "},{\"vars\":"}) {
    for (std::size_t at = dump.find(opening); at != std::string::npos;
         at = dump.find(opening, at + 1)) {
      ++count;
    }
  }
  return count;
}

class PlannedGameTest : public ::testing::TestWithParam<PlannedGame> {};

TEST_P(PlannedGameTest, ReachesItsGoalAndStoresTheUnlock) {
  const PlannedGame& g = GetParam();
  GameDirectory game;
  const std::filesystem::path dir = game.path();
  const std::string script = std::string(VERTIL_SOURCE_DIR) + "/tools/demos/" + g.script;
  ASSERT_TRUE(std::filesystem::is_regular_file(script)) << script;
  ASSERT_EQ(run_runner("--workdir '" + dir.string() + "' --seed " + std::to_string(g.seed) +
                       " --frames " + std::to_string(g.frames) + " --input '" + script +
                       "' --dump-at " + std::to_string(g.end_at) + " --out '" +
                       (dir / "end.jsonl").string() + "' 2>'" + (dir / "err.txt").string() + "'"),
            0)
      << read_text(dir / "err.txt");

  // The frame the end screen shows: over the game, which ended as played.
  std::string end = read_text(dir / "end.jsonl");
  end = end.substr(0, end.find('\n'));
  ASSERT_NE(end.find("\"frame\":" + std::to_string(g.end_at)), std::string::npos) << end;
  EXPECT_EQ(scene_count(end), 3) << "menu, game and end screen";
  const bool ended_by_clear = dumped_int(end, "gameclear_flag") == 1;
  EXPECT_EQ(ended_by_clear, g.cleared);
  EXPECT_EQ(dumped_int(end, "gameover_flag") == 1, !g.cleared);
  if (g.mode == 0) {
    EXPECT_GE(dumped_int(end, "level"), g.level);
  } else {
    EXPECT_GE(dumped_real(end, "par"), g.par);
  }

  // Left through the end screen: recorded, unlock included.
  const std::string bytes = read_text(game.save_file());
  ASSERT_EQ(bytes.size(), SaveRecord::size);
  SaveRecord save;
  std::copy(bytes.begin(), bytes.end(), save.bytes().begin());
  EXPECT_EQ(save.unlocked_mode_count(), g.unlocked);
  if (g.mode == 0) {
    EXPECT_GE(save.mode_a().level, g.level);
    EXPECT_EQ(save.mode_a().level, dumped_int(end, "level"));
    EXPECT_GT(save.mode_a().score, 0);
  } else {
    EXPECT_GE(save.mode_b().par, g.par);
    EXPECT_EQ(save.mode_b().par, dumped_real(end, "par"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlannedGameTest,
    ::testing::Values(
        // Mode A at difficulty 1, the planner's best game: game over at the
        // level the fall speed allowed; no clear, so mode B stays locked.
        PlannedGame{"ModeAToLevel20", "mode_a.txt", 24, 7620, 7550, 0, 20, false, 0, 0},
        // Mode B opened by the hidden chord, filled past half: mode C opens.
        PlannedGame{"ModeBPastHalfFull", "mode_b.txt", 17, 2290, 2200, 1, 0, false, 50, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
