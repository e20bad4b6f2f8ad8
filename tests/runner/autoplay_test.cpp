// The runner's autoplay: the options that select it, and a run that must
// play every mode and leave behind a script that replays it exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runner/headless_runner.h"
#include "tests/runner/runner_process.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

TEST(AutoplayOptionsTest, ReadsSeedAndInputFile) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(parse_runner_options({"--workdir", "w", "--seed", "1", "--frames", "10", "--autoplay",
                                    "42", "--save-input", "played.txt"},
                                   o, error))
      << error;
  EXPECT_TRUE(o.autoplay);
  // The autoplay seed is read as an unsigned number, and --save-input names the file the played
  // input is written to.
  EXPECT_EQ(o.autoplay_seed, 42u);
  EXPECT_EQ(o.save_input_file, "played.txt");
}

TEST(AutoplayOptionsTest, RefusesAScriptBesideIt) {
  RunnerOptions o;
  std::string error;
  // --autoplay together with --input is refused with an error that names --autoplay; below, an
  // autoplay seed that is not a number is refused too.
  EXPECT_FALSE(parse_runner_options(
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--autoplay", "1", "--input", "in.txt"},
      o, error));
  EXPECT_NE(error.find("--autoplay"), std::string::npos) << error;
  RunnerOptions p;
  EXPECT_FALSE(parse_runner_options(
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--autoplay", "x"}, p, error));
}

TEST(AutoplayRunTest, PlaysEveryModeAndItsScriptReplaysTheRun) {
  GameDirectory game;
  const std::filesystem::path dir = game.path();
  const std::string common =
      "--workdir '" + dir.string() + "' --seed 3 --frames 12000 " + "--dump-every 1500 ";
  // Autoplays with seed 5 for 12000 frames. The input it played goes to played.txt and a dump
  // every 1500 frames goes to auto.jsonl; stderr goes to auto.err, whose summary is parsed below.
  ASSERT_EQ(run_runner(common + "--autoplay 5 --save-input '" + (dir / "played.txt").string() +
                       "' --out '" + (dir / "auto.jsonl").string() + "' 2>'" +
                       (dir / "auto.err").string() + "'"),
            0)
      << read_text(dir / "auto.err");
  const std::string summary = read_text(dir / "auto.err");
  const auto at = summary.find("entered ");
  ASSERT_NE(at, std::string::npos) << summary;
  int a = 0, b = 0, c = 0, options = 0;
  long long frames = 0;
  // sscanf returns 5 only when every count in the summary sentence parses, reading from the text
  // found at "entered ".
  ASSERT_EQ(std::sscanf(summary.c_str() + at,
                        "entered %d mode A, %d mode B and %d mode C games and opened the options "
                        "%d times in %lld frames",
                        &a, &b, &c, &options, &frames),
            5)
      << summary;
  EXPECT_GT(a, 0) << summary;
  EXPECT_GT(b, 0) << summary;
  EXPECT_GT(c, 0) << summary;
  EXPECT_EQ(frames, 12000);

  // The played games stored records; start the replay from the same state.
  std::filesystem::remove(game.save_file());
  // The replay keeps the same seed, frame count and dump interval and feeds played.txt as the
  // input script, so its dump can match only if the script holds every input autoplay used.
  ASSERT_EQ(run_runner(common + "--input '" + (dir / "played.txt").string() + "' --out '" +
                       (dir / "replay.jsonl").string() + "' 2>/dev/null"),
            0);
  const std::string played = read_text(dir / "auto.jsonl");
  // The autoplay dump must hold nine newline-ended records.
  EXPECT_EQ(std::count(played.begin(), played.end(), '\n'), 9);
  // EXPECT_TRUE on == keeps a failure message short instead of printing both dumps.
  EXPECT_TRUE(played == read_text(dir / "replay.jsonl")) << "the replay differs";
}

}  // namespace
}  // namespace vertil::testing
