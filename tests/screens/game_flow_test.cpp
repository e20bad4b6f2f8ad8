// Whole games through the scripted-play runner, from the menu and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/save_record.h"
#include "tests/screens/dump_reader.h"
#include "tests/screens/play_script.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// Reads four bytes from at to at+3 as a little-endian signed value: the loop starts at the highest
// byte and shifts each earlier one up, so bytes 01 00 00 00 give 1 and FF FF FF FF give -1. The
// caller keeps at+3 inside the vector.
std::int32_t int32_at(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

// Little-endian two-byte read with no sign, so bytes D0 07 give 208 + 7 * 256 = 2000; the caller
// keeps at+1 inside the vector.
int uint16_at(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

// Reads and writes the save file of the GameDirectory that every runner call in these tests plays
// from.
class GameFlowTest : public ::testing::Test {
 protected:
  std::vector<unsigned char> save_bytes() const { return test::read_bytes(game_.save_file()); }
  void write_save(const SaveRecord& r) {
    test::write_bytes(game_.save_file(),
                      std::vector<unsigned char>(r.bytes().begin(), r.bytes().end()));
  }
  GameDirectory game_;
};

// A pattern whose game ends with level, blocks, score and chain all
// different, so that each lands visibly at its own offset.
constexpr std::uint32_t scoring_pattern = 14;
// Both runs of the scoring test start their moves at this frame, after the start presses at 2 and
// 5, so the same pattern gives the same game twice.
constexpr long long moves_from = 150;

// The first run only finds the frame where the game ends and the values shown there; the second
// replays the same moves and checks that exactly those values reach the save file.
TEST_F(GameFlowTest, ModeAGameOverIsRecordedAtItsOffsets) {
  Input input = start_mode_a();
  add_moves(input, scoring_pattern, moves_from, 8000);
  const RunnerRun first = run_runner(game_.path(), script_text(input), 8000, "--dump-every 10");
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  // Stays -1 when no dumped frame has three scenes, which the ASSERT_GT below reports as a game
  // that never ended.
  long long over_at = -1;
  int level = 0, block = 0, score = 0, chain = 0;
  for (const Json& frame : first.frames) {
    if (scene_count(frame) == 3) {
      over_at = static_cast<long long>(frame["frame"].number);
      level = scene_int(frame, 1, "level");
      block = scene_int(frame, 1, "block");
      score = scene_int(frame, 1, "score");
      chain = scene_int(frame, 1, "chain");
      ASSERT_EQ(scene_int(frame, 1, "gameover_flag"), 1);
      ASSERT_EQ(scene_int(frame, 1, "difficulty"), 1);
      break;
    }
  }
  ASSERT_GT(over_at, 0) << "the game ends within the run";
  // Distinct values make each offset check meaningful; if two fields were equal, reading them at
  // swapped offsets would still pass.
  ASSERT_TRUE(level != block && level != score && level != chain && block != score &&
              block != chain && score != chain)
      << "pick another pattern: " << level << " " << block << " " << score << " " << chain;
  // Without a save file the replay's result is a first best, which is what the two-press exit
  // below expects.
  std::filesystem::remove(game_.save_file());

  // The same game again, leaving the end screen: the water needs 100 steps,
  // a first best needs two presses.
  Input replay = start_mode_a();
  // Moves stop 20 frames before the end, and the last release falls at most 50 frames after that,
  // long before the presses at over_at + 110. Up to the end both runs get the same keys, so the
  // game plays out the same way.
  add_moves(replay, scoring_pattern, moves_from, over_at - 20);
  press(replay, over_at + 110, pad::button1);
  press(replay, over_at + 120, pad::button2);
  const long long frames = over_at + 200;
  // The output holds the requested frame plus one at the end of the run, which is why two frames
  // are expected; the dump at +115 falls between the two presses.
  const RunnerRun second = run_runner(game_.path(), script_text(replay), frames,
                                      "--dump-at " + std::to_string(over_at + 115));
  ASSERT_EQ(second.exit_code, 0) << second.errors;
  ASSERT_EQ(second.frames.size(), 2u);
  EXPECT_EQ(scene_count(second.frames[0]), 3u) << "still on the end screen between the presses";
  EXPECT_EQ(scene_int(second.frames[0], 2, "hiscore_flag"), 1);
  EXPECT_EQ(scene_count(second.frames[1]), 1u) << "back on the menu";
  EXPECT_EQ(scene_int(second.frames[1], 0, "fade"), 0) << "and its fade-in is over";

  const auto bytes = save_bytes();
  ASSERT_EQ(bytes.size(), SaveRecord::size);
  // Level, blocks, score and chain sit in four-byte fields at 24, 28, 32 and 36, in that order.
  EXPECT_EQ(int32_at(bytes, 24), level);
  EXPECT_EQ(int32_at(bytes, 28), block);
  EXPECT_EQ(int32_at(bytes, 32), score);
  EXPECT_EQ(int32_at(bytes, 36), chain);
  // The value at 40 must equal the one at 8; the bounds on 40 and 42 only check that something was
  // written there.
  EXPECT_EQ(uint16_at(bytes, 40), uint16_at(bytes, 8)) << "stamped when stored";
  EXPECT_GE(uint16_at(bytes, 40), 2000);
  EXPECT_GE(uint16_at(bytes, 42), 1);
  EXPECT_EQ(int32_at(bytes, 4), 0) << "a lost game unlocks nothing";
  // OR of the three fields is zero only if each of them is zero.
  EXPECT_EQ(int32_at(bytes, 56) | int32_at(bytes, 60) | int32_at(bytes, 92), 0);
}

// Bytes from 2 onward get 7 * i + 3 cut to a byte (i = 40 gives 283, stored as 27), so any rewrite
// of the file changes some byte. Bytes 0 and 1 keep their values from a new record.
TEST_F(GameFlowTest, PauseThenQuitLeavesTheSaveFileAndFadesBack) {
  SaveRecord record;
  for (std::size_t i = 2; i < SaveRecord::size; ++i) {
    record.bytes()[i] = static_cast<unsigned char>(7 * i + 3);
  }
  record.set_unlocked_mode_count(0);
  write_save(record);
  const auto original = save_bytes();
  Input input = start_mode_a();
  // Button9 at 200 opens the pause, which frame 201 shows; down at 225 moves to the second item,
  // and button1 at 228 quits from it.
  press(input, 200, pad::button9);
  press(input, 225, pad::down);
  press(input, 228, pad::button1);
  const RunnerRun run = run_runner(game_.path(), script_text(input), 320, "--dump-every 1");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.frames.size(), 320u);
  ASSERT_EQ(scene_count(run.frames[200]), 2u);
  ASSERT_EQ(scene_int(run.frames[200], 1, "ready"), 0) << "the countdown is over before the pause";
  EXPECT_EQ(scene_count(run.frames[201]), 3u) << "the pause opened";
  EXPECT_EQ(scene_count(run.frames[228]), 3u);
  std::vector<int> out;
  std::vector<int> back;
  // Only frames where the menu is the sole scene count: fade 1 is its fade-out after play was
  // confirmed, and fade 2 is its fade-in after the quit.
  for (const Json& frame : run.frames) {
    if (scene_count(frame) != 1) continue;
    const int fade = scene_int(frame, 0, "fade");
    if (fade == 1) out.push_back(scene_int(frame, 0, "fade_count"));
    if (fade == 2) back.push_back(scene_int(frame, 0, "fade_count"));
  }
  ASSERT_EQ(out.size(), 33u) << "33 steps out";
  // The fade-out count rises 0, 2, ... 64 over 33 frames, and the fade-in count falls 66, 64, ...
  // 2.
  for (int k = 0; k < 33; ++k) EXPECT_EQ(out[k], 2 * k);
  ASSERT_EQ(back.size(), 33u);
  for (int k = 0; k < 33; ++k) EXPECT_EQ(back[k], 66 - 2 * k);
  EXPECT_EQ(scene_count(run.frames[229]), 1u) << "quit ends pause and game at the next frame";
  EXPECT_EQ(scene_int(run.frames.back(), 0, "fade"), 0);
  EXPECT_EQ(save_bytes(), original) << "byte for byte";
}

// Button1 at 2 opens the difficulty screen (seen at frame 4), button2 at 5 cancels it, and by
// frame 8 the menu is alone and idle. Down at 9 then moves select to 1 in the final dump, showing
// the menu takes input again.
TEST_F(GameFlowTest, CancelOnTheDifficultyScreenLeavesTheMenuIdle) {
  Input input;
  press(input, 2, pad::button1);
  press(input, 5, pad::button2);
  press(input, 9, pad::down);
  const RunnerRun run = run_runner(game_.path(), script_text(input), 12, "--dump-at 4,8");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.frames.size(), 3u);
  EXPECT_EQ(scene_count(run.frames[0]), 2u);
  EXPECT_EQ(scene_int(run.frames[0], 1, "select"), 0);
  EXPECT_EQ(scene_count(run.frames[1]), 1u);
  EXPECT_EQ(scene_int(run.frames[1], 0, "fade"), 0);
  EXPECT_EQ(scene_int(run.frames[1], 0, "setting_flag"), 0);
  EXPECT_EQ(scene_int(run.frames[2], 0, "select"), 1) << "and taking input";
  EXPECT_FALSE(std::filesystem::exists(game_.save_file()));
}

