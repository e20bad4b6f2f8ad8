// A window of a scene: a rectangle with its own callback, draw layers,
// coordinate system, optional scrolling view with clipping, and its own
// view of the mouse. A scene is itself a window covering the screen.
#pragma once

#include <string>

#include "engine/obj.h"
#include "scene/layers.h"
#include "scene/mouse.h"

namespace vertil {

class Loop;

class Cwindow : public Obj {
 public:
  Cwindow(Loop* owner, std::string name, Callback callback);

  // The clip flag: objects of a clipping window are drawn through its view.
  bool follow_view() const override { return clips_members(); }
  // Own callback and age, the mouse copies, the layers, then the view.
  void step() override;

  void set_scene(SceneBase* scene) override;
  const std::string& name() const { return name_; }
  // Queues a copy of the object for the scene, stamped with this window's
  // name and kind 3; it enters the table at the next flush.
  void add(const Obj& object);
  // draw(1), the layers, draw(3).
  virtual void draw_window();
  // Moves the view back inside the bounds (right and bottom edges win).
  void clamp_view();
  // Turns clipping on with a view of that size at the origin.
  void set_view_size(double width, double height);
  void scroll_view(double dx, double dy);
  void set_bounds(double width, double height);
  // Follow the object with that id (-1: none), keeping it inside a dead
  // zone of that size centred on the view.
  void set_follow(int id, double width, double height);
  void follow();

  Obj& bounds() { return bounds_; }
  Obj& view() { return view_; }
  const Obj& view() const { return view_; }
  Layers& layers() { return layers_; }
  Mouse& local_mouse() { return local_mouse_; }
  Mouse& view_mouse() { return view_mouse_; }

 protected:
  // A member that follows the view is drawn through this window's view when
  // clipping is on: skipped when outside the view, otherwise drawn with
  // the draw area cut to the window. Any other goes the plain way.
  void call_placed(Obj& member, Callback f) override;

 private:
  // call_placed's way through the view, for a clipping window.
  [[gnu::noinline]] void call_through_view(Obj& member, Callback f);
  Loop& scene();

  std::string name_;
  Layers layers_;
  Obj view_;
  Obj follow_rect_;
  Obj bounds_;
  Mouse local_mouse_;
  Mouse view_mouse_;
};

}  // namespace vertil
