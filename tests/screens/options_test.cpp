/*
 * Opens the options screen from the menu with one fixed two-press script, then checks the screen
 * through callbacks that look at innermost(root) and depth(root). The choices change
 * data_.save_record() as soon as a switch is pressed, but the file changes only when the back item
 * is confirmed. Key presses are timed against the 32-step fade-in, which ignores input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menu_fade.h"
#include "game/screens/menu_scene.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

// Frames of the menu script: down to options at 2, open it at 4; the
// screen's first frame is 5 and its 32-step fade-in is over from frame 37.
constexpr long long opened = 5;
// 5 + 32 = 37, the first frame that takes input.
constexpr long long fade_over = opened + 32;

Input open_options() {
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::button1);
  return input;
}

class OptionsTest : public ScreenTest {};

// Music byte 1 and sound byte 7 must both read as off, which is mode 1 on the first two items. The
// fade count goes 64, 62, ... 2 over 32 frames, and no item is highlighted while it runs.
TEST_F(OptionsTest, OpensWithTheSavedChoicesAndAFadeIn) {
  SaveRecord record;
  record.bytes()[SaveRecord::music_off_at] = 1;
  record.bytes()[SaveRecord::sound_off_at] = 7;  // any non-zero byte is off
  write_save(record);
  root(menu_scene);
  std::vector<int> counts;
  std::vector<int> modes;
  int lit_during_fade = 0;
  run(fade_over + 2, open_options(), [&](long long f, Loop& root) {
    if (f < opened) return;
    Loop& screen = innermost(root);
    ASSERT_EQ(depth(root), 2);
    if (f == opened) {
      for (int i = 0; i < 3; ++i) modes.push_back(screen.object(i).get_int("mode"));
    }
    if (screen.get_int("fade") == fade::in) {
      counts.push_back(screen.get_int("fade_count"));
      for (int i = 0; i < 3; ++i) lit_during_fade += screen.object(i).get_int("select_flag");
    }
  });
  EXPECT_EQ(modes, (std::vector<int>{1, 1, 0}));
  ASSERT_EQ(counts.size(), 32u);
  EXPECT_EQ(counts.front(), 64);
  EXPECT_EQ(counts.back(), 2);
  EXPECT_EQ(lit_during_fade, 0) << "no arrows until the fade-in is over";
}

// The presses at 7, 9 and 11 all fall inside the fade-in, so at frame 38 select and the music mode
// are unchanged. The single "kati" is the menu's confirm at 4.
TEST_F(OptionsTest, InputIsIgnoredDuringTheFadeIn) {
  root(menu_scene);
  Input input = open_options();
  press(input, opened + 2, pad::down);
  press(input, opened + 4, pad::right);
  press(input, opened + 6, pad::button1);
  int select = -1;
  int music = -1;
  run(fade_over + 2, input, [&](long long f, Loop& root) {
    if (f == fade_over + 1) {
      select = innermost(root).get_int("select");
      music = innermost(root).object(0).get_int("mode");
    }
  });
  EXPECT_EQ(select, 0);
  EXPECT_EQ(music, 0);
  EXPECT_EQ(plays_of("kati"), 1) << "only the menu's own confirm";
}

// Left and right each flip the highlighted switch, so right then left puts music back on, and the
// ups bring the highlight back to the first item before the script walks to back.
struct ToggleCase {
  const char* name;
  std::vector<int> keys;  // after the fade-in
  bool music_off;
  bool sound_off;
};

class OptionsToggleTest : public ScreenTest, public ::testing::WithParamInterface<ToggleCase> {};

// The choices change the record in memory at once but reach the file only
// through the back item.
TEST_P(OptionsToggleTest, ChoicesAreStoredOnlyThroughTheBackItem) {
  const ToggleCase& c = GetParam();
  SaveRecord before;
  before.bytes()[SaveRecord::reserved_at] = 0x5A;
  before.set_unlocked_mode_count(2);
  write_save(before);
  const auto original = saved_bytes();
  root(menu_scene);
  Input input = open_options();
  long long frame = fade_over + 1;
  for (int key : c.keys) {
    press(input, frame, key);
    frame += 2;
  }
  // The sample is taken at the frame of the first down toward back, after every toggle and before
  // the confirm.
  const long long before_back = frame;
  press(input, frame, pad::down);
  press(input, frame + 2, pad::down);
  press(input, frame + 4, pad::button1);
  std::vector<unsigned char> file_before_back;
  bool memory_music = false;
  bool memory_sound = false;
  run(frame + 8, input, [&](long long f, Loop&) {
    if (f == before_back) {
      file_before_back = saved_bytes();
      memory_music = data_.save_record().music_off();
      memory_sound = data_.save_record().sound_off();
    }
  });
  EXPECT_EQ(file_before_back, original) << "nothing stored before the back item";
  EXPECT_EQ(memory_music, c.music_off);
  EXPECT_EQ(memory_sound, c.sound_off);
  EXPECT_EQ(depth(*root_), 1) << "the back item closed the screen";
  const SaveRecord after = saved_record();
  EXPECT_EQ(saved_bytes().size(), SaveRecord::size);
  EXPECT_EQ(after.bytes()[SaveRecord::music_off_at], c.music_off ? 1 : 0);
  EXPECT_EQ(after.bytes()[SaveRecord::sound_off_at], c.sound_off ? 1 : 0);
  EXPECT_EQ(after.bytes()[SaveRecord::reserved_at], 0x5A);
  EXPECT_EQ(after.unlocked_mode_count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, OptionsToggleTest,
    ::testing::Values(ToggleCase{"music_off", {pad::right}, true, false},
                      ToggleCase{"music_off_and_on_again", {pad::right, pad::left}, false, false},
                      ToggleCase{"effects_off", {pad::down, pad::left, pad::up}, false, true},
                      ToggleCase{
                          "both_off", {pad::left, pad::down, pad::right, pad::up}, true, true},
                      ToggleCase{"no_change", {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Right toggles music in memory, but the run ends on the screen, so no file is ever written.
TEST_F(OptionsTest, ClosingTheProgramOnTheScreenLosesTheChange) {
  root(menu_scene);
  Input input = open_options();
  press(input, fade_over + 1, pad::right);
  run(fade_over + 5, input);
  EXPECT_TRUE(data_.save_record().music_off());
  EXPECT_FALSE(fs::exists(game_.save_file()));
}

// Neither button2 nor button9 closes the screen: depth is still 2 four frames after the last of
// them.
TEST_F(OptionsTest, CancelKeysDoNotLeaveTheScreen) {
  root(menu_scene);
  Input input = open_options();
  press(input, fade_over + 1, pad::button2);
  press(input, fade_over + 3, pad::button9);
  int open_at_end = 0;
  run(fade_over + 6, input, [&](long long f, Loop& root) {
    if (f == fade_over + 5) open_at_end = depth(root);
  });
  EXPECT_EQ(open_at_end, 2);
}

// The "ef_kon" click sounds for the toggle itself, yet the back item's confirm that follows plays
// no "kati", because effects are already off in memory.
TEST_F(OptionsTest, TurningEffectsOffSilencesTheBackItemAlready) {
  root(menu_scene);
  Input input = open_options();
  press(input, fade_over + 1, pad::down);
  press(input, fade_over + 3, pad::right);
  press(input, fade_over + 5, pad::down);
  press(input, fade_over + 7, pad::button1);
  run(fade_over + 10, input);
  EXPECT_EQ(depth(*root_), 1);
  EXPECT_EQ(plays_of("kati"), 1) << "the menu's confirm only";
  EXPECT_EQ(plays_of("ef_kon"), 1) << "the toggle's click was still on";
  EXPECT_TRUE(saved_record().sound_off());
}

// Recording starts at frame 37, and each switch draws one "onoff" cell at x 360: music on, cell 0,
// at y 192, and effects off, cell 1, at y 240.
TEST_F(OptionsTest, SwitchesShowTheirState) {
  SaveRecord record;
  record.set_sound_off(true);
  write_save(record);
  root(menu_scene);
  kit_.set_recording(false);
  run(fade_over + 2, open_options(), [&](long long f, Loop&) {
    if (f == fade_over) {
      kit_.clear_records();
      kit_.set_recording(true);
    }
  });
  const auto on = draws_of(DrawOp::image_rotated, image_handle("onoff", 0));
  const auto off = draws_of(DrawOp::image_rotated, image_handle("onoff", 1));
  ASSERT_EQ(on.size(), 1u);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(on[0].args[0], 360);
  EXPECT_EQ(on[0].args[1], 192);
  EXPECT_EQ(off[0].args[0], 360);
  EXPECT_EQ(off[0].args[1], 240);
}

}  // namespace
}  // namespace vertil::testing
