// Clearing mode A above the lowest difficulty, from the menu and back: the
// game is brought to level 49 with "block_for_level" at 9, so its next
// explosion makes the last level-up.
#include <gtest/gtest.h>

#include "game/screens/menu_scene.h"
#include "tests/screens/play_script.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

class UnlockFlowTest : public ScreenTest {};

TEST_F(UnlockFlowTest, ClearingModeAAtDifficulty1UnlocksModeBOnTheMenu) {
  Loop& menu = root(menu_scene);
  Input input = start_mode_a();
  add_moves(input, 14, 150, 20000);
  bool brought_to_49 = false;
  long long clear_seen = -1;
  int clear_flag = 0;
  int mode_max_on_return = -1;
  long long back_on_menu = -1;
  int levelups = 0;
  run(30000, input, [&](long long f, Loop& root) {
    const int d = depth(root);
    if (d == 2) {
      Loop& game = innermost(root);
      if (!brought_to_49 && game.has("gravity") && game.get_int("ready") == 0) {
        game.set_int("level", 49);
        game.set_int("block_for_level", 9);
        brought_to_49 = true;
      }
    }
    if (d == 3 && clear_seen < 0) {
      clear_seen = f;
      clear_flag = root.child()->get_int("gameclear_flag");
      // The end screen's own keys: six lines of the message, then leave.
      input.erase(input.upper_bound(f), input.end());
      for (int i = 0; i < 7; ++i)
        press(input, f + 105 + 3 * i, i % 2 == 0 ? pad::button1 : pad::button2);
    }
    if (d == 1 && clear_seen > 0 && back_on_menu < 0) {
      back_on_menu = f;
      mode_max_on_return = root.object(0).get_int("mode_max");
      // Offer the modes: right chooses B, right again wraps to A.
      press(input, f + 40, pad::right);
    }
    if (back_on_menu > 0 && f == back_on_menu + 45) kit_.request_close();
    levelups += plays_of("levelup");
    kit_.clear_records();
  });
  ASSERT_TRUE(brought_to_49);
  ASSERT_GT(clear_seen, 0) << "an explosion came before the well filled";
  EXPECT_EQ(clear_flag, 1) << "the end screen is the clear screen";
  EXPECT_EQ(mode_max_on_return, 2) << "the menu offers A and B as soon as it steps again";
  EXPECT_EQ(menu.get_int("mode"), 1) << "mode B chosen on the play item";
  EXPECT_EQ(levelups, 2) << "the last level-up and the unlock";
  const SaveRecord saved = saved_record();
  EXPECT_EQ(saved.unlocked_mode_count(), 2);
  EXPECT_EQ(saved.mode_a().level, 50);
}

}  // namespace
}  // namespace vertil::testing
