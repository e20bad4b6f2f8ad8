// A game pad made in memory with SDL's virtual joystick, for tests of the
// SDL kit's pad input: SDL reports it exactly like a plugged-in pad, with a
// game controller mapping of its own, so attaching, pressing and detaching
// it goes through the same events and calls as real hardware.
//
// Needs SDL's game controller subsystem running (the SDL kit starts it in
// kit_init) for the whole life of the pad: destroy or detach the pad before
// the kit ends.
#pragma once

namespace vertil::sdl {

class VirtualPad {
 public:
  // The pad's controls, named like SDL's standard controller.
  enum class Button {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
  };
  enum class Axis { left_x, left_y, right_x, right_y, left_trigger, right_trigger };

  VirtualPad() = default;
  ~VirtualPad() { detach(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Plugs the pad in (all controls at rest). False, with SDL's reason on
  // standard error, when SDL cannot make it; true when already attached.
  bool attach();
  // Pulls the pad out. Nothing happens when it is not attached.
  void detach();
  bool is_attached() const { return joystick_ != nullptr; }

  // The state SDL reports from its next event pump. Ignored while detached.
  void set_button(Button button, bool down);
  // -32768 .. 32767; sticks rest at 0, triggers at -32768.
  void set_axis(Axis axis, int value);

 private:
  void* joystick_ = nullptr;  // SDL_Joystick*, kept out of this header
};

}  // namespace vertil::sdl
