// Layers, the partition and its footprints, labels and input state.
#include <gtest/gtest.h>

#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

using testing::callback_log;
using testing::logging_callback;

// Each test gets its own kit, core and loop, and the fixture's constructor empties the shared
// callback log, so entries never leak between tests.
class SceneServicesTest : public ::testing::Test, public testing::SceneFixture {};

TEST_F(SceneServicesTest, LayerDrawsAndStepsByAscendingId) {
  // Fills ids 0 to 9, so the ids put into the layer below exist in the scene's table; the objects'
  // own layer name plays no part in this separate Layers walk.
  for (int i = 0; i < 10; ++i) put(make("", 0, 0, 4, 4, logging_callback, "spare"));
  Layers layers(&scene);
  for (int id : {5, 2, 9}) layers.put("default", id);
  // Drops whatever the ten creations logged, so only the two walks remain.
  callback_log().clear();
  // The expected log shows draw_all giving phase 1 and step_all phase 2, each in ascending id
  // order although the ids went in as 5, 2, 9.
  layers.draw_all();
  layers.step_all();
  EXPECT_EQ(callback_log(),
            (std::vector<std::string>{"#2:1", "#5:1", "#9:1", "#2:2", "#5:2", "#9:2"}));
}

TEST_F(SceneServicesTest, LayerOrderFollowsCreationUntilSentBackOrBroughtFront) {
  Layers layers(&scene);
  // A layer is created on its first put and appended to the order, so "front" comes first here
  // whatever its name says.
  layers.put("front", 1);
  layers.put("back", 2);
  EXPECT_EQ(layers.order(), (std::vector<std::string>{"front", "back"}));
  layers.send_to_back("back");
  EXPECT_EQ(layers.order(), (std::vector<std::string>{"back", "front"}));
  layers.add_layer("top");
  layers.add_layer("front");
  // The end of the order is the front and its start the back, so this moves "front" past "top".
  layers.bring_to_front("front");
  EXPECT_EQ(layers.order(), (std::vector<std::string>{"back", "top", "front"}));
  EXPECT_EQ(layers.layer_name_at(0), "back");
  // Indexes outside the order, here 3 of three layers or -1, give an empty name rather than
  // throwing.
  EXPECT_EQ(layers.layer_name_at(3), "");
  EXPECT_EQ(layers.layer_name_at(-1), "");
  EXPECT_EQ(layers.find_layer("nope"), nullptr);
}

