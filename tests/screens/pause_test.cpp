/*
 * Tests pause_scene for modes a, b and c by rooting stand_in_game, which opens the pause in frame
 * 0's step, so the pause is the innermost scene at depth 2. Callbacks follow its fade and
 * fade_count through the 16-step fade-in and then the fade-out or the immediate quit. The checks
 * then read the game's child_returned, steps_after_child and ended() state, along with the save
 * file and sound plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/pause_menu.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/stand_in_game.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

// The stand-in game opens the pause in frame 0's step; the pause's first
// frame is frame 1 and its 16-step fade-in is over from frame 17.
constexpr long long pause_open = 1;
// 1 + 16 = 17, the first frame that takes keys.
constexpr long long pause_shown = pause_open + 16;

struct PictureCase {
  const char* name;
  Callback game;
  const char* picture;
};

class PausePictureTest : public ScreenTest, public ::testing::WithParamInterface<PictureCase> {};

// Only the last shown frame is recorded. The first and third argument pairs of the quad must span
// 0,0 to 640,480, and the two rotated draws are the arrows of the highlighted item.
TEST_P(PausePictureTest, EachModeShowsItsPicture) {
  root(GetParam().game);
  kit_.set_recording(false);
  run(pause_shown + 1, {}, [&](long long f, Loop&) {
    if (f == pause_shown - 1) {
      kit_.clear_records();
      kit_.set_recording(true);
    }
  });
  const auto pictures = draws_of(DrawOp::image_quad, image_handle(GetParam().picture, 0));
  ASSERT_EQ(pictures.size(), 1u);
  const auto& a = pictures[0].args;
  EXPECT_EQ((std::vector<int>{a[0], a[1], a[4], a[5]}), (std::vector<int>{0, 0, 640, 480}))
      << "fitted to the whole screen";
  EXPECT_EQ(pictures[0].blend_mode, 0) << "opaque once the fade-in is over";
  EXPECT_EQ(draws_of(DrawOp::image_rotated).size(), 2u) << "the continue item's arrows";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PausePictureTest,
    ::testing::Values(PictureCase{"mode_a", stand_in_game<pause_scene<Mode::a>>, "apause"},
                      PictureCase{"mode_b", stand_in_game<pause_scene<Mode::b>>, "bpause"},
                      PictureCase{"mode_c", stand_in_game<pause_scene<Mode::c>>, "cpause"}),
    [](const auto& info) { return std::string(info.param.name); });

// The continue item fades out over 16 frames from 255, and the pause key over 17 frames from 256.
struct CloseCase {
  const char* name;
  std::vector<int> keys;  // from the first frame after the fade-in
  int out_steps;          // frames shown fading out
  int first_out_count;    // "fade_count" of the first of them
};

class PauseCloseTest : public ScreenTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PauseCloseTest, ContinueFadesOutAndTheGameResumes) {
  const CloseCase& c = GetParam();
  Loop& game = root(stand_in_game<pause_scene<Mode::a>>);
  Input input;
  long long frame = pause_shown;
  for (int key : c.keys) {
    press(input, frame, key);
    frame += 2;
  }
  std::vector<int> fading_in;
  std::vector<int> fading_out;
  long long resumed_at = -1;
  // Frame 0 also has depth 1, before the pause opens, so f > 0 skips it and resumed_at is the
  // first frame back in the game.
  run(frame + 30, input, [&](long long f, Loop& root) {
    if (depth(root) == 1) {
      if (resumed_at < 0 && f > 0) resumed_at = f;
      return;
    }
    Loop& pause = innermost(root);
    if (pause.get_int("fade") == 1) fading_in.push_back(pause.get_int("fade_count"));
    if (pause.get_int("fade") == 2) fading_out.push_back(pause.get_int("fade_count"));
  });
  // The fade-in count goes 0, 16, ... 240, one step of 16 per frame.
  ASSERT_EQ(fading_in.size(), 16u);
  EXPECT_EQ(fading_in.front(), 0);
  EXPECT_EQ(fading_in.back(), 240);
  ASSERT_EQ(static_cast<int>(fading_out.size()), c.out_steps);
  EXPECT_EQ(fading_out.front(), c.first_out_count);
  EXPECT_EQ(game.get_int("child_returned"), 1);
  EXPECT_FALSE(game.ended()) << "the game resumes";
  EXPECT_GT(game.get_int("steps_after_child"), 0);
  // For the continue item, the press at 17 leaves frame at 19, and 19 - 1 + 16 = 34, the frame
  // after the 16 fade-out frames 18 to 33.
  EXPECT_EQ(resumed_at, frame - 1 + c.out_steps);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PauseCloseTest,
    ::testing::Values(
        CloseCase{"continue_item", {pad::button1}, 16, 255},
        CloseCase{"pause_key", {pad::button9}, 17, 256},
        CloseCase{"continue_after_wrapping", {pad::down, pad::down, pad::button1}, 16, 255},
        CloseCase{"continue_after_up_wraps_back", {pad::up, pad::up, pad::button1}, 16, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// Presses at 3, 5 and 7 all come before frame 17; at frame 19 the pause is still open and idle,
// and no confirm sound has played.
TEST_F(PauseCloseTest, KeysDoNothingWhileThePictureFadesIn) {
  Loop& game = root(stand_in_game<pause_scene<Mode::b>>);
  Input input;
  press(input, pause_open + 2, pad::button9);
  press(input, pause_open + 4, pad::down);
  press(input, pause_open + 6, pad::button1);
  int fade_at_end = -1;
  int select_at_end = -1;
  bool paused_at_end = false;
  run(pause_shown + 3, input, [&](long long f, Loop& root) {
    if (f == pause_shown + 2) {
      fade_at_end = innermost(root).get_int("fade");
      select_at_end = innermost(root).get_int("select");
      paused_at_end = depth(root) == 2 && game.get_int("child_returned") == 0;
    }
  });
  EXPECT_EQ(fade_at_end, 0);
  EXPECT_EQ(select_at_end, 0);
  EXPECT_TRUE(paused_at_end);
  EXPECT_EQ(plays_of("kati"), 0);
}

TEST_F(PauseCloseTest, QuitEndsPauseAndGameAtOnceLeavingTheSaveFileAlone) {
  SaveRecord record;
  // Each byte gets 3 * i + 1 cut to a byte, so any write shows. Sound is then switched on, so the
  // quit's "kati" can be counted.
  for (std::size_t i = 0; i < SaveRecord::size; ++i) {
    record.bytes()[i] = static_cast<unsigned char>(3 * i + 1);
  }
  record.set_music_off(false);
  record.set_sound_off(false);
  write_save(record);
  const auto original = saved_bytes();
  Loop& game = root(stand_in_game<pause_scene<Mode::c>>);
  Input input;
  // Down at 17 picks the second item and button1 at 19 quits, and the run stops after frame 19, 20
  // frames shown.
  press(input, pause_shown, pad::down);
  press(input, pause_shown + 2, pad::button1);
  const long long shown = run(500, input);
  EXPECT_TRUE(game.ended());
  EXPECT_EQ(game.get_int("child_returned"), 1);
  EXPECT_EQ(shown, pause_shown + 3) << "no fade-out: both end at the next frame";
  EXPECT_EQ(saved_bytes(), original);
  EXPECT_EQ(plays_of("kati"), 1);
  // Byte 5 of the in-memory record must match the file.
  EXPECT_EQ(data_.save_record().bytes()[5], original[5]) << "the pause reloaded the record";
}

}  // namespace
}  // namespace vertil::testing
