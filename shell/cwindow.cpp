/*
 * Runs one window. Each member object is built with the owning scene, and set_scene rebinds them
 * all together. Each step runs the window's own callback, derives the local and view mice from the
 * scene mouse, steps the layers, then clamps and follows the view. A clipping window draws its
 * members through call_through_view, which shifts each member from view to screen coordinates for
 * the draw.
 */
#include "shell/cwindow.h"

#include "platform/kit.h"
#include "shell/loop.h"

namespace vertil {

Cwindow::Cwindow(Loop* owner, std::string name, Callback callback)
    : Obj(owner),
      name_(std::move(name)),
      layers_(owner),
      view_(owner),
      follow_rect_(owner),
      bounds_(owner),
      local_mouse_(owner),
      view_mouse_(owner) {
  set_callback(callback);
}

void Cwindow::set_scene(SceneBase* scene) {
  Obj::set_scene(scene);
  layers_.set_scene(scene);
  for (Obj* o :
       {static_cast<Obj*>(&view_), static_cast<Obj*>(&follow_rect_), static_cast<Obj*>(&bounds_),
        static_cast<Obj*>(&local_mouse_), static_cast<Obj*>(&view_mouse_)}) {
    o->set_scene(scene);
  }
}

void Cwindow::add(const Obj& object) {
  Obj copy = object;
  copy.set_window_name(name_);
  copy.set_kind(obj_kind::in_table);
  // Reaches the scene's private queue through friendship; the object is not in the table until the
  // next flush.
  scene().pending_.push_back(std::move(copy));
}

Loop& Cwindow::scene() {
  return Loop::of(*this);
}

void Cwindow::call_placed(Obj& member, Callback f) {
  // The window's own flag first: most windows do not clip, and then the
  // member is not asked and the plain way is taken without a frame here.
  if (!clips_members()) {
    Obj::call_placed(member, f);
    return;
  }
  if (member.follow_view()) {
    call_through_view(member, f);
    return;
  }
  Obj::call_placed(member, f);
}

void Cwindow::call_through_view(Obj& member, Callback f) {
  if (!view_.overlaps_box(member)) return;
  scene().kit().kit_set_draw_area(static_cast<int>(left()), static_cast<int>(top()),
                                  static_cast<int>(left() + width()),
                                  static_cast<int>(top() + height()));
  {
    Placement placement(member);
    // View to screen: a member at x 60, with view left 40 and window left 100, draws at 120; the
    // shifts after f undo this in reverse order.
    placement.shift(-view_.left(), -view_.top());
    placement.shift(left(), top());
    f(member);
    placement.shift(-left(), -top());
    placement.shift(view_.left(), view_.top());
  }
  member.clip_off();
}

void Cwindow::draw_window() {
  draw(phase::draw);
  layers_.draw_all();
  draw(phase::overlay);
}

void Cwindow::step() {
  Obj::step();
  Loop& scene = this->scene();
  const Mouse& scene_mouse = scene.mouse();

  // Scene mouse in window coordinates: pointer x 150 with window left 100 gives 50.
  local_mouse_ = scene_mouse;
  local_mouse_.move_x(-left());
  local_mouse_.move_y(-top());

  // Covered when a live window above this one holds the pointer; every
  // open window lies above the scene itself.
  for (auto it = scene.window_order_.rbegin(); it != scene.window_order_.rend(); ++it) {
    Cwindow* w = scene.window(*it);
    // Names without an open window are skipped rather than stopping the walk.
    if (w == nullptr) continue;
    if (w == this) break;
    if (!w->ended() && !w->asleep() && scene_mouse.inside(*w)) {
      local_mouse_.set_ended(true);
      break;
    }
  }

  view_mouse_ = local_mouse_;
  // Adding the view origin gives content coordinates: local x 50 with view left 40 gives 90.
  view_mouse_.move_x(view_.left());
  view_mouse_.move_y(view_.top());
  // A mouse that is already covered stays ended; otherwise it ends when the pointer is outside
  // this window.
  if (!view_mouse_.ended()) view_mouse_.set_ended(!scene_mouse.inside(*this));

  layers_.step_all();
  clamp_view();
  // follow scrolls through scroll_view, so the view is clamped again after it moves.
  follow();
}

void Cwindow::clamp_view() {
  if (!clips_members()) return;
  if (bounds_.left() > view_.left()) view_.move_x(bounds_.left() - view_.left());
  if (bounds_.top() > view_.top()) view_.move_y(bounds_.top() - view_.top());
  // Right and bottom run after left and top: bounds 0..100 with a 150-wide view at 0 move the view
  // by -50, leaving its left edge at -50.
  if (bounds_.right() < view_.right()) view_.move_x(bounds_.right() - view_.right());
  if (bounds_.bottom() < view_.bottom()) view_.move_y(bounds_.bottom() - view_.bottom());
}

void Cwindow::set_view_size(double width, double height) {
  set_clips_members(true);
  view_.set_x_span(0, width);
  view_.set_y_span(0, height);
  clamp_view();
}

void Cwindow::scroll_view(double dx, double dy) {
  view_.move_x(dx);
  view_.move_y(dy);
  clamp_view();
}

void Cwindow::set_bounds(double width, double height) {
  bounds_.set_x_span(0, width);
  bounds_.set_y_span(0, height);
}

void Cwindow::set_follow(int id, double width, double height) {
  follow_rect_.set_id(id);
  follow_rect_.set_width(width);
  follow_rect_.set_height(height);
}

void Cwindow::follow() {
  if (follow_rect_.id() == -1) return;
  // Throws std::out_of_range when the followed id is outside the table.
  const Obj& target = scene().object(follow_rect_.id());
  follow_rect_.set_position(view_.position());
  double dx = 0;
  double dy = 0;
  if (follow_rect_.left() > target.left()) dx = follow_rect_.left() - target.left();
  if (follow_rect_.top() > target.top()) dy = follow_rect_.top() - target.top();
  if (follow_rect_.right() < target.right()) dx = follow_rect_.right() - target.right();
  if (follow_rect_.bottom() < target.bottom()) dy = follow_rect_.bottom() - target.bottom();
  // dx is how far the target pokes past the dead zone: zone left 100 and target left 90 give dx
  // 10, and the view scrolls 10 to the left.
  scroll_view(-dx, -dy);
}

}  // namespace vertil