// Down and button1 open options, and its fade-in is over by frame 37. Right at 40 turns music off,
// down at 42 and right at 44 turn effects off. Stopping at 48 leaves the screen open, so the file
// must not exist yet.
TEST_F(GameFlowTest, OptionsReachTheFileOnlyThroughTheBackItem) {
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::button1);
  press(input, 40, pad::right);
  press(input, 42, pad::down);
  press(input, 44, pad::right);
  // Stopped before leaving the screen: nothing stored.
  const RunnerRun unfinished = run_runner(game_.path(), script_text(input), 48, "");
  ASSERT_EQ(unfinished.exit_code, 0) << unfinished.errors;
  ASSERT_EQ(unfinished.frames.size(), 1u);
  EXPECT_EQ(scene_count(unfinished.frames[0]), 2u);
  EXPECT_FALSE(std::filesystem::exists(game_.save_file()));

  // Each run replays the whole script from the start. Down at 48 highlights the back item, and
  // button1 at 50 closes the screen and writes bytes 0 and 1.
  press(input, 48, pad::down);
  press(input, 50, pad::button1);
  const RunnerRun finished = run_runner(game_.path(), script_text(input), 56, "");
  ASSERT_EQ(finished.exit_code, 0) << finished.errors;
  EXPECT_EQ(scene_count(finished.frames.back()), 1u);
  const auto bytes = save_bytes();
  ASSERT_EQ(bytes.size(), SaveRecord::size);
  EXPECT_EQ(bytes[0], 1) << "music off";
  EXPECT_EQ(bytes[1], 1) << "effects off";
}

}  // namespace
}  // namespace vertil::testing
