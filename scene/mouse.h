// The mouse: an object whose centre is the pointer, with its buttons (1 left,
// 2 right, 4 middle), wheel and previous state. An ended mouse (a window's
// copy while the pointer is elsewhere or covered) reports nothing to the
// per-requester tests.
#pragma once

#include "engine/obj.h"

namespace vertil {

class Mouse : public Obj {
 public:
  explicit Mouse(SceneBase* owner) : Obj(owner) { set_shape(0); }

  void set_buttons(int bits) { buttons_ = bits; }
  int buttons() const { return buttons_; }
  void set_previous_buttons(int bits) { previous_buttons_ = bits; }
  int previous_buttons() const { return previous_buttons_; }
  int pressed_buttons() const { return buttons_ & ~previous_buttons_; }
  // 0 when ended or captured by another requester; else 1 when any bit of
  // the mask is held.
  int is_held_for(int requester, int mask) const;
  int is_pressed_for(int requester, int mask) const;
  void set_wheel(int notches) { wheel_ = notches; }
  int wheel() const { return wheel_; }
  void set_capture(int requester) { capture_ = requester; }
  int capture() const { return capture_; }
  Mouse& release_capture() {
    capture_ = 0;
    return *this;
  }
  double moved_x() const { return x() - previous_x_; }
  double moved_y() const { return y() - previous_y_; }
  // Remembers the current position as the previous one (end of frame).
  void remember_position() {
    previous_x_ = x();
    previous_y_ = y();
  }

 private:
  bool available_for(int requester) const {
    return !ended() && (capture_ == 0 || capture_ == requester);
  }

  int buttons_ = 0;
  int previous_buttons_ = 0;
  int wheel_ = 0;
  int capture_ = 0;
  double previous_x_ = 0.0;
  double previous_y_ = 0.0;
};

inline int Mouse::is_held_for(int requester, int mask) const {
  return available_for(requester) && (buttons_ & mask) != 0 ? 1 : 0;
}

inline int Mouse::is_pressed_for(int requester, int mask) const {
  return available_for(requester) && (pressed_buttons() & mask) != 0 ? 1 : 0;
}

}  // namespace vertil
