#include "platform/sdl_kit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/sdl_kit_state.h"

namespace vertil {

namespace {
// Stick deflection (of 32767) that counts as a direction.
constexpr int stick_threshold = 16000;
}  // namespace

void SdlKit::Impl::open_controller(int device_index) {
  if (controller || !SDL_IsGameController(device_index)) return;
  controller.reset(SDL_GameControllerOpen(device_index));
  if (controller) {
    controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  }
}

void SdlKit::Impl::open_any_controller() {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !controller; ++i) open_controller(i);
}

int SdlKit::Impl::key_bit(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2:
      return pad::down;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4:
      return pad::left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6:
      return pad::right;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8:
      return pad::up;
    case SDL_SCANCODE_Z:
      return pad::button1;
    case SDL_SCANCODE_X:
      return pad::button2;
    case SDL_SCANCODE_C:
      return pad::button3;
    case SDL_SCANCODE_A:
      return pad::button4;
    case SDL_SCANCODE_S:
      return pad::button5;
    case SDL_SCANCODE_D:
      return pad::button6;
    case SDL_SCANCODE_Q:
      return pad::button7;
    case SDL_SCANCODE_W:
      return pad::button8;
    case SDL_SCANCODE_ESCAPE:
      return pad::button9;
    case SDL_SCANCODE_SPACE:
      return pad::button10;
    default:
      return 0;
  }
}

int SdlKit::Impl::keyboard_bits() {
  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyboardState(&numkeys);
  int bits = tapped_keys;
  tapped_keys = 0;
  for (int key = 0; key < numkeys; ++key) {
    if (keys[key] != 0) bits |= key_bit(static_cast<SDL_Scancode>(key));
  }
  return bits;
}

int SdlKit::Impl::controller_bits() const {
  SDL_GameController* pad = controller.get();
  if (pad == nullptr) return 0;
  const auto held = [pad](SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(pad, b) != 0;
  };
  const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  int bits = 0;
  if (y > stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= pad::down;
  if (x < -stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= pad::left;
  if (x > stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= pad::right;
  if (y < -stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= pad::up;
  // Button n of the pad sets bit 1 << (n + 3).
  const struct {
    SDL_GameControllerButton button;
    int number;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 1},
      {SDL_CONTROLLER_BUTTON_B, 2},
      {SDL_CONTROLLER_BUTTON_X, 3},
      {SDL_CONTROLLER_BUTTON_Y, 4},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 6},
      {SDL_CONTROLLER_BUTTON_BACK, 7},
      {SDL_CONTROLLER_BUTTON_START, 9},
  };
  for (const auto& b : buttons) {
    if (held(b.button)) bits |= 1 << (b.number + 3);
  }
  return bits;
}

void SdlKit::Impl::screen_point(int window_x, int window_y, int& x, int& y) const {
  const float sx = (static_cast<float>(window_x) - mouse_origin_x) * mouse_factor_x;
  const float sy = (static_cast<float>(window_y) - mouse_origin_y) * mouse_factor_y;
  x = std::clamp(static_cast<int>(std::floor(sx)), 0, screen_width - 1);
  y = std::clamp(static_cast<int>(std::floor(sy)), 0, screen_height - 1);
}

// --- input --------------------------------------------------------------------

int SdlKit::kit_get_pad_state(int input_type) {
  Impl& k = *impl_;
  if (!k.ready()) return 0;
  int bits = 0;
  if ((input_type & 0x1000) != 0) bits |= k.keyboard_bits();
  if ((input_type & 0x1) != 0) bits |= k.controller_bits();
  return bits;
}

int SdlKit::kit_get_mouse_buttons() {
  if (!impl_->ready()) return 0;
  const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
  int bits = 0;
  if ((state & SDL_BUTTON_LMASK) != 0) bits |= 1;
  if ((state & SDL_BUTTON_RMASK) != 0) bits |= 2;
  if ((state & SDL_BUTTON_MMASK) != 0) bits |= 4;
  return bits;
}

int SdlKit::kit_get_mouse_point(int& x, int& y) {
  Impl& k = *impl_;
  if (!k.ready()) {
    x = 0;
    y = 0;
    return -1;
  }
  int wx = 0;
  int wy = 0;
  SDL_GetMouseState(&wx, &wy);
  k.screen_point(wx, wy, x, y);
  return 0;
}

int SdlKit::kit_get_mouse_wheel() {
  const int notches = impl_->wheel;
  impl_->wheel = 0;
  return notches;
}

// --- cursors ------------------------------------------------------------------

std::intptr_t SdlKit::kit_system_cursor(const std::string& name) {
  Impl& k = *impl_;
  if (!k.ready()) return 0;
  const auto known = k.cursors.find(name);
  if (known != k.cursors.end()) return reinterpret_cast<std::intptr_t>(known->second.get());
  static const std::map<std::string, SDL_SystemCursor> kinds = {
      {"arrow", SDL_SYSTEM_CURSOR_ARROW},
      {"hand", SDL_SYSTEM_CURSOR_HAND},
      {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},
      {"wait", SDL_SYSTEM_CURSOR_WAIT},
      {"crosshair", SDL_SYSTEM_CURSOR_CROSSHAIR}};
  const auto kind = kinds.find(name);
  if (kind == kinds.end()) return 0;
  sdl::Ptr<SDL_Cursor> cursor(SDL_CreateSystemCursor(kind->second));
  if (!cursor) return 0;
  const auto value = reinterpret_cast<std::intptr_t>(cursor.get());
  k.cursors.emplace(name, std::move(cursor));
  return value;
}

int SdlKit::kit_set_cursor(std::intptr_t cursor) {
  Impl& k = *impl_;
  for (const auto& [name, owned] : k.cursors) {
    if (reinterpret_cast<std::intptr_t>(owned.get()) == cursor) {
      SDL_SetCursor(owned.get());
      return 0;
    }
  }
  return -1;
}

}  // namespace vertil
