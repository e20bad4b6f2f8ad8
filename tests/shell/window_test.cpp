// Windows of a scene: order, activity, drawing through them, views and the
// mouse copies.
#include <gtest/gtest.h>

#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

using testing::callback_log;
using testing::logging_callback;

// Each test starts from a fresh kit and loop with an empty callback log.
class WindowTest : public ::testing::Test, public testing::SceneFixture {};

TEST_F(WindowTest, EmptyNameIsTheSceneAndUnknownNamesAreNull) {
  // The empty name stands for the scene itself, which acts as a window; any name that was never
  // opened gives null.
  EXPECT_EQ(scene.window(""), &scene);
  EXPECT_EQ(scene.window("nowhere"), nullptr);
}

TEST_F(WindowTest, OrderAndActiveWindowFollowOpeningLoweringAndRaising) {
  scene.open_window("a", nullptr, 0, 0, 10, 10);
  scene.open_window("b", nullptr, 0, 0, 10, 10);
  EXPECT_EQ(scene.window_order(), (std::vector<std::string>{"a", "b"}));
  // The newest window is last in the order and becomes active; "_acrive_window_name" holds the
  // same name as text.
  EXPECT_EQ(scene.active_window_name(), "b");
  EXPECT_EQ(scene.get_text("_acrive_window_name"), "b");
  scene.lower_window("b");
  // Lowering moves b to the start of the order, and the last window, a, becomes active.
  EXPECT_EQ(scene.window_order(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(scene.active_window_name(), "a");
  scene.raise_window("b");
  EXPECT_EQ(scene.active_window_name(), "b");
  scene.window("b")->set_asleep(true);
  // Once b is asleep, update_active_window passes over it and picks a.
  scene.update_active_window();
  EXPECT_EQ(scene.active_window_name(), "a") << "an asleep window cannot be active";
}

TEST_F(WindowTest, OpeningAnOpenNameReturnsItUnchanged) {
  Cwindow* first = scene.open_window("a", logging_callback, 0, 0, 10, 10);
  // Reopening "a" returns the first window and ignores the new callback and size.
  Cwindow* second = scene.open_window("a", testing::quiet_callback, 50, 50, 99, 99);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->callback(), logging_callback);
  EXPECT_DOUBLE_EQ(second->width(), 10);
  EXPECT_EQ(callback_log().size(), 1u) << "phase 0 ran once";
  EXPECT_EQ(first->kind(), obj_kind::window);
  EXPECT_EQ(first->window_name(), "a");
  EXPECT_EQ(first->window(), first);
}

// Records where it is asked to draw, and draws a dot there.
void draws_its_position(Obj& o) {
  if (o.phase() == phase::draw) {
    const int x = static_cast<int>(o.x());
    const int y = static_cast<int>(o.y());
    callback_log().push_back(std::to_string(x) + "," + std::to_string(y));
    // Loop::of gives the loop the object belongs to, and its kit draws a one-pixel box.
    Loop::of(o).kit().kit_draw_box(x, y, x + 1, y + 1, 0, 1);
  }
}

TEST_F(WindowTest, ObjectsDrawRelativeToTheirWindowAndReturnToTheirPlace) {
  scene.open_window("stage", nullptr, 100, 50, 200, 200);
  const int id = put(make("p", 0, 0, 20, 20, draws_its_position), "stage");
  scene.object(id).set_position(Point(10, 20));
  draw_frame();
  // The window sits at (100, 50), so the object at (10, 20) is drawn at (110, 70), and its own
  // position is put back afterwards.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"110,70"}));
  EXPECT_EQ(scene.object(id).position(), Point(10, 20));
}

TEST_F(WindowTest, ClippingWindowDrawsThroughItsViewAndSkipsWhatIsOutside) {
  Cwindow* w = scene.open_window("stage", nullptr, 100, 50, 200, 200);
  w->set_bounds(448, 480);
  w->set_view_size(100, 100);
  // The view is 100 wide and starts at 30, covering x from 30 to 130; the second object, centred
  // at 310, lies outside it and draws nothing.
  w->scroll_view(30, 0);
  const int seen = put(make("seen", 40, 40, 20, 20, draws_its_position), "stage");
  put(make("outside", 300, 300, 20, 20, draws_its_position), "stage");
  draw_frame();
  // Centre (50, 50) seen through a view scrolled by 30, in a window at (100, 50).
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"120,100"}));
  EXPECT_EQ(scene.object(seen).position(), Point(50, 50));
  ASSERT_EQ(kit.draw_calls().size(), 1u);
  // The clip reads left, top, right, bottom: the window's 200 x 200 starting at (100, 50).
  EXPECT_EQ(kit.draw_calls()[0].clip, (HeadlessKit::ClipArea{100, 50, 300, 250}))
      << "drawn clipped to the window rectangle";
  EXPECT_EQ(kit.clip_area(), (HeadlessKit::ClipArea{0, 0, 640, 480})) << "clip restored";
}

