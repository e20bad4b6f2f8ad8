/*
 * Drives the title menu through its difficulty screen with scripted pad presses and checks what
 * the menu holds once the screen closes. It also checks the menu's fade out to a play mode and
 * back. Each DifficultyTest case confirms the play item at frame 2 and presses its keys from
 * first_key on. It then compares the menu's setting_flag, difficulty, fade state and sound counts
 * with the case. MenuFadeTest sets the root's mode to 9 on frame 0 and samples fade and fade_count
 * on the menu's own frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menu_fade.h"
#include "game/screens/menu_scene.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// The play item is confirmed at frame 2; the difficulty screen's first
// frame is frame 3 and its keys are pressed from frame 5 on, two frames
// apart.
constexpr long long first_key = 5;

// One scripted answer: the keys pressed on the screen, and what the menu and its sounds must show
// once the screen closes.
struct DifficultyCase {
  const char* name;
  std::vector<int> keys;  // the last one closes the screen
  // 1 when the screen was confirmed and 0 when it was cancelled; the remaining checks branch on
  // it.
  int setting_flag;
  int difficulty;     // the menu's answer when confirmed
  int choice_clicks;  // "ef_kon" plays
};

class DifficultyTest : public ScreenTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTest, TheScreenAnswersTheMenu) {
  const DifficultyCase& c = GetParam();
  Loop& menu = root(menu_scene);
  Input input;
  // Confirms the menu's play item, which opens the difficulty screen on frame 3.
  press(input, 2, pad::button1);
  long long frame = first_key;
  // Keys land at frames 5, 7, 9 and on, so no two presses share a frame.
  for (int key : c.keys) {
    press(input, frame, key);
    // With a single key, as in the cancel cases, the key is at frame 5 and frame ends at 7.
    frame += 2;
  }
  int depth_on_screen = 0;
  int first_choice = -1;
  // A few frames after the answer; a confirmed answer starts the fade.
  run(frame + 2, input, [&](long long f, Loop& root) {
    // On the screen's first frame, the root plus the screen give a depth of 2, and the first
    // object of the innermost scene holds the offered difficulty.
    if (f == 3) {
      depth_on_screen = depth(root);
      first_choice = innermost(root).object(0).get_int("mode");
    }
  });
  EXPECT_EQ(depth_on_screen, 2);
  EXPECT_EQ(first_choice, 1) << "the screen always opens at difficulty 1";
  EXPECT_EQ(depth(menu), 1) << "the screen has closed";
  EXPECT_EQ(menu.get_int("setting_flag"), c.setting_flag);
  // A confirm leaves the menu fading out with the chosen difficulty and two plays of "kati". A
  // cancel has one play of "kati" and one of "ef_kpon" instead.
  if (c.setting_flag != 0) {
    EXPECT_EQ(menu.get_int("difficulty"), c.difficulty);
    EXPECT_EQ(menu.get_int("fade"), fade::out);
    EXPECT_EQ(plays_of("kati"), 2);
  } else {
    EXPECT_EQ(menu.get_int("fade"), fade::none) << "a cancel leaves the menu idle";
    EXPECT_EQ(menu.get_int("fade_count"), 0);
    EXPECT_EQ(plays_of("kati"), 1);
    EXPECT_EQ(plays_of("ef_kpon"), 1);
  }
  // Every left or right press clicks, even at a limit: right_stops_at_3 goes 1, 2, 3, 3, 3 and
  // still expects four clicks.
  EXPECT_EQ(plays_of("ef_kon"), c.choice_clicks);
}

// Each case is named by its name field, so a failure reports the scripted answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, DifficultyTest,
    ::testing::Values(
        DifficultyCase{"cancel_with_button2", {pad::button2}, 0, 0, 0},
        DifficultyCase{"cancel_with_button9", {pad::button9}, 0, 0, 0},
        DifficultyCase{"cancel_after_a_change", {pad::right, pad::button2}, 0, 0, 1},
        DifficultyCase{"confirm_the_first_offer", {pad::button1}, 1, 1, 0},
        DifficultyCase{"right_stops_at_3",
                       {pad::right, pad::right, pad::right, pad::right, pad::button1},
                       1,
                       3,
                       4},
        DifficultyCase{"left_stops_at_0", {pad::left, pad::left, pad::left, pad::button1}, 1, 0, 3},
        DifficultyCase{"left_then_right", {pad::left, pad::right, pad::button1}, 1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class MenuFadeTest : public ScreenTest {};

// The fade to a play mode and back, with a "mode" that starts no scene so
// that only the menu's own steps are counted.
TEST_F(MenuFadeTest, FadeTakes33StepsOutAndComesBackFromFullCover) {
  Loop& menu = root(menu_scene);
  Input input;
  press(input, 2, pad::button1);
  press(input, 5, pad::button1);
  std::vector<std::pair<int, int>> shown;  // (fade, fade_count) of each menu frame
  run(90, input, [&](long long f, Loop& root) {
    // Mode 9 is set before the menu acts, so the confirm at frame 5 starts no play scene and the
    // fade returns to the menu.
    if (f == 0) root.set_int("mode", 9);
    // Keeps only frames from 6 on with just the menu open, which leaves out the difficulty
    // screen's frames.
    if (depth(root) == 1 && f >= 6)
      shown.emplace_back(root.get_int("fade"), root.get_int("fade_count"));
  });
  std::vector<int> out;
  std::vector<int> back;
  for (auto [state, count] : shown) {
    // The count steps by 2 each frame: out records 0 to 64, and back starts at 66 and falls to 2.
    if (state == fade::out) out.push_back(count);
    if (state == fade::in) back.push_back(count);
  }
  ASSERT_EQ(out.size(), 33u) << "frames 0, 2, ..., 64; the 33rd step passes 64";
  for (int k = 0; k < 33; ++k) EXPECT_EQ(out[k], 2 * k);
  ASSERT_EQ(back.size(), 33u);
  EXPECT_EQ(back.front(), 66) << "the first frame back is fully covered";
  for (int k = 1; k < 33; ++k) EXPECT_EQ(back[k], 66 - 2 * k) << "then 32 frames of shrinking";
  // After the last frame back, the fade is idle and its count is reset.
  EXPECT_EQ(shown.back().first, fade::none);
  EXPECT_EQ(menu.get_int("fade_count"), 0);
}

TEST_F(MenuFadeTest, ItemsIgnoreInputWhileFading) {
  Loop& menu = root(menu_scene);
  Input input;
  press(input, 2, pad::button1);
  press(input, 5, pad::button1);
  // The down and confirm presses arrive while the menu is already fading out.
  press(input, 10, pad::down);
  press(input, 12, pad::button1);
  int lit_while_fading = 0;
  run(20, input, [&](long long f, Loop& root) {
    if (f == 0) root.set_int("mode", 9);
    // Sums the first item's select_flag over every frame from 7 on, so any lit frame makes the sum
    // nonzero.
    if (f >= 7) lit_while_fading += root.object(0).get_int("select_flag");
  });
  EXPECT_EQ(menu.get_int("fade"), fade::out);
  // The selection stays on item 0 despite the down press.
  EXPECT_EQ(menu.get_int("select"), 0);
  EXPECT_EQ(lit_while_fading, 0);
  EXPECT_EQ(depth(menu), 1) << "no second difficulty screen";
}

}  // namespace
}  // namespace vertil::testing
