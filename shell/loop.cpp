/*
 * Drives a scene's frames. run repeats flush, input sampling, clearing, drawing, flipping,
 * stepping and end_frame until the kit reports a message result, the end flag is set or the pad
 * feed stops. sample_input and end_frame bracket each frame: the first sets the current pad,
 * buttons and pointer, and the second turns them into the previous state and paces the frame. The
 * copy constructor rebinds every copied part to the copy, and run_child nests a new scene inside a
 * callback.
 */
#include "shell/loop.h"

#include <memory>

#include "platform/kit.h"
#include "resources/core.h"

namespace vertil {

namespace {
// A scene's partition grid, in pixels.
constexpr double partition_cell_size = 32.0;
// Frames start at least this many milliseconds apart (about 30 a second).
constexpr int frame_ms = 33;
}  // namespace

Loop::Loop(Core* hub, Loop* parent, Callback callback)
    : SceneBase(partition_cell_size),
      Cwindow(this, "", callback),
      hub_(hub),
      parent_(parent),
      pad_feed_(parent != nullptr ? parent->pad_feed_ : nullptr),
      mouse_(this),
      labels_(this),
      hits_(this) {
  int width = 0;
  int height = 0;
  int bits = 0;
  // The kit's screen size sets the scene's own span, so the scene covers the screen.
  kit().kit_get_screen_state(width, height, bits);
  set_x_span(0, width);
  set_y_span(0, height);
  set_kind(obj_kind::scene);
}

Loop::Loop(const Loop& source, Core* hub)
    : SceneBase(source),
      Cwindow(source),
      hub_(hub),
      frame_start_(source.frame_start_),
      first_frame_(source.first_frame_),
      menu_keys_(source.menu_keys_),
      parent_(nullptr),
      slot_count_(source.slot_count_),
      pad_(source.pad_),
      mouse_(source.mouse_),
      window_order_(source.window_order_),
      windows_(source.windows_),
      objects_(source.objects_),
      free_ids_(source.free_ids_),
      destroy_queue_(source.destroy_queue_),
      pending_(source.pending_),
      labels_(source.labels_),
      hits_(source.hits_) {
  set_scene(this);
  mouse_.set_scene(this);
  for (auto& [name, window] : windows_) window.set_scene(this);
  int place = 0;
  for (Obj& o : objects_) {
    o.set_scene(this);
    // Deque order is id order, so each object's place is its id.
    o.set_table_place(this, place++);
  }
  for (Obj& o : pending_) o.set_scene(this);
  labels_.set_scene(this);
  hits_.set_scene(this);
}

Kit& Loop::kit() {
  return hub_->kit();
}

void Loop::step() {
  Cwindow::step();
  step_windows();
}

void Loop::draw_window() {
  draw(phase::draw);
  layers().draw_all();
  draw(phase::overlay);
  draw_windows();
  draw(phase::overlay);
}

int Loop::run() {
  start();
  int r = 0;
  for (;;) {
    r = kit().ProcessMessage();
    if (r != 0) break;
    if (ended()) break;
    if (pad_feed_ != nullptr && pad_feed_->is_stopped()) break;
    flush();
    sample_input();
    kit().kit_clear_screen();
    draw_window();
    kit().kit_flip_screen();
    step();
    end_frame();
  }
  finish();
  return r;
}

void Loop::sample_input() {
  Kit& k = kit();
  // The kit's state holds still within a frame, so one read serves both.
  const int live = k.kit_get_pad_state(pad::keyboard_and_pad1 | (menu_keys_ ? pad::menu_keys : 0));
  const int bits = pad_feed_ != nullptr ? pad_feed_->next_frame_bits(live) : live;
  if (first_frame_) {
    // Seeding the previous state with the current one means keys already held on entry do not
    // count as presses on the first frame.
    pad_.set_previous(bits);
    mouse_.set_previous_buttons(k.kit_get_mouse_buttons());
    first_frame_ = false;
  }
  frame_start_ = k.kit_now_ms(0);
  pad_.set_current(bits);
  mouse_.set_buttons(k.kit_get_mouse_buttons());
  int x = 0;
  int y = 0;
  k.kit_get_mouse_point(x, y);
  mouse_.set_position(Point(x, y));
  mouse_.set_wheel(k.kit_get_mouse_wheel());
}

void Loop::end_frame() {
  pad_.set_previous(pad_.current());
  mouse_.set_previous_buttons(mouse_.buttons());
  mouse_.remember_position();
  // Sleeps rather than spins: a scene idling in a menu must not burn a core.
  Kit& k = kit();
  const int length = pad_feed_ != nullptr ? pad_feed_->frame_ms(frame_ms) : frame_ms;
  while (k.kit_now_ms(0) - frame_start_ < length) k.kit_wait_until_ms(frame_start_ + length);
  add_age(1);
}

void Loop::run_child(Callback callback) {
  run_child(callback, pad_feed_);
}

void Loop::run_child(Callback callback, PadFeed* feed) {
  auto child = std::make_unique<Loop>(hub_, this, callback);
  // Replaces the parent's feed that the constructor copied.
  child->pad_feed_ = feed;
  child_ = child.get();
  child->run();
  // The child is destroyed when run_child returns, after child_ is cleared.
  child_ = nullptr;
}

}  // namespace vertil
