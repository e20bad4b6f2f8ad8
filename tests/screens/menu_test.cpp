/*
 * Drives the menu scene in the headless kit, one frame at a time, and checks what each run leaves
 * behind: the item objects' int properties, the recorded draw calls and the number of plays of
 * each named sound. A test that needs unlocked modes writes its save record first and only then
 * calls root(menu_scene). It then runs a set number of frames with a keyed Input, sometimes with a
 * callback that samples the scene at one frame. Parameterized suites cover the stored unlock
 * count, highlight wrapping, the mode choice and the arrow picture cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/screens/item_logic.h"
#include "game/screens/menu_items.h"
#include "game/screens/menu_scene.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

using DrawOp = HeadlessKit::DrawOp;

// The menu's items in list order: ids 0, 1, 2 of the root scene.
Obj& item(Loop& menu, int index) {
  // Assumes the three items are the scene's first objects, at indexes 0 to 2 in list order.
  return menu.object(index);
}

class MenuTest : public ScreenTest {};

// The start-up tells the kit which pictures the menu's first frame draws,
// to be decoded while the "Full Screen?" box waits: exactly those.
TEST_F(MenuTest, FirstFrameDrawsThePicturesToldAhead) {
  // Maps each image handle to the file it came from. The name is the part after the last
  // backslash, cut at the first dot, so "a\\menu.png" gives "menu". Without a backslash, rfind
  // gives npos and npos + 1 wraps to 0, so the whole path is used.
  const ExpectedFiles& told = kit_.expected_files();
  ASSERT_FALSE(told.first_pictures.empty());
  std::map<int, std::string> file_of;
  for (const std::string& path : told.pictures) {
    const std::string file = path.substr(path.rfind('\\') + 1);
    const std::string name = file.substr(0, file.find('.'));
    for (int cell = 0; cell < data_.images().cell_count(name); ++cell) {
      file_of[data_.images().handle(name, cell)] = path;
    }
  }
  root(menu_scene);
  run(1);
  std::set<std::string> drawn;
  // Only image draws made before the first flip count, which covers exactly the first frame. A
  // handle missing from the map fails at once, and the files drawn must match the announced list
  // with nothing added or missing.
  for (const HeadlessKit::DrawCall& call : kit_.draw_calls()) {
    if (call.op == DrawOp::flip) break;
    if (call.op != DrawOp::image && call.op != DrawOp::image_rotated &&
        call.op != DrawOp::image_quad) {
      continue;
    }
    ASSERT_EQ(file_of.count(call.handle), 1u) << "handle " << call.handle;
    drawn.insert(file_of[call.handle]);
  }
  EXPECT_EQ(drawn, std::set<std::string>(told.first_pictures.begin(), told.first_pictures.end()));
}

TEST_F(MenuTest, BuildsThreeItemsInAColumnWithPlayHighlighted) {
  Loop& menu = root(menu_scene);
  run(2);
  ASSERT_EQ(menu.id(), 3);
  // Item centres lie 48 apart: each item is 32 high, with 16 between items.
  const double centres[] = {224, 272, 320};
  for (int i = 0; i < 3; ++i) {
    Obj& it = item(menu, i);
    EXPECT_EQ(it.get_int("select"), i);
    EXPECT_DOUBLE_EQ(it.x(), 320);
    EXPECT_DOUBLE_EQ(it.y(), centres[i]);
    EXPECT_DOUBLE_EQ(it.width(), 224);
    EXPECT_DOUBLE_EQ(it.height(), 32);
    EXPECT_EQ(it.layer(), "default");
    EXPECT_EQ(it.get_int("select_flag"), i == 0 ? 1 : 0);
  }
  EXPECT_EQ(menu.get_int("select"), 0);
  EXPECT_EQ(menu.get_int("select_max"), 3);
  EXPECT_EQ(menu.get_int("mode"), 0);
  EXPECT_EQ(menu.image(), "menu");
}

// Each stored count is written through set_unlocked_mode_count, and choices is the mode_max the
// play item must end up with; 77 is capped at 3 and -4 offers none.
struct UnlockCase {
  const char* name;
  int stored;  // the unlocked-mode count in the save file
  int choices;
};

class MenuUnlockTest : public MenuTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MenuUnlockTest, PlayItemOffersTheUnlockedModes) {
  SaveRecord record;
  record.set_unlocked_mode_count(GetParam().stored);
  write_save(record);
  Loop& menu = root(menu_scene);
  run(2);
  EXPECT_EQ(item(menu, 0).get_int("mode_max"), GetParam().choices);
}

INSTANTIATE_TEST_SUITE_P(Counts, MenuUnlockTest,
                         ::testing::Values(UnlockCase{"nothing_unlocked", 0, 0},
                                           UnlockCase{"mode_b_unlocked", 2, 2},
                                           UnlockCase{"all_unlocked", 3, 3},
                                           UnlockCase{"damaged_count_is_capped", 77, 3},
                                           UnlockCase{"negative_count_offers_none", -4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses go in at frames 2, 4, 6 and so on, and the run lasts one frame past the last press step.
// For example, three downs at 2, 4 and 6 run 9 frames and move select 0 to 1 to 2 and back to 0.
struct HighlightCase {
  const char* name;
  std::vector<int> presses;  // one key per press, two frames apart
  int select;
};

class MenuHighlightTest : public MenuTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(MenuHighlightTest, UpAndDownMoveTheHighlightAndWrap) {
  Loop& menu = root(menu_scene);
  Input input;
  long long frame = 2;
  for (int key : GetParam().presses) {
    press(input, frame, key);
    frame += 2;
  }
  run(frame + 1, input);
  EXPECT_EQ(menu.get_int("select"), GetParam().select);
  // Every press plays "ef_kpon" once, a wrapping press included.
  EXPECT_EQ(plays_of("ef_kpon"), static_cast<int>(GetParam().presses.size()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(item(menu, i).get_int("select_flag"), i == GetParam().select ? 1 : 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuHighlightTest,
    ::testing::Values(HighlightCase{"down_once", {pad::down}, 1},
                      HighlightCase{
                          "down_from_last_wraps_to_first", {pad::down, pad::down, pad::down}, 0},
                      HighlightCase{"up_from_first_wraps_to_last", {pad::up}, 2},
                      HighlightCase{"up_then_down", {pad::up, pad::down}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The Input has only the entry at frame 2 and never a release, so down stays held through frame 11
// and still moves the highlight and plays the sound once.
TEST_F(MenuTest, AHeldKeyMovesTheHighlightOnlyOnce) {
  Loop& menu = root(menu_scene);
  run(12, Input{{2, pad::down}});
  EXPECT_EQ(menu.get_int("select"), 1);
  EXPECT_EQ(plays_of("ef_kpon"), 1);
}

// With unlocked n, the mode runs from 0 to n-1 and wraps: with 2, right twice goes 0 to 1 to 0,
// and left from 0 goes to 1.
struct ChoiceCase {
  const char* name;
  int unlocked;
  std::vector<int> presses;
  int mode;
};

class MenuChoiceTest : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoiceTest, LeftAndRightCycleThroughTheUnlockedModes) {
  SaveRecord record;
  record.set_unlocked_mode_count(GetParam().unlocked);
  write_save(record);
  Loop& menu = root(menu_scene);
  Input input;
  long long frame = 2;
  for (int key : GetParam().presses) {
    press(input, frame, key);
    frame += 2;
  }
  run(frame + 1, input);
  EXPECT_EQ(item(menu, 0).get_int("mode"), GetParam().mode);
  EXPECT_EQ(menu.get_int("mode"), GetParam().mode);
  // With nothing unlocked, no press plays "ef_kon"; otherwise each press plays it once, even when
  // it wraps.
  const int changes = GetParam().unlocked == 0 ? 0 : static_cast<int>(GetParam().presses.size());
  EXPECT_EQ(plays_of("ef_kon"), changes);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MenuChoiceTest,
    ::testing::Values(ChoiceCase{"locked_ignores_right", 0, {pad::right}, 0},
                      ChoiceCase{"locked_ignores_left", 0, {pad::left}, 0},
                      ChoiceCase{"two_modes_right_chooses_b", 2, {pad::right}, 1},
                      ChoiceCase{
                          "two_modes_right_twice_wraps_to_a", 2, {pad::right, pad::right}, 0},
                      ChoiceCase{"two_modes_left_wraps_to_b", 2, {pad::left}, 1},
                      ChoiceCase{"three_modes_left_wraps_to_c", 3, {pad::left}, 2},
                      ChoiceCase{"three_modes_right_twice_is_c", 3, {pad::right, pad::right}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Down at 2 moves the highlight to the second item, so the right at 4 reaches an item that has no
// choice.
TEST_F(MenuTest, ChoiceChangesOnlyOnThePlayItem) {
  SaveRecord record;
  record.set_unlocked_mode_count(3);
  write_save(record);
  Loop& menu = root(menu_scene);
  Input input;
  press(input, 2, pad::down);
  press(input, 4, pad::right);
  run(6, input);
  EXPECT_EQ(item(menu, 0).get_int("mode"), 0);
  EXPECT_EQ(menu.get_int("mode"), 0);
  EXPECT_EQ(plays_of("ef_kon"), 0);
}

TEST_F(MenuTest, TheUnlockChordOffersEveryModeWithoutTouchingTheRecord) {
  Loop& menu = root(menu_scene);
  Input input;
  // Assigning input[f] sets the whole pad state for that frame, so button6 at 4 replaces button5.
  // The chord is pressed at 6 and released at 8.
  input[2] = pad::button5;  // one button alone does nothing
  input[4] = pad::button6;
  input[6] = unlock_chord;
  input[8] = 0;
  press(input, 10, pad::left);
  int max_before_chord = -1;
  // The sample at frame 6 still shows mode_max 0. Left at 10 then wraps from mode 0 to 2, which
  // needs three choosable modes.
  run(12, input, [&](long long frame, Loop& m) {
    if (frame == 6) max_before_chord = m.object(0).get_int("mode_max");
  });
  EXPECT_EQ(max_before_chord, 0);
  EXPECT_EQ(item(menu, 0).get_int("mode_max"), 3);
  EXPECT_EQ(menu.get_int("mode"), 2) << "the chord's modes stay choosable after it is released";
  EXPECT_EQ(data_.save_record().unlocked_mode_count(), 0);
  EXPECT_FALSE(fs::exists(game_.save_file()));
}

// Up from the play item wraps to the exit item, and button1 at 4 picks it.
TEST_F(MenuTest, ExitItemEndsTheMenu) {
  Loop& menu = root(menu_scene);
  Input input;
  press(input, 2, pad::up);
  press(input, 4, pad::button1);
  const long long shown = run(100, input);
  EXPECT_TRUE(menu.ended());
  EXPECT_EQ(shown, 5) << "the loop stops at the start of the frame after the press";
  EXPECT_EQ(plays_of("kati"), 1);
}

// left_cell and right_cell are "cursor" image cells; a choice swaps the plain cells 1/0 for 0/1,
// and the lit cells add 2 to each.
struct ArrowCase {
  const char* name;
  int unlocked;
  int frame;  // the frame whose picture is checked
  int left_cell;
  int right_cell;
};

class MenuArrowTest : public MenuTest, public ::testing::WithParamInterface<ArrowCase> {};

// Arrows point outwards with a choice and inwards without, and switch to
// their lit cells every 20 frames of the item's age.
TEST_P(MenuArrowTest, HighlightedItemShowsItsArrows) {
  SaveRecord record;
  record.set_unlocked_mode_count(GetParam().unlocked);
  write_save(record);
  root(menu_scene);
  kit_.set_recording(false);
  // Recording starts from the callback at frame - 1, so the records hold a single frame's drawing,
  // as the count of two rotated draws below expects.
  run(GetParam().frame + 1, {}, [&](long long frame, Loop&) {
    if (frame == GetParam().frame - 1) {
      kit_.clear_records();
      kit_.set_recording(true);
    }
  });
  auto left = draws_of(DrawOp::image_rotated, image_handle("cursor", GetParam().left_cell));
  auto right = draws_of(DrawOp::image_rotated, image_handle("cursor", GetParam().right_cell));
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty());
  // Both arrows sit on the play item's row, at y 224, and 96 to either side of its centre x of
  // 320: 224 and 416.
  EXPECT_EQ(left[0].args[0], 224);
  EXPECT_EQ(left[0].args[1], 224);
  EXPECT_EQ(right.back().args[0], 416);
  EXPECT_EQ(right.back().args[1], 224);
  // Only the play item is highlighted: two arrows a frame.
  EXPECT_EQ(draws_of(DrawOp::image_rotated).size(), 2u);
}

// Frames 5 and 45 show plain cells and frame 25 shows lit ones, matching a switch every 20 frames
// of the item's age.
INSTANTIATE_TEST_SUITE_P(Cells, MenuArrowTest,
                         ::testing::Values(ArrowCase{"no_choice_points_inwards", 0, 5, 1, 0},
                                           ArrowCase{"choice_points_outwards", 2, 5, 0, 1},
                                           ArrowCase{"no_choice_lit", 0, 25, 3, 2},
                                           ArrowCase{"choice_lit", 3, 25, 2, 3},
                                           ArrowCase{"choice_plain_again", 3, 45, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// right_count falls by 8 each step, 184, 176, ... down to 0 at k = 23, 24 steps in all from 192,
// and counts[24] shows that it stays at 0 instead of going negative.
TEST_F(MenuTest, AChangedChoiceFlashesItsArrowFor24Steps) {
  SaveRecord record;
  record.set_unlocked_mode_count(2);
  write_save(record);
  Loop& menu = root(menu_scene);
  Input input;
  press(input, 2, pad::right);
  std::vector<int> counts;
  run(30, input, [&](long long frame, Loop& m) {
    if (frame >= 3) counts.push_back(m.object(0).get_int("right_count"));
  });
  // Raised to 192 and lowered by 8 in the step of the press itself, so the
  // next picture shows 184.
  ASSERT_GE(counts.size(), 25u);
  for (int k = 0; k < 24; ++k) EXPECT_EQ(counts[k], 184 - 8 * k) << k;
  EXPECT_EQ(counts[24], 0);
  EXPECT_EQ(item(menu, 0).get_int("left_count"), 0);
}

}  // namespace
}  // namespace vertil::testing
