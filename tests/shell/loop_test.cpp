// The frame loop of a scene on the headless kit: order of a frame, input
// sampling across child scenes, ending, counters and frame pacing.
#include "shell/loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "resources/core.h"

namespace vertil {
namespace {

// Callbacks are plain functions, so they report through this log.
std::vector<std::string> events;

HeadlessKit& kit_of(Obj& o) {
  return static_cast<HeadlessKit&>(Loop::of(o).kit());
}

void log_event(const std::string& who, Obj& o) {
  events.push_back(who + ":" + std::to_string(o.phase()));
}

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }

  HeadlessKit kit;
  Core data{kit};
};

// Ends itself in the step of its third frame.
void ends_in_third_frame(Obj& scene) {
  log_event("scene", scene);
  if (scene.phase() == phase::step && scene.age() == 4) scene.set_ended(true);
}

TEST_F(LoopTest, EndFlagFinishesTheFrameThenRunsPhaseFour) {
  Loop scene(&data, nullptr, ends_in_third_frame);
  EXPECT_EQ(scene.run(), 0);
  // Per frame: draw 1, overlay twice (no windows), step. The frame that sets
  // the end flag still completes its end of frame (age +1) before phase 4.
  const std::vector<std::string> frame = {"scene:1", "scene:3", "scene:3", "scene:2"};
  std::vector<std::string> expected = {"scene:0"};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back("scene:4");
  EXPECT_EQ(events, expected);
  EXPECT_EQ(scene.age(), 6);
  EXPECT_EQ(kit.process_message_calls(), 4);
}

// Parent: starts a child in the step of its first frame while a key is held.
void child_reads_pad(Obj& scene) {
  Loop& loop = static_cast<Loop&>(scene);
  if (scene.phase() != phase::step) return;
  const int frame = scene.age() / 2;
  events.push_back("child frame " + std::to_string(frame) +
                   " held=" + std::to_string(loop.pad().is_held(pad::button1)) +
                   " pressed=" + std::to_string(loop.pad().is_pressed(pad::button1)));
  HeadlessKit& kit = kit_of(scene);
  if (frame == 0) kit.set_pad_bits(0);
  if (frame == 1) kit.set_pad_bits(pad::button1);
  if (frame == 2) scene.set_ended(true);
}

void parent_opens_child_on_press(Obj& scene) {
  Loop& loop = static_cast<Loop&>(scene);
  if (scene.phase() != phase::step) return;
  if (loop.pad().is_pressed(pad::button1)) {
    events.push_back("parent pressed");
    loop.run_child(child_reads_pad);
    events.push_back("parent resumed");
    scene.set_ended(true);
  }
}

TEST_F(LoopTest, KeyHeldWhenChildStartsIsHeldButNotNewlyPressed) {
  Loop scene(&data, nullptr, parent_opens_child_on_press);
  kit.set_pad_bits(0);
  kit.set_frame_hook([](HeadlessKit& k, long long call) {
    if (call == 1) k.set_pad_bits(pad::button1);
  });
  scene.run();
  const std::vector<std::string> expected = {
      "parent pressed",
      "child frame 0 held=1 pressed=0",
      "child frame 1 held=0 pressed=0",
      "child frame 2 held=1 pressed=1",
      "parent resumed",
  };
  EXPECT_EQ(events, expected);
}

void child_closes_window(Obj& scene) {
  log_event("child", scene);
  if (scene.phase() == phase::step && scene.age() == 2) kit_of(scene).request_close();
}

void parent_with_closing_child(Obj& scene) {
  if (scene.phase() == phase::init || scene.phase() == phase::finish) log_event("parent", scene);
  if (scene.phase() != phase::step) return;
  if (scene.age() == 0) {
    static_cast<Loop&>(scene).run_child(child_closes_window);
    events.push_back("parent resumed");
  }
}

TEST_F(LoopTest, ClosingTheWindowInAChildEndsBothLoopsInnermostFirst) {
  Loop scene(&data, nullptr, parent_with_closing_child);
  EXPECT_EQ(scene.run(), -1);
  const std::vector<std::string> tail(events.end() - 3, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"child:4", "parent resumed", "parent:4"}));
  EXPECT_EQ(events.front(), "parent:0");
  EXPECT_EQ(events[1], "child:0");
}

void counting_object(Obj&) {}

void scene_with_window_and_object(Obj& scene) {
  Loop& loop = static_cast<Loop&>(scene);
  if (scene.phase() == phase::init) {
    Cwindow* w = loop.open_window("stage", counting_object, 0, 0, 100, 100);
    w->add(Obj(&loop, "", "default", counting_object, 10, 10, 8, 8, 0));
    w->add(Obj(&loop, "", "default", nullptr, 10, 10, 8, 8, 0));
  }
  if (scene.phase() == phase::step && scene.age() == 18) scene.set_ended(true);
}

TEST_F(LoopTest, CountersGrowByOneForObjectsAndTwoForWindowsAndScenes) {
  Loop scene(&data, nullptr, scene_with_window_and_object);
  scene.run();
  // Ten frames; objects join in the first frame's flush.
  EXPECT_EQ(scene.age(), 20);
  EXPECT_EQ(scene.window("stage")->age(), 20);
  EXPECT_EQ(scene.object(0).age(), 10);
  EXPECT_EQ(scene.object(1).age(), 10) << "an object without a callback still ages";
}

std::vector<int> frame_starts;

void records_frame_starts(Obj& scene) {
  if (scene.phase() != phase::step) return;
  Loop& loop = static_cast<Loop&>(scene);
  frame_starts.push_back(loop.frame_start());
  const int frame = scene.age() / 2;
  if (frame == 2) kit_of(scene).advance_ms(50);  // a slow frame
  if (frame == 5) scene.set_ended(true);
}

TEST_F(LoopTest, FramesStartAtLeast33MsApartAndASlowFrameIsFollowedAtOnce) {
  frame_starts.clear();
  kit.set_now_ms(1000);
  Loop scene(&data, nullptr, records_frame_starts);
  scene.run();
  ASSERT_EQ(frame_starts.size(), 6u);
  const std::vector<int> expected = {1000, 1033, 1066, 1116, 1149, 1182};
  EXPECT_EQ(frame_starts, expected);
}

TEST_F(LoopTest, FrameOrderIsFlushInputClearDrawFlipStep) {
  // The draw calls land between the clear and the flip of each frame, and an
  // object added in a step is drawn from the next frame on.
  struct Local {
    static void box(Obj& o) {
      if (o.phase() == phase::draw) Loop::of(o).kit().kit_draw_box(1, 2, 3, 4, 0, 1);
    }
    static void scene(Obj& s) {
      Loop& loop = static_cast<Loop&>(s);
      if (s.phase() != phase::step) return;
      if (s.age() == 0) loop.add(Obj(&loop, "", "default", box, 0, 0, 4, 4, 0));
      if (s.age() == 2) s.set_ended(true);
    }
  };
  Loop scene(&data, nullptr, Local::scene);
  scene.run();
  std::vector<HeadlessKit::DrawOp> ops;
  for (const auto& call : kit.draw_calls()) ops.push_back(call.op);
  using Op = HeadlessKit::DrawOp;
  EXPECT_EQ(ops, (std::vector<Op>{Op::clear, Op::flip, Op::clear, Op::box, Op::flip}));
}

}  // namespace
}  // namespace vertil