TEST_F(WindowTest, ViewIsClampedToTheBoundsRightAndBottomWinning) {
  Cwindow* w = scene.open_window("stage", nullptr, 0, 0, 448, 480);
  w->set_bounds(448, 480);
  w->set_view_size(100, 100);
  w->scroll_view(-50, 0);
  EXPECT_DOUBLE_EQ(w->view().left(), 0);
  w->scroll_view(1000, 1000);
  // Scrolling far past the bounds clamps the view so that it ends at 448 and 480.
  EXPECT_DOUBLE_EQ(w->view().right(), 448);
  EXPECT_DOUBLE_EQ(w->view().bottom(), 480);
  w->set_view_size(500, 100);
  w->scroll_view(0, 0);
  // A 500-wide view cannot fit into 448, so the right edge is kept at 448 and the left one gives
  // way.
  EXPECT_DOUBLE_EQ(w->view().right(), 448) << "a view wider than the bounds keeps the right edge";
}

TEST_F(WindowTest, ViewFollowsItsTargetOutOfTheDeadZone) {
  Cwindow* w = scene.open_window("stage", nullptr, 0, 0, 200, 200);
  w->set_bounds(1000, 1000);
  w->set_view_size(200, 200);
  const int id = put(make("hero", 90, 90, 20, 20), "stage");
  // The hero spans 90 to 110, which lies inside the dead zone.
  w->set_follow(id, 100, 100);
  w->follow();
  EXPECT_DOUBLE_EQ(w->view().left(), 0) << "inside the dead zone nothing moves";
  scene.object(id).move(300, 0);
  // Moving 300 right puts the hero's right edge at 110 + 300 = 410.
  w->follow();
  // Target right edge 410 must come to the dead zone's right edge 150.
  EXPECT_DOUBLE_EQ(w->view().left(), 260);
}

TEST_F(WindowTest, WindowAbovePointerCoversTheOneBelow) {
  scene.open_window("a", nullptr, 0, 0, 300, 300);
  scene.open_window("b", nullptr, 100, 100, 100, 100);
  kit.set_mouse_point(150, 150);
  scene.sample_input();
  // The pointer is read by sample_input, and the mouse copies are checked only after a step.
  scene.step();
  Cwindow& a = *scene.window("a");
  Cwindow& b = *scene.window("b");
  // b was opened later and lies above a, so at (150, 150), inside both, a's copy is ended as
  // covered; b's local position is 150 - 100 = 50 each way.
  EXPECT_TRUE(a.local_mouse().ended());
  EXPECT_FALSE(b.local_mouse().ended());
  EXPECT_FALSE(b.view_mouse().ended());
  EXPECT_EQ(b.local_mouse().position(), Point(50, 50));
  EXPECT_TRUE(scene.local_mouse().ended()) << "every window lies above the scene";

  // At (250, 250) only a contains the pointer.
  kit.set_mouse_point(250, 250);
  scene.sample_input();
  scene.step();
  EXPECT_FALSE(a.local_mouse().ended());
  EXPECT_TRUE(b.view_mouse().ended()) << "outside b";
  EXPECT_FALSE(b.local_mouse().ended()) << "nothing above b covers it";
}

TEST_F(WindowTest, CloseWindowDestroysItsObjectsAndErasesItAtOnce) {
  scene.open_window("a", nullptr, 0, 0, 10, 10);
  scene.open_window("b", nullptr, 0, 0, 10, 10);
  const int in_a = put(make("x", 0, 0, 4, 4), "a");
  const int in_b = put(make("y", 0, 0, 4, 4), "b");
  scene.close_window("a");
  EXPECT_EQ(scene.window("a"), nullptr);
  EXPECT_EQ(scene.window_order(), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(scene.object(in_a).ended());
  EXPECT_FALSE(scene.object(in_b).ended());
  // The ended object's id is freed at once, so it is the next free id taken.
  EXPECT_EQ(scene.take_free_id(), in_a);
}

TEST_F(WindowTest, WindowsDrawBottomFirstBetweenTheScenesOverlays) {
  Loop& s = scene;
  // With a callback and a label, the scene's own draw phases show up in the log.
  s.set_callback(logging_callback);
  s.set_label("scene");
  Cwindow* a = s.open_window("a", logging_callback, 0, 0, 10, 10);
  Cwindow* b = s.open_window("b", logging_callback, 0, 0, 10, 10);
  a->set_label("a");
  b->set_label("b");
  // Drops the phase 0 entries that were logged when the windows opened.
  callback_log().clear();
  draw_frame();
  // The scene runs phases 1 and 3 first, then the windows bottom first, a before b, and finally
  // scene phase 3 once more.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"scene:1", "scene:3", "a:1", "a:3", "b:1",
                                                      "b:3", "scene:3"}));
}

}  // namespace
}  // namespace vertil
