/*
 * Checks the runner's input-script parser and its option parser. A script line is either a frame
 * and hex bits, which stay held until the next such line, or a frame with key NAME or button N,
 * which is a tap seen only on its own frame and leaves the held bits alone. Comment and blank
 * lines are skipped. A bad line makes parse return false with an error naming its line number.
 * parse_runner_options fills RunnerOptions from an argument list and refuses options that are
 * unknown, repeated, malformed or paired wrongly, always with a non-empty error.
 */
#include "runner/input_script.h"

#include <gtest/gtest.h>

#include "runner/headless_runner.h"

namespace vertil {
namespace {

TEST(InputScriptTest, BitsHoldFromTheirFrameUntilTheNextLine) {
  InputScript script;
  std::string error;
  // Leading spaces, a tab, trailing spaces and a carriage return are all tolerated, and 0x10 reads
  // as 16; the comment and the blank line add no change, which leaves four.
  ASSERT_TRUE(script.parse("# drop twice\n\n0 0\n10 8\n  12\t0x10  \r\n40 0\n", error)) << error;
  EXPECT_EQ(script.changes().size(), 4u);
  const std::vector<std::pair<long long, int>> cases = {
      {0, 0}, {9, 0}, {10, 8}, {11, 8}, {12, 0x10}, {39, 0x10}, {40, 0}, {100000, 0}};
  for (const auto& [frame, bits] : cases) EXPECT_EQ(script.bits_at(frame), bits) << frame;
}

TEST(InputScriptTest, EmptyScriptHoldsNothing) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("", error));
  EXPECT_EQ(script.bits_at(0), 0);
  EXPECT_EQ(script.bits_at(5), 0);
}

TEST(InputScriptTest, KeyAndPadButtonTapsHoldForTheirFrameOnly) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.parse("0 1\n5 key Keypad 2\n5 key z\n5 button 24\n6 8\n6\tkey Escape\n"
                   "7 key Key 300\n",
                   error))
      << error;
  // keys_at lists one code for each key line of that frame. A name may contain a space, as Keypad
  // 2 does, and "Key 300" gives the code 300 itself.
  EXPECT_EQ(script.keys_at(5), (std::vector<int>{90, 29}));
  EXPECT_EQ(script.pad_buttons_at(5), std::vector<int>{24});
  EXPECT_EQ(script.keys_at(6), std::vector<int>{41});
  EXPECT_EQ(script.keys_at(7), std::vector<int>{300});
  // Taps exist on their own frame only: nothing is seen at 4 or 8, and the pad tap at 5 is gone by
  // 6.
  EXPECT_TRUE(script.keys_at(4).empty());
  EXPECT_TRUE(script.keys_at(8).empty());
  EXPECT_TRUE(script.pad_buttons_at(6).empty());
  EXPECT_EQ(script.bits_at(5), 1) << "taps leave the held bits alone";
  EXPECT_EQ(script.bits_at(6), 8);
}

struct BadLine {
  const char* name;
  const char* text;
  const char* message_part;
};

class BadInputScriptTest : public ::testing::TestWithParam<BadLine> {};

// Every row must be refused, and the error must contain message_part, which begins with the number
// of the failing line.
TEST_P(BadInputScriptTest, IsRefusedWithTheLineNamed) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(script.parse(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
}

// Frames of bits lines must strictly rise, so a second frame 5 is refused, while several taps may
// share a frame. Pad buttons 0 and 25 are refused where 24 is accepted, and "3 key " with no name
// is reported as a bits error.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadInputScriptTest,
    ::testing::Values(BadLine{"one_field", "0 0\n5\n", "line 2:"},
                      BadLine{"three_fields", "0 1 2\n", "line 1:"},
                      BadLine{"negative_frame", "-1 0\n", "line 1: frame"},
                      BadLine{"frame_not_a_number", "x 0\n", "line 1: frame"},
                      BadLine{"bits_not_hex", "# c\n3 zz\n", "line 2: bits"},
                      BadLine{"bits_too_large", "0 ffffffff\n", "line 1: bits"},
                      BadLine{"frames_go_back", "5 1\n5 2\n", "line 2: frame 5"},
                      BadLine{"huge_frame", "99999999999999999999 1\n", "line 1: frame"},
                      BadLine{"unknown_key", "3 key Foo\n", "line 1: no key is named \"Foo\""},
                      BadLine{"key_without_a_name", "3 key \n", "line 1: bits"},
                      BadLine{"pad_button_out_of_range", "3 button 25\n", "line 1: pad button"},
                      BadLine{"pad_button_zero", "3 button 0\n", "line 1: pad button"},
                      BadLine{"tap_frame_not_a_number", "x key Z\n", "line 1: frame"},
                      BadLine{"taps_go_back", "5 key Z\n4 key X\n", "line 2: frame 4 comes"}),
    [](const auto& info) { return std::string(info.param.name); });

