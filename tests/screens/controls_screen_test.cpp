/*
 * Tests the controls screen in two ways. bind_key and bind_pad_button give a line a key or a pad
 * button and swap it with whichever line held it. The screen itself is driven by scripted frames,
 * starting from the menu scene. Input maps frame numbers to pad bits, and run() steps the root
 * loop and calls a callback each frame, where depth(root) counts the screens open. The frame
 * constants tie each script to the options screen's fade: a press before it ends is ignored.
 */
#include "game/screens/controls_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/menu_scene.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

constexpr int key_j = 13;
constexpr int button1 = 4;
constexpr int button2 = 5;

struct BindCase {
  const char* label;
  int line;
  int key;
  int button;
  PadBindings expected;
};

// Starts from the defaults and sets a line's key or button when the value is >= 0; a second line
// changes only when both other and its own value are >= 0.
PadBindings edited(int line, int key, int button, int other = -1, int other_key = -1,
                   int other_button = -1) {
  PadBindings b = default_pad_bindings();
  if (key >= 0) b[line].key = key;
  if (button >= 0) b[line].button = button;
  if (other >= 0 && other_key >= 0) b[other].key = other_key;
  if (other >= 0 && other_button >= 0) b[other].button = other_button;
  return b;
}

const std::vector<BindCase>& bind_cases() {
  static const std::vector<BindCase> cases = {
      {"a free key takes the line's place, the old key is free", button1, key_j, -1,
       edited(button1, key_j, -1)},
      {"a key of another line swaps", button1, key::x, -1,
       edited(button1, key::x, -1, button2, key::z, -1)},
      {"the line's own key changes nothing", button1, key::z, -1, default_pad_bindings()},
      {"a direction and a button swap", 0, key::space, -1,
       edited(0, key::space, -1, 13, key::down)},
      {"a pad button of another line swaps", button1, -1, 2,
       edited(button1, -1, 2, button2, -1, 1)},
      {"a pad button on a direction", 3, -1, 12, edited(3, -1, 12)},
  };
  return cases;
}

// A plain loop rather than a parameterised test; EXPECT_EQ lets later cases still run after a
// failure, and the label names the one that failed. A key is bound before a button when a case
// gives both.
TEST(ControlsBindTest, BindingSwapsWithTheLineThatHadIt) {
  for (const BindCase& c : bind_cases()) {
    PadBindings bindings = default_pad_bindings();
    if (c.key >= 0) bind_key(bindings, c.line, c.key);
    if (c.button >= 0) bind_pad_button(bindings, c.line, c.button);
    EXPECT_EQ(bindings, c.expected) << c.label;
  }
}

// The menu to the options (frame 5, its fade over at 37), then button 3.
constexpr long long options_open = 37;
// Button 3 goes in at frame 38, once the fade is over, and the controls screen counts as open
// three frames after the fade ends, at 40.
constexpr long long controls_open = options_open + 3;

// Down at frame 2 and button 1 at 4 move to the options item and enter it; button 3 at 38 then
// opens the controls screen.
Input open_controls() {
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::button1);
  press(input, options_open + 1, pad::button3);
  return input;
}

class ControlsScreenTest : public ScreenTest {
 protected:
  std::vector<std::string> texts_drawn() const {
    std::vector<std::string> texts;
    for (const auto& call : draws_of(DrawOp::text)) texts.push_back(call.text);
    return texts;
  }
  bool drew(const std::string& text) const {
    const auto texts = texts_drawn();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(ControlsScreenTest, ButtonThreeOnTheOptionsOpensItWithTheKitsKeyNames) {
  root(menu_scene);
  int depth_seen = 0;
  // Depth is sampled once, at frame 41, the frame after the screen counts as open.
  run(controls_open + 2, open_controls(), [&](long long f, Loop& root) {
    if (f == controls_open + 1) depth_seen = depth(root);
  });
  EXPECT_EQ(depth_seen, 3) << "menu, options, controls";
  // The headless kit names keys by their QWERTY labels.
  for (const char* text : {"Down (speed up)", "Button 1 (turn, confirm)", "Z", "X", "Escape",
                           "Space", "Stick, D-pad", "Button 10", "Default", "Back"}) {
    EXPECT_TRUE(drew(text)) << text;
  }
}

TEST_F(ControlsScreenTest, ButtonThreeDuringTheOptionsFadeInDoesNothing) {
  root(menu_scene);
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::button1);
  press(input, 10, pad::button3);
  // Button 3 at frame 10 falls inside the fade, so over all 41 frames no third screen may appear.
  int deepest = 0;
  run(options_open + 4, input,
      [&](long long, Loop& root) { deepest = std::max(deepest, depth(root)); });
  EXPECT_EQ(deepest, 2);
}

TEST_F(ControlsScreenTest, KeysThatCloseItAreNoPressOnTheOptions) {
  root(menu_scene);
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::button1);
  // The options' back item, then the controls screen.
  press(input, options_open + 1, pad::down);
  // Two downs move to the options' back item before button 3 at frame 42, so a button 1 that
  // leaked through would leave the options and write the save file.
  press(input, options_open + 3, pad::down);
  press(input, options_open + 5, pad::button3);
  // Up to the controls' Back row, and button 1 held over several frames.
  const long long open = options_open + 7;
  press(input, open + 2, pad::up);
  input[open + 4] = pad::button1;
  input[open + 9] = 0;
  std::vector<int> depths;
  run(open + 14, input, [&](long long f, Loop& root) {
    if (f > open) depths.push_back(depth(root));
  });
  ASSERT_FALSE(depths.empty());
  EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), 3) << "the controls screen opened";
  EXPECT_EQ(depths.back(), 2) << "it closed and the options stayed open on their back item";
  // Closing the controls screen writes controls.ini into the game's data directory.
  EXPECT_TRUE(fs::exists(game_.data() / "controls.ini")) << "leaving stored";
  EXPECT_FALSE(fs::exists(game_.save_file())) << "the options were not left";
}

}  // namespace
}  // namespace vertil::testing