TEST_F(SceneServicesTest, RemoveIdAndRemoveLayer) {
  for (int i = 0; i < 6; ++i) put(make("", 0, 0, 4, 4, logging_callback, ""));
  Layers layers(&scene);
  layers.put("doomed", 3);
  layers.put("doomed", 4);
  layers.put("kept", 5);
  EXPECT_FALSE(layers.remove_id(7));
  // Removing a layer ends every object listed in it and drops its name from the order, while
  // object 5 in another layer stays alive.
  layers.remove_layer("doomed");
  EXPECT_TRUE(scene.object(3).ended());
  EXPECT_TRUE(scene.object(4).ended());
  EXPECT_FALSE(scene.object(5).ended());
  EXPECT_EQ(layers.order(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(layers.find_layer("doomed"), nullptr);
  layers.remove_layer("never");  // nothing happens
  EXPECT_TRUE(layers.remove_id(5));
  // Removing the last id leaves the layer findable, just empty.
  EXPECT_TRUE(layers.find_layer("kept")->ids().empty());
}

TEST_F(SceneServicesTest, LayerWalkThrowsForIdsOutsideTheTable) {
  Layers layers(&scene);
  // Layers accept any id, but the walk looks each one up in the scene's table; with no objects
  // created, id 0 is out of range.
  layers.put("default", 0);
  EXPECT_THROW(layers.draw_all(), std::out_of_range);
}

struct CoverCase {
  const char* name;
  double x, y, w, h;
  std::vector<Cell> cells;
};

class CoveredCellsTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredCellsTest, RowsOuterColumnsInnerWithMargin) {
  std::vector<Cell> cells;
  // The expectations read x and y as the centre: the first case's 32-square at 100 spans 84 to
  // 116, giving columns and rows 2 and 3.
  covered_cells(GetParam().x, GetParam().y, GetParam().w, GetParam().h, 32.0, cells);
  EXPECT_EQ(cells, GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Footprints, CoveredCellsTest,
    ::testing::Values(
        CoverCase{"square_32_at_100", 100, 100, 32, 32, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
        CoverCase{"point_at_64", 64, 64, 0, 0, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        CoverCase{"inside_one_cell_with_margin", 16, 16, 4, 4, {{0, 0}}},
        // -16 - r - 1 truncates toward zero, so column 0 is the first.
        CoverCase{"negative_side", -16, 16, 4, 4, {{0, 0}}},
        CoverCase{"reach_ends_exactly_on_a_boundary", 31, 16, 0, 0, {{0, 0}}},
        CoverCase{"reach_just_past_a_boundary", 31.5, 16, 0, 0, {{0, 0}, {1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionTest, CellKeysTruncateTowardZero) {
  // Truncation rather than flooring puts x = -0.5 in column 0, not -1.
  EXPECT_EQ(Partition::cell_key(Partition::cell_at(-0.5, 3.9)), "0,3");
  EXPECT_EQ(Partition::cell_key(Cell{3, -1}), "3,-1");
}

TEST(PartitionTest, EnterTwiceLeavesOneEntryLeaveReportsOnce) {
  Partition p(32.0);
  p.enter_cell(Cell{1, 1}, 7);
  p.enter_cell(Cell{1, 1}, 7);
  ASSERT_NE(p.cell_item(Cell{1, 1}), nullptr);
  EXPECT_EQ(p.cell_item(Cell{1, 1})->count(), 1);
  EXPECT_TRUE(p.leave_cell(Cell{1, 1}, 7));
  EXPECT_FALSE(p.leave_cell(Cell{1, 1}, 7));
  // Leaving a cell that was never entered reports false, and no item is created for it.
  EXPECT_FALSE(p.leave_cell(Cell{9, 9}, 7));
  EXPECT_NE(p.cell_item(Cell{1, 1}), nullptr) << "empty items stay";
  EXPECT_EQ(p.cell_item(Cell{9, 9}), nullptr);
}

TEST_F(SceneServicesTest, ObjectsWithCallbacksShareCellsAndSeeEachOtherOnce) {
  // make takes the top-left corner, so a is centred at (100, 100) and b at (116, 116); c overlaps
  // both.
  const int a = put(make("a", 84, 84, 32, 32));
  const int b = put(make("b", 100, 100, 32, 32));
  const int silent = put(make("c", 90, 90, 32, 32, nullptr));
  EXPECT_EQ(scene.object(a).footprint().cells(),
            (std::vector<Cell>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
  // neighbours leaves out the asking id and lists only partitioned objects.
  EXPECT_EQ(scene.object(a).footprint().neighbours(a), (std::vector<int>{b}));
  EXPECT_EQ(scene.object(b).footprint().neighbours(b), (std::vector<int>{a}));
  // Without a callback an object never computes its cells: nobody finds it.
  EXPECT_TRUE(scene.object(silent).footprint().cells().empty());
  EXPECT_TRUE(scene.object(silent).footprint().neighbours(silent).empty());
}

void walks_right(Obj& o) {
  if (o.phase() == phase::step) o.move(64, 0);
}

TEST_F(SceneServicesTest, MovingObjectsReRegisterAndDestroyedOnesLeaveAtOnce) {
  const int mover = put(make("m", 84, 84, 32, 32, walks_right));
  const int still = put(make("s", 84, 84, 32, 32));
  EXPECT_EQ(scene.object(still).footprint().neighbours(still), (std::vector<int>{mover}));
  // The step phase moves mover 64 right, and the partition update after it re-registers mover away
  // from still's cells.
  scene.object(mover).step();
  EXPECT_TRUE(scene.object(still).footprint().neighbours(still).empty());
  // The recorded centre is the new one: 100 + 64 = 164 across, still 100 down.
  EXPECT_EQ(scene.object(mover).footprint().recorded_centre(), Point(164, 100));
  const int other = put(make("o", 148, 84, 32, 32));
  EXPECT_EQ(scene.object(other).footprint().neighbours(other), (std::vector<int>{mover}));
  // Destroying takes mover out of the partition immediately.
  scene.destroy_object_at(mover);
  EXPECT_TRUE(scene.object(other).footprint().neighbours(other).empty())
      << "out of the partition before the flush";
}

TEST_F(SceneServicesTest, LabelsListIdsAscendingAndForgetRecycledIds) {
  // Ids 0 to 7, with the label "wall" on 1, 4 and 7.
  for (int i = 0; i < 8; ++i) put(make(i == 1 || i == 4 || i == 7 ? "wall" : "", 0, 0, 4, 4));
  Hit* walls = scene.labels().find_label("wall");
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(scene.labels().label_count("wall"), 3);
  EXPECT_EQ(walls->id_at(0), 1);
  EXPECT_EQ(walls->id_at(1), 4);
  EXPECT_EQ(walls->id_at(2), 7);
  EXPECT_EQ(walls->id_at(3), -1);
  EXPECT_EQ(walls->object_at(3), nullptr);
  scene.destroy_object_at(4);
  // After the flush the list closes up over id 4, so index 1 holds 7, and the Hit pointer taken
  // earlier still answers.
  scene.flush();
  EXPECT_EQ(scene.labels().label_count("wall"), 2);
  EXPECT_EQ(walls->id_at(1), 7);
  EXPECT_EQ(walls->object_at(1), &scene.object(7));
  EXPECT_FALSE(scene.labels().remove_id(3));
  EXPECT_EQ(scene.labels().find_label("nothing"), nullptr);
  EXPECT_EQ(scene.labels().label_count("nothing"), 0);
}

TEST(PadTest, PressedInTheFirstFrameOnlyHeldThroughout) {
  Pad pad;
  std::vector<int> pressed;
  std::vector<int> held;
  // Each frame sets the current bits, reads them, then copies current to previous, so a press
  // shows only while previous still lacks the bit.
  for (int bits : {0, 0x10, 0x10, 0x10, 0}) {
    pad.set_current(bits);
    pressed.push_back(pad.is_pressed(0x10));
    held.push_back(pad.is_held(0x10));
    pad.set_previous(pad.current());
  }
  EXPECT_EQ(pressed, (std::vector<int>{0, 1, 0, 0, 0}));
  EXPECT_EQ(held, (std::vector<int>{0, 1, 1, 1, 0}));
  pad.set_current(0x20);
  // Previous is 0 from the loop's last frame, so 0x20 is newly down and the mask reports a press.
  EXPECT_EQ(pad.is_pressed(0x10 | 0x20), 1);
  EXPECT_EQ(pad.pressed_bits(), 0x20);
}

TEST_F(SceneServicesTest, MouseCaptureEndAndMovement) {
  Mouse m(&scene);
  m.set_buttons(1);
  m.set_capture(5);
  // With capture on id 5, only that id sees the button.
  EXPECT_EQ(m.is_held_for(7, 1), 0);
  EXPECT_EQ(m.is_held_for(5, 1), 1);
  EXPECT_EQ(m.is_pressed_for(5, 1), 1);
  m.release_capture();
  EXPECT_EQ(m.is_held_for(7, 1), 1);
  // After release every id sees it, 0 included.
  EXPECT_EQ(m.is_held_for(0, 1), 1);
  m.set_ended(true);
  EXPECT_EQ(m.is_held_for(7, 1), 0);

  m.set_position(Point(100, 40));
  m.remember_position();
  m.set_position(Point(130, 30));
  // Movement subtracts the remembered position: 130 - 100 = 30 and 30 - 40 = -10.
  EXPECT_DOUBLE_EQ(m.moved_x(), 30.0);
  EXPECT_DOUBLE_EQ(m.moved_y(), -10.0);
}

}  // namespace
}  // namespace vertil

namespace vertil {
namespace {

TEST(PartitionTest, CellsNearAndFarFromTheScreenBehaveAlike) {
  Partition p(32.0);
  for (Cell cell :
       {Cell{0, 0}, Cell{-8, -8}, Cell{39, 31}, Cell{40, 0}, Cell{-9, 5}, Cell{1000, -1000}}) {
    EXPECT_EQ(p.cell_item(cell), nullptr) << Partition::cell_key(cell);
    p.enter_cell(cell, 3);
    p.enter_cell(cell, 1);
    ASSERT_NE(p.cell_item(cell), nullptr) << Partition::cell_key(cell);
    // The ids come back sorted, whatever order they entered in.
    EXPECT_EQ(p.cell_item(cell)->ids().ids(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(p.leave_cell(cell, 3));
    EXPECT_FALSE(p.leave_cell(cell, 3));
    EXPECT_EQ(p.cell_item(cell)->count(), 1);
  }
}

}  // namespace
}  // namespace vertil