// --dump-at takes a comma-separated list of frames and keeps them in order as long long values.
TEST(RunnerOptionsTest, ReadsEveryOption) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(parse_runner_options(
      {"--workdir", "/tmp/w", "--seed", "7", "--frames", "300", "--input", "in.txt", "--dump-every",
       "50", "--dump-at", "3,10,299", "--out", "o.jsonl"},
      o, error))
      << error;
  EXPECT_EQ(o.workdir, "/tmp/w");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.frames, 300);
  EXPECT_EQ(o.input_file, "in.txt");
  EXPECT_EQ(o.dump_every, 50);
  EXPECT_EQ(o.dump_at, (std::vector<long long>{3, 10, 299}));
  EXPECT_EQ(o.out_file, "o.jsonl");
}

// The planner alone in one mode, for a given number of games.
TEST(RunnerOptionsTest, ReadsThePlannersChoices) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(parse_runner_options(
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "5", "--planner-mode", "B",
       "--games", "2", "--planner-difficulty", "0", "--planner-drop-from", "12"},
      o, error))
      << error;
  EXPECT_TRUE(o.planner);
  EXPECT_EQ(o.planner_seed, 5u);
  // The mode letter B is stored as 1.
  EXPECT_EQ(o.planner_mode, 1);
  EXPECT_EQ(o.games, 2);
  EXPECT_EQ(o.planner_difficulty, 0);
  EXPECT_EQ(o.planner_drop_from, 12);
  RunnerOptions in_turn;
  ASSERT_TRUE(parse_runner_options(
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "5"}, in_turn, error));
  // Without the planner's own options the mode is -1, games 0, difficulty 1 and drop-from 1.
  EXPECT_EQ(in_turn.planner_mode, -1);
  EXPECT_EQ(in_turn.games, 0);
  EXPECT_EQ(in_turn.planner_difficulty, 1);
  EXPECT_EQ(in_turn.planner_drop_from, 1);
}

TEST(RunnerOptionsTest, RefusesWhatItCannotRun) {
  // Refused in turn: no --workdir, a value missing at the end, a non-numeric seed, negative
  // frames, a zero dump interval, an empty --dump-at entry, a repeated option, an unknown option,
  // mode D or AB, --games 0, planner options without --planner, difficulty 4 or -1, drop-from 0,
  // and --games beside --autoplay.
  const std::vector<std::vector<std::string>> bad = {
      {"--seed", "1", "--frames", "10"},
      {"--workdir", "w", "--seed", "1", "--frames"},
      {"--workdir", "w", "--seed", "x", "--frames", "10"},
      {"--workdir", "w", "--seed", "1", "--frames", "-3"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--dump-every", "0"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--dump-at", "1,,2"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--frames", "11"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--colour", "red"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--planner-mode", "D"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--planner-mode", "AB"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--games", "0"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner-mode", "A"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--planner-difficulty",
       "4"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--planner-difficulty",
       "-1"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner-difficulty", "0"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner", "1", "--planner-drop-from",
       "0"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--planner-drop-from", "5"},
      {"--workdir", "w", "--seed", "1", "--frames", "10", "--autoplay", "1", "--games", "1"},
  };
  for (const auto& args : bad) {
    RunnerOptions o;
    std::string error;
    EXPECT_FALSE(parse_runner_options(args, o, error)) << ::testing::PrintToString(args);
    // Every refusal must also leave a message in error.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace vertil
