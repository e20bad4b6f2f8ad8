/*
 * Plugs a virtual game-controller joystick into SDL, with as many buttons and axes as VirtualPad's
 * enums hold. It registers a mapping that ties each joystick index to the standard control of the
 * same number, then drives the pad's state. set_button and set_axis act only after attach has
 * stored the opened joystick in joystick_; detach finds the device again by its instance id and
 * closes that joystick.
 */
#include "platform/sdl_virtual_pad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace vertil::sdl {

namespace {

// Both counts come from the last enumerator, so each enum must keep that member last and stay in
// the order of the tables below, or the indexes passed to SDL stop matching the mapping.
constexpr int button_count = static_cast<int>(VirtualPad::Button::dpad_right) + 1;
constexpr int axis_count = static_cast<int>(VirtualPad::Axis::right_trigger) + 1;

// The mapping a pad database would hold for this pad: joystick button i is
// the controller control named i-th, axes likewise.
std::string mapping_for(SDL_JoystickGUID guid, const char* name) {
  // Entry i names the control for Button i cast to int, which set_button passes to SDL as joystick
  // button i; reordering either side breaks the match.
  static const char* const buttons[button_count] = {"a",
                                                    "b",
                                                    "x",
                                                    "y",
                                                    "back",
                                                    "guide",
                                                    "start",
                                                    "leftstick",
                                                    "rightstick",
                                                    "leftshoulder",
                                                    "rightshoulder",
                                                    "dpup",
                                                    "dpdown",
                                                    "dpleft",
                                                    "dpright"};
  static const char* const axes[axis_count] = {"leftx",  "lefty",       "rightx",
                                               "righty", "lefttrigger", "righttrigger"};
  // A GUID's string form is 32 hex digits plus the terminator.
  char text[33] = {};
  SDL_JoystickGetGUIDString(guid, text, sizeof text);
  // Appended piece by piece: GCC 12 at -O3 takes "," + std::string(...) for
  // an overlapping copy (a false -Wrestrict, GCC bug 105329).
  std::string mapping = text;
  const auto add = [&mapping](const char* control, const char* kind, int i) {
    mapping.append(",").append(control).append(kind).append(std::to_string(i));
  };
  // The result reads GUID,name,a:b0,b:b1, and so on through dpright:b14, then leftx:a0 through
  // righttrigger:a5.
  mapping.append(",").append(name);
  for (int i = 0; i < button_count; ++i) add(buttons[i], ":b", i);
  for (int i = 0; i < axis_count; ++i) add(axes[i], ":a", i);
  return mapping;
}

}  // namespace

// Calling again while attached changes nothing and reports success.
bool VirtualPad::attach() {
  if (joystick_ != nullptr) return true;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = axis_count;
  desc.nbuttons = button_count;
  desc.name = "Vertil virtual pad";
  // Gives the new device's index, negative on failure.
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    std::fprintf(stderr, "vertil: no virtual pad: %s\n", SDL_GetError());
    return false;
  }
  // The mapping goes in before anything opens the pad as a controller.
  const std::string mapping = mapping_for(SDL_JoystickGetDeviceGUID(index), desc.name);
  // A refused mapping is only reported; the pad is still opened.
  if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
    std::fprintf(stderr, "vertil: virtual pad mapping refused: %s\n", SDL_GetError());
  }
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) {
    std::fprintf(stderr, "vertil: cannot open the virtual pad: %s\n", SDL_GetError());
    // Detached again so that a device which cannot be opened is not left plugged in.
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  joystick_ = joystick;
  // Set after joystick_ is stored, since set_axis ignores a detached pad, so both triggers start
  // at their rest value rather than at 0.
  set_axis(Axis::left_trigger, SDL_JOYSTICK_AXIS_MIN);
  set_axis(Axis::right_trigger, SDL_JOYSTICK_AXIS_MIN);
  return true;
}

void VirtualPad::detach() {
  if (joystick_ == nullptr) return;
  auto* joystick = static_cast<SDL_Joystick*>(joystick_);
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  // Detaching takes a device index, which moves as other pads come and go.
  const int count = SDL_NumJoysticks();
  // When no index carries the id, nothing is detached, but the joystick is still closed and
  // joystick_ cleared.
  for (int index = 0; index < count; ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id) {
      SDL_JoystickDetachVirtual(index);
      break;
    }
  }
  SDL_JoystickClose(joystick);
  joystick_ = nullptr;
}

void VirtualPad::set_button(Button button, bool down) {
  if (joystick_ == nullptr) return;
  SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), static_cast<int>(button),
                               down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::set_axis(Axis axis, int value) {
  if (joystick_ == nullptr) return;
  // Out-of-range values are clamped: 40000 becomes 32767, and -40000 becomes -32768.
  const auto clamped = static_cast<Sint16>(std::clamp(value, -32768, 32767));
  SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), static_cast<int>(axis),
                             clamped);
}

}  // namespace vertil::sdl
