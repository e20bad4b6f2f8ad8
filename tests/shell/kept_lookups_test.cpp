// What objects and layers keep between frames instead of finding it again:
// an object's window and picture entry, a layer's objects, and the change
// count that lets the probes' memo trust an unchanged neighbour. Each is
// checked against the plain lookup after every kind of change that could
// make it stale.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/obj.h"
#include "platform/headless_kit.h"
#include "resources/core.h"
#include "shell/loop.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"
#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

using testing::callback_log;
using testing::quiet_callback;

// --- an object's window ---------------------------------------------------------

class KeptWindowTest : public ::testing::Test, public testing::SceneFixture {};

struct WindowCase {
  const char* name;
  // Changes the scene or the object after the object (named for window "a",
  // open at left 10) found its window once; returns the scene the object
  // now belongs to.
  std::function<Loop*(Loop& scene, Core& hub, Obj& object, std::unique_ptr<Loop>& copy)> change;
  // The window the object must find afterwards: its name in that scene, or
  // nothing (null expected).
  const char* expected_name;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptWindow : public KeptWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(KeptWindow, FoundAgainAfterTheChange) {
  const WindowCase& c = GetParam();
  scene.open_window("a", nullptr, 10, 0, 100, 100);
  scene.open_window("b", nullptr, 20, 0, 100, 100);
  Obj object = make("thing", 0, 0, 8, 8);
  object.set_window_name("a");
  ASSERT_EQ(object.window(), scene.window("a"));

  std::unique_ptr<Loop> copy;
  Loop* now = c.change(scene, data, object, copy);
  Obj* expected = c.expected_name == nullptr ? nullptr : now->window(c.expected_name);
  EXPECT_EQ(object.window(), expected);
  if (expected != nullptr) {
    EXPECT_EQ(object.window()->left(), expected->left());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptWindow,
    ::testing::Values(WindowCase{"window_name_changed",
                                 [](Loop& s, Core&, Obj& o, std::unique_ptr<Loop>&) {
                                   o.set_window_name("b");
                                   return &s;
                                 },
                                 "b"},
                      WindowCase{"window_name_changed_to_the_scene",
                                 [](Loop& s, Core&, Obj& o, std::unique_ptr<Loop>&) {
                                   o.set_window_name("");
                                   return &s;
                                 },
                                 ""},
                      WindowCase{"window_closed",
                                 [](Loop& s, Core&, Obj&, std::unique_ptr<Loop>&) {
                                   s.close_window("a");
                                   return &s;
                                 },
                                 nullptr},
                      WindowCase{"window_closed_and_opened_again_elsewhere",
                                 [](Loop& s, Core&, Obj&, std::unique_ptr<Loop>&) {
                                   s.close_window("a");
                                   s.open_window("a", nullptr, 300, 0, 50, 50);
                                   return &s;
                                 },
                                 "a"},
                      WindowCase{"other_window_closed",
                                 [](Loop& s, Core&, Obj&, std::unique_ptr<Loop>&) {
                                   s.close_window("b");
                                   return &s;
                                 },
                                 "a"},
                      WindowCase{"named_window_opened_after_a_miss",
                                 [](Loop& s, Core&, Obj& o, std::unique_ptr<Loop>&) {
                                   o.set_window_name("c");
                                   EXPECT_EQ(o.window(), nullptr);
                                   s.open_window("c", nullptr, 40, 0, 10, 10);
                                   return &s;
                                 },
                                 "c"},
                      WindowCase{"object_moved_into_a_copy_of_the_scene",
                                 [](Loop& s, Core& hub, Obj& o, std::unique_ptr<Loop>& copy) {
                                   copy = std::make_unique<Loop>(s, &hub);
                                   o.set_scene(copy.get());
                                   return copy.get();
                                 },
                                 "a"}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The objects of a copy of the scene find the copy's windows, not the
// source's, even after drawing in the source (which found them there).
TEST_F(KeptWindowTest, CopiedSceneObjectsFindTheCopysWindows) {
  scene.open_window("a", nullptr, 10, 0, 100, 100);
  Obj o = make("thing", 0, 0, 8, 8);
  const int id = put(o, "a");
  ASSERT_GE(id, 0);
  ASSERT_EQ(scene.object(id).window(), scene.window("a"));
  Loop copy(scene, &data);
  EXPECT_EQ(copy.object(id).window(), copy.window("a"));
  EXPECT_NE(copy.object(id).window(), scene.window("a"));
  EXPECT_EQ(copy.window("a")->window(), copy.window("a"));
}

// --- an object's picture entry ---------------------------------------------------

class KeptPictureTest : public ::testing::Test {
 protected:
  KeptPictureTest() {
    test::write_png(dir.file("pic.png"), 64, 32);
    test::write_png(dir.file("other.png"), 32, 32);
    data.images().load_file(dir.file("pic.png"), 32, 32);
    data.images().load_file(dir.file("other.png"), 0, 0);
  }
  // The handle the object draws with: -1 when the kit drew nothing (the
  // kit refuses a handle it does not know).
  int drawn_handle(Obj& o, Graphs& table) {
    kit.clear_records();
    o.draw_image_rotated_with(table);
    for (const auto& call : kit.draw_calls()) {
      if (call.op == HeadlessKit::DrawOp::image_rotated) return call.handle;
    }
    return -1;
  }

  HeadlessKit kit;
  Core data{kit};
  Loop scene{&data, nullptr, nullptr};
  test::TempDir dir{"keptpicture"};
};

struct PictureCase {
  const char* name;
  // Changes after the object (image "pic", cell 0) drew once; returns the
  // table the object draws with next.
  std::function<Graphs*(Core& hub, Obj& object, Graphs& spare)> change;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptPicture : public KeptPictureTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(KeptPicture, DrawsTheHandleThePlainLookupGives) {
  Obj o(&scene, "", "", nullptr, 10, 10, 32, 32, 0);
  o.set_image("pic", 0);
  const int first = drawn_handle(o, data.images());
  ASSERT_EQ(first, data.images().handle("pic", 0));
  ASSERT_NE(first, -1);

  // Another table with its own load of the same files.
  Graphs spare(kit);
  spare.load_file(dir.file("pic.png"), 32, 32);
  spare.load_file(dir.file("other.png"), 0, 0);
  Graphs* table = GetParam().change(data, o, spare);
  const int expected = table->handle(o.image(), o.cell());
  EXPECT_EQ(drawn_handle(o, *table), expected);
  EXPECT_NE(expected, first) << "the case changes nothing the draw shows";
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptPicture,
    ::testing::Values(PictureCase{"image_renamed",
                                  [](Core& hub, Obj& o, Graphs&) {
                                    o.set_image("other", 0);
                                    return &hub.images();
                                  }},
                      PictureCase{"cell_changed",
                                  [](Core& hub, Obj& o, Graphs&) {
                                    o.set_cell(1);
                                    return &hub.images();
                                  }},
                      PictureCase{"cell_moved_on",
                                  [](Core& hub, Obj& o, Graphs&) {
                                    o.add_cell(1);
                                    return &hub.images();
                                  }},
                      PictureCase{"renamed_to_a_missing_image",
                                  [](Core& hub, Obj& o, Graphs&) {
                                    o.set_image("missing", 0);
                                    return &hub.images();
                                  }},
                      PictureCase{"another_table",
                                  [](Core&, Obj&, Graphs& spare) { return &spare; }},
                      PictureCase{"table_assigned_over",
                                  [](Core& hub, Obj&, Graphs& spare) {
                                    hub.images() = spare;
                                    return &hub.images();
                                  }}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// A name drawn before its file was loaded keeps the empty entry it made
// (the table keeps the first of a name), the plain lookup's answer too.
TEST_F(KeptPictureTest, ImageLoadedAfterTheFirstDrawIsLookedUpAgain) {
  Obj o(&scene, "", "", nullptr, 10, 10, 32, 32, 0);
  o.set_image("late", 0);
  EXPECT_EQ(drawn_handle(o, data.images()), -1);
  test::write_png(dir.file("late.png"), 32, 32);
  const std::uint64_t stamp = data.images().stamp();
  data.images().load_file(dir.file("late.png"), 0, 0);
  EXPECT_NE(data.images().stamp(), stamp);
  EXPECT_EQ(drawn_handle(o, data.images()), data.images().handle("late", 0));
}

// --- a layer's objects -------------------------------------------------------------

// Logs the label of every object stepped, then runs the hook.
std::function<void(Obj&)>& step_hook() {
  static std::function<void(Obj&)> hook;
  return hook;
}

void hooked_callback(Obj& o) {
  if (o.phase() != phase::step) return;
  callback_log().push_back(o.label());
  if (step_hook()) step_hook()(o);
}

struct WalkCase {
  const char* name;
  // Runs once, from the step of the object labelled `from` (objects "a",
  // "b", "c" hold ids 0, 1, 2 in one layer).
  std::function<void(Loop& scene)> during_b;
  std::vector<std::string> stepped;
  const char* from = "b";
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class LayerWalk : public ::testing::Test,
                  public testing::SceneFixture,
                  public ::testing::WithParamInterface<WalkCase> {
 protected:
  ~LayerWalk() override { step_hook() = nullptr; }
};

Obj walker(Loop& scene, const std::string& label) {
  return Obj(&scene, label, "default", hooked_callback, 0, 0, 8, 8, 0);
}

TEST_P(LayerWalk, GoesOnFromTheNextIdAfterTheSetChanged) {
  for (const char* label : {"a", "b", "c"}) put(walker(scene, label));
  // A first walk finds the objects.
  scene.layers().step_all();
  callback_log().clear();
  bool done = false;
  step_hook() = [&](Obj& o) {
    if (o.label() != GetParam().from || done) return;
    done = true;
    GetParam().during_b(scene);
  };
  scene.layers().step_all();
  EXPECT_EQ(callback_log(), GetParam().stepped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayerWalk,
    ::testing::Values(WalkCase{"nothing_changed", [](Loop&) {}, {"a", "b", "c"}},
                      WalkCase{"later_object_destroyed",
                               [](Loop& s) {
                                 s.destroy_object_at(2);
                                 s.flush();
                               },
                               {"a", "b"}},
                      WalkCase{"own_object_destroyed",
                               [](Loop& s) {
                                 s.destroy_object_at(1);
                                 s.flush();
                               },
                               {"a", "b", "c"}},
                      WalkCase{"later_object_added",
                               [](Loop& s) {
                                 s.add(walker(s, "d"));
                                 s.flush();
                               },
                               {"a", "b", "c", "d"}},
                      // The earlier id is reused by a new object: below the walk, so not
                      // stepped in this walk; the later objects still are.
                      WalkCase{"earlier_id_reused",
                               [](Loop& s) {
                                 s.destroy_object_at(0);
                                 s.flush();
                                 s.add(walker(s, "d"));
                                 s.flush();
                               },
                               {"a", "b", "c"}},
                      // The later id reused by a new object: the walk reaches the new one.
                      WalkCase{"later_id_reused",
                               [](Loop& s) {
                                 s.destroy_object_at(2);
                                 s.flush();
                                 s.add(walker(s, "e"));
                                 s.flush();
                               },
                               {"a", "b", "e"}},
                      // The same from the first and the last member of the walk.
                      WalkCase{"later_object_added_by_the_last",
                               [](Loop& s) {
                                 s.add(walker(s, "d"));
                                 s.flush();
                               },
                               {"a", "b", "c", "d"},
                               "c"},
                      WalkCase{"last_id_reused_by_the_last",
                               [](Loop& s) {
                                 s.destroy_object_at(2);
                                 s.flush();
                                 s.add(walker(s, "e"));
                                 s.flush();
                               },
                               {"a", "b", "c"},
                               "c"},
                      WalkCase{"own_object_destroyed_by_the_first",
                               [](Loop& s) {
                                 s.destroy_object_at(0);
                                 s.flush();
                               },
                               {"a", "b", "c"},
                               "a"},
                      // b's id goes to d, after a's: the walk reaches it in b's place.
                      WalkCase{"two_added_and_one_destroyed_by_the_first",
                               [](Loop& s) {
                                 s.add(walker(s, "d"));
                                 s.add(walker(s, "e"));
                                 s.destroy_object_at(1);
                                 s.flush();
                               },
                               {"a", "d", "c", "e"},
                               "a"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// A copy of the scene steps and draws its own objects, even when its layers
// were copied from ones that had walked the source's.
TEST_F(KeptWindowTest, CopiedLayersWalkTheCopysObjects) {
  const int id = put(make("thing", 0, 0, 8, 8));
  scene.layers().step_all();
  scene.layers().draw_all();
  const int age = scene.object(id).age();
  Loop copy(scene, &data);
  copy.layers().step_all();
  EXPECT_EQ(copy.object(id).age(), age + 1);
  EXPECT_EQ(scene.object(id).age(), age);
}

// --- the change count ---------------------------------------------------------------

std::uint64_t& seen_in_draw() {
  static std::uint64_t seen = 0;
  return seen;
}

class ChangeCountTest : public ::testing::Test, public testing::SceneFixture {
 protected:
  ChangeCountTest() { seen_in_draw() = 0; }
};

void recording_draw(Obj& o) {
  if (o.phase() == phase::draw) seen_in_draw() = o.changes();
}

void turning_draw(Obj& o) {
  if (o.phase() != phase::draw) return;
  o.turn(90);
  o.turn(-90);
}

// Drawing places the object in screen coordinates and back: not a change
// when it comes back to the same bits, with the placed bit set meanwhile.
TEST_F(ChangeCountTest, DrawingAloneIsNoChange) {
  scene.open_window("w", nullptr, 32, 64, 200, 200);
  const int id = put(make("thing", 10, 20, 8, 8, recording_draw), "w");
  const std::uint64_t before = scene.object(id).changes();
  draw_frame();
  EXPECT_EQ(scene.object(id).changes(), before);
  EXPECT_NE(seen_in_draw() & ChangeCount::placed_bit, 0U);
  EXPECT_EQ(seen_in_draw() & ~ChangeCount::placed_bit, before + 2) << "the placing move, x and y";
}

TEST_F(ChangeCountTest, DrawingThroughAClippingViewIsNoChange) {
  Cwindow* w = scene.open_window("w", nullptr, 32, 64, 200, 200);
  w->set_view_size(100, 100);
  w->set_bounds(400, 400);
  w->scroll_view(5, 7);
  const int id = put(make("thing", 10, 20, 8, 8, recording_draw), "w");
  const std::uint64_t before = scene.object(id).changes();
  draw_frame();
  ASSERT_NE(seen_in_draw(), 0U) << "not drawn";
  EXPECT_EQ(scene.object(id).changes(), before);
}

// A window at a place whose addition does not undo: the object comes back
// a few bits off, which is a change.
TEST_F(ChangeCountTest, DrawingThatMovesTheObjectCounts) {
  scene.open_window("w", nullptr, 0.7, 0, 200, 200);
  const double window_left = scene.window("w")->left();
  // An object centre (left + 4) that the placing move does not bring back.
  double left = 0.1;
  while ((left + 4 + window_left) - window_left == left + 4) left += 0.1;
  const int id = put(make("thing", left, 20, 8, 8, recording_draw), "w");
  const double at = scene.object(id).x();
  ASSERT_EQ(at, left + 4);
  const std::uint64_t before = scene.object(id).changes();
  draw_frame();
  ASSERT_NE(std::bit_cast<std::uint64_t>(scene.object(id).x()), std::bit_cast<std::uint64_t>(at));
  EXPECT_GT(scene.object(id).changes(), before);
  EXPECT_EQ(scene.object(id).changes() & ChangeCount::placed_bit, 0U);
}

TEST_F(ChangeCountTest, ChangesMadeWhileDrawnCount) {
  scene.open_window("w", nullptr, 32, 64, 200, 200);
  const int id = put(make("thing", 10, 20, 8, 8, turning_draw), "w");
  const std::uint64_t before = scene.object(id).changes();
  draw_frame();
  EXPECT_GT(scene.object(id).changes(), before);
  EXPECT_EQ(scene.object(id).changes() & ChangeCount::placed_bit, 0U);
  // The next draw changes it again: no count is seen twice.
  const std::uint64_t after = scene.object(id).changes();
  draw_frame();
  EXPECT_GT(scene.object(id).changes(), after);
}

// An object whose callback promises, under a note, that its draw changes
// nothing (Obj::set_still_draw_note) is drawn unplaced when placing it
// would not change the bits of its centre. Whichever way it is drawn, it
// must see the same centre in its draw and end with the same centre and
// count as its twin drawn the plain way, beside it in the same window.
struct StillDrawCase {
  const char* name;
  double window_left;
  double window_top;
  // The centre both objects are given before the frame.
  std::function<Point(const Obj& window)> centre;
  // Done to the still object after its note was made.
  void (*after_note)(Obj& still);
  bool drawn_unplaced;
  bool counted;
};

void PrintTo(const StillDrawCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr int still_note = 7;

struct SeenInDraw {
  std::uint64_t x_bits = 0;
  std::uint64_t y_bits = 0;
  bool placed = false;
  int draws = 0;
};

std::vector<SeenInDraw>& seen_by_id() {
  static std::vector<SeenInDraw> seen;
  return seen;
}

void centre_recording_draw(Obj& o) {
  if (o.phase() != phase::draw) return;
  std::vector<SeenInDraw>& seen = seen_by_id();
  if (seen.size() <= static_cast<std::size_t>(o.id())) seen.resize(o.id() + 1);
  SeenInDraw& mine = seen[static_cast<std::size_t>(o.id())];
  mine.x_bits = std::bit_cast<std::uint64_t>(o.x());
  mine.y_bits = std::bit_cast<std::uint64_t>(o.y());
  mine.placed = o.changes_placed();
  ++mine.draws;
}

// A centre x that the placing move by the window's left edge does not bring
// back to its bits.
Point centre_not_undone(const Obj& w) {
  double x = 4.1;
  while ((x + w.left()) - w.left() == x) x += 0.1;
  return Point(x, 20);
}

class StillDraw : public ::testing::TestWithParam<StillDrawCase>, public testing::SceneFixture {};

TEST_P(StillDraw, EndsAsThePlacedDrawOfItsTwin) {
  const StillDrawCase& c = GetParam();
  seen_by_id().clear();
  Cwindow* w = scene.open_window("w", nullptr, c.window_left, c.window_top, 200, 200);
  const int still = put(make("thing", 0, 0, 8, 8, centre_recording_draw), "w");
  const int twin = put(make("thing", 0, 0, 8, 8, centre_recording_draw), "w");
  const Point centre = c.centre(*w);
  for (int id : {still, twin}) scene.object(id).set_position(centre);
  Obj& s = scene.object(still);
  s.note_unchanged(still_note);
  s.set_still_draw_note(still_note);
  c.after_note(s);
  const std::uint64_t still_before = s.changes();
  const std::uint64_t twin_before = scene.object(twin).changes();

  draw_frame();

  const SeenInDraw a = seen_by_id().at(static_cast<std::size_t>(still));
  const SeenInDraw b = seen_by_id().at(static_cast<std::size_t>(twin));
  ASSERT_EQ(a.draws, 1);
  ASSERT_EQ(b.draws, 1);
  EXPECT_EQ(a.placed, !c.drawn_unplaced);
  EXPECT_TRUE(b.placed);
  EXPECT_EQ(a.x_bits, b.x_bits) << "the centre seen in the draw";
  EXPECT_EQ(a.y_bits, b.y_bits) << "the centre seen in the draw";
  const Obj& after = scene.object(still);
  const Obj& twin_after = scene.object(twin);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(after.x()), std::bit_cast<std::uint64_t>(twin_after.x()));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(after.y()), std::bit_cast<std::uint64_t>(twin_after.y()));
  EXPECT_EQ(after.changes() - still_before, twin_after.changes() - twin_before);
  EXPECT_EQ(after.changes() != still_before, c.counted);
  EXPECT_FALSE(after.changes_placed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StillDraw,
    ::testing::Values(
        StillDrawCase{"CornerAtTheOrigin", 0, 0, [](const Obj&) { return Point(10, 20); },
                      [](Obj&) {}, true, false},
        StillDrawCase{"CornerAtTheOriginCentreAtMinusZero", 0, 0,
                      [](const Obj&) { return Point(-0.0, 20); }, [](Obj&) {}, false, true},
        StillDrawCase{"CornerAtTheOriginCentreAtMinusZeroHeight", 0, 0,
                      [](const Obj&) { return Point(10, -0.0); }, [](Obj&) {}, false, true},
        StillDrawCase{"CornerAtTheOriginTinyCentre", 0, 0,
                      [](const Obj&) { return Point(5e-324, -5e-324); }, [](Obj&) {}, true, false},
        StillDrawCase{"CornerOffTheOrigin", 32, 64, [](const Obj&) { return Point(10, 20); },
                      [](Obj&) {}, false, false},
        StillDrawCase{"CornerWhoseMoveDoesNotUndo", 0.7, 0, centre_not_undone, [](Obj&) {}, false,
                      true},
        // 2^53 + 1 rounds back to 2^53, but 2^53 - 1 is exact: the centre
        // is kept by the placing move and not by the move back.
        StillDrawCase{"CornerKeptOneWayOnly", 1, 0,
                      [](const Obj&) { return Point(9007199254740992.0, 20); }, [](Obj&) {}, false,
                      true},
        StillDrawCase{"NoteEndedByAWrite", 0, 0, [](const Obj&) { return Point(10, 20); },
                      [](Obj& o) { o.set_int("written", 1); }, false, false},
        StillDrawCase{"NoteOfAnotherTag", 0, 0, [](const Obj&) { return Point(10, 20); },
                      [](Obj& o) { o.note_unchanged(still_note + 1); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy is not being drawn, whatever the source was doing.
TEST(ChangeCount, CopyDropsThePlacedBitAndAssignmentMovesPastBoth) {
  ChangeCount placed;
  placed.bump();
  placed.set_placed();
  const ChangeCount copy(placed);
  EXPECT_EQ(copy.value(), 1U);
  ChangeCount target;
  for (int i = 0; i < 5; ++i) target.bump();
  ChangeCount source;
  for (int i = 0; i < 5; ++i) source.bump();
  target = source;
  EXPECT_EQ(target.value(), 6U);
  ChangeCount low;
  target = low;
  EXPECT_EQ(target.value(), 7U);
}

}  // namespace
}  // namespace vertil
