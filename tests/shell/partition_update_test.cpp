// An object's registration in its scene's partition as it moves: the step's
// update must leave every cell holding the ids that leaving all the old
// cells and entering the new ones gives, whatever happened to the object or
// its footprint before; and moving within the same cells must not count as
// a change of those cells (the probes' kept answers rely on both).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/partition.h"
#include "shell/loop.h"
#include "sim/simulate.h"
#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

struct UpdateCase {
  const char* name;
  // Changes the object `id` (32 x 32, centre (48, 48)) before its update.
  std::function<void(Loop& scene, int id)> change;
  // Whether the cells it covered before keep their generations.
  bool cells_untouched;
};

// Lets gtest print a case by its name rather than raw bytes; the struct holds a std::function.
void PrintTo(const UpdateCase& c, std::ostream* os) {
  *os << c.name;
}

// The update as leaving every old cell and entering the new ones.
void leave_and_enter(Obj& o) {
  const Point recorded = o.footprint().recorded_centre();
  // An unchanged centre skips everything, so the reference only acts on an object that moved;
  // every case moves it.
  if (o.x() == recorded.real() && o.y() == recorded.imag()) return;
  // The new centre is recorded first, then all old cells are left and the current ones entered.
  o.footprint().set_recorded_centre(o.position());
  o.leave_partition();
  o.enter_partition();
}

std::vector<int> ids_in(const Loop& scene, Cell cell) {
  const PartitionItem* item = scene.cell_item(cell);
  // A cell with no item counts as holding no ids.
  return item == nullptr ? std::vector<int>{} : item->ids().ids();
}

std::uint64_t generation_in(const Loop& scene, Cell cell) {
  const PartitionItem* item = scene.cell_item(cell);
  // A cell with no item counts as generation 0.
  return item == nullptr ? 0 : item->generation();
}

class PartitionUpdate : public ::testing::Test,
                        public testing::SceneFixture,
                        public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(PartitionUpdate, CellsHoldWhatLeavingAndEnteringGives) {
  const UpdateCase& c = GetParam();
  // Left/top 32 and size 32 put the centre at (48, 48).
  const int id = put(make("block", 32, 32, 32, 32));
  put(make("block", 64, 32, 32, 32));  // a neighbour sharing cells
  Obj& o = scene.object(id);
  // After this small move the update has a new position to register, giving a known starting
  // registration.
  o.move(0.25, 0);
  o.update_partition();  // registered where it stands
  const std::vector<Cell> cells_before = o.footprint().cells();
  std::vector<std::uint64_t> generations_before;
  for (const Cell& cell : cells_before) generations_before.push_back(generation_in(scene, cell));

  // The twin starts as a copy of the scene, gets the same change, and then uses the reference
  // update, so the real update can be compared against it.
  Loop twin(scene, &data);
  c.change(scene, id);
  c.change(twin, id);
  scene.object(id).update_partition();
  leave_and_enter(twin.object(id));

  // Compares every cell in a 20 x 20 window, which includes cells around the object's old and new
  // places.
  for (int row = -4; row < 16; ++row) {
    for (int column = -4; column < 16; ++column) {
      const Cell cell{column, row};
      EXPECT_EQ(ids_in(scene, cell), ids_in(twin, cell)) << "cell " << column << "," << row;
    }
  }
  bool untouched = true;
  for (std::size_t i = 0; i < cells_before.size(); ++i) {
    // The cells count as untouched only if every one of them kept its recorded generation.
    untouched = untouched && generation_in(scene, cells_before[i]) == generations_before[i];
  }
  EXPECT_EQ(untouched, c.cells_untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartitionUpdate,
    ::testing::Values(UpdateCase{"moved_within_its_cells",
                                 [](Loop& s, int id) { s.object(id).move(3, 2); }, true},
                      UpdateCase{"moved_across_a_column_boundary",
                                 [](Loop& s, int id) { s.object(id).move(40, 0); }, false},
                      UpdateCase{"moved_across_a_row_boundary",
                                 [](Loop& s, int id) { s.object(id).move(0, 40); }, false},
                      UpdateCase{"widened_past_a_boundary_and_moved",
                                 [](Loop& s, int id) {
                                   s.object(id).set_width(100);
                                   s.object(id).move(1, 0);
                                 },
                                 false},
                      UpdateCase{"renumbered_and_moved_within_its_cells",
                                 [](Loop& s, int id) {
                                   // The cells stay the same, but they must drop the old id and
                                   // hold the new one.
                                   s.object(id).set_id(id + 5);
                                   s.object(id).move(1, 0);
                                 },
                                 false},
                      UpdateCase{"left_the_partition_and_moved_within_its_cells",
                                 [](Loop& s, int id) {
                                   // The object is out of the partition, so its cells must get it
                                   // back.
                                   s.object(id).leave_partition();
                                   s.object(id).move(1, 0);
                                 },
                                 false},
                      UpdateCase{"footprint_computed_elsewhere_and_moved_within_its_cells",
                                 [](Loop& s, int id) {
                                   Obj far(&s, "x", "default", nullptr, 300, 300, 32, 32, 0);
                                   // The footprint now describes a box at (300, 300) instead of
                                   // where the object stands.
                                   s.object(id).footprint().compute(far);
                                   s.object(id).move(1, 0);
                                 },
                                 false},
                      UpdateCase{"assigned_a_probe_body_tried_elsewhere",
                                 [](Loop& s, int id) {
                                   Simulate probe(s.object(id));
                                   probe.try_at(Point(200, 200), any_label, 1);
                                   // The assigned body carries the probe's state, and the position
                                   // then returns to within the original cells.
                                   s.object(id) = probe.body();
                                   s.object(id).set_position(Point(49, 48));
                                 },
                                 false},
                      UpdateCase{"assigned_a_copy_of_itself_and_moved_within_its_cells",
                                 [](Loop& s, int id) {
                                   const Obj copy = s.object(id);
                                   // Even assigning a copy of itself must lead the next update to
                                   // rewrite its cells.
                                   s.object(id) = copy;
                                   s.object(id).move(1, 0);
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil
