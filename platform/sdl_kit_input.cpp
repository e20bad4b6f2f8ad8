/*
 * Reads the keyboard, one game controller and the mouse for the kit. Key and pad-button presses
 * come from events and go into short queues that kit_take_pressed_key and
 * kit_take_pressed_pad_button empty. kit_get_pad_state polls held keys and buttons into binding
 * bits, adding keys tapped since the last poll so that a press shorter than a frame still counts
 * once. Mouse positions are mapped from window to screen pixels by screen_point. Named system
 * cursors are created once and kept in the cursors map, which owns them; their pointer values
 * serve as handles.
 */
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

// Only one controller is open at a time; joysticks that are not game controllers are skipped.
void SdlKit::Impl::open_controller(int device_index) {
  if (controller || !SDL_IsGameController(device_index)) return;
  controller.reset(SDL_GameControllerOpen(device_index));
  if (controller) {
    controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  }
}

// Stops at the first device that opens.
void SdlKit::Impl::open_any_controller() {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !controller; ++i) open_controller(i);
}

namespace {

// Presses kept for kit_take_pressed_key and ..._pad_button: enough for
// the fastest hands between two frames; older ones are let go.
constexpr std::size_t pressed_kept = 8;

// When the queue is full, the oldest press is dropped: a ninth press pushes out the first.
void keep_press(std::vector<int>& presses, int press) {
  if (presses.size() >= pressed_kept) presses.erase(presses.begin());
  presses.push_back(press);
}

// Presses come out first in, first out; 0 means none is waiting.
int take_press(std::vector<int>& presses) {
  if (presses.empty()) return 0;
  const int press = presses.front();
  presses.erase(presses.begin());
  return press;
}

// The kit's number of each pad button it reads (button n sets bit
// 1 << (n + 3) under the default bindings).
struct PadButton {
  SDL_GameControllerButton button;
  int number;
};

// Buttons missing from this table are ignored both as presses and as held state.
constexpr PadButton pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, 1},
    {SDL_CONTROLLER_BUTTON_B, 2},
    {SDL_CONTROLLER_BUTTON_X, 3},
    {SDL_CONTROLLER_BUTTON_Y, 4},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 6},
    {SDL_CONTROLLER_BUTTON_BACK, 7},
    {SDL_CONTROLLER_BUTTON_START, 9},
};

}  // namespace

// Scancodes outside 1..key::last are ignored; tapped_keys holds each key once per poll.
void SdlKit::Impl::note_key_down(SDL_Scancode key) {
  const int number = static_cast<int>(key);
  if (number <= 0 || number > key::last) return;
  if (std::find(tapped_keys.begin(), tapped_keys.end(), number) == tapped_keys.end()) {
    tapped_keys.push_back(number);
  }
  keep_press(pressed_keys, number);
}

void SdlKit::Impl::note_pad_button_down(SDL_GameControllerButton button) {
  for (const PadButton& b : pad_buttons) {
    if (b.button == button) keep_press(pressed_pad_buttons, b.number);
  }
}

// Tapped keys are cleared once read, so a tap counts in one poll only. Return's held state is left
// out while return_switches_window is set, though a tapped Return still counts.
int SdlKit::Impl::keyboard_bits(bool menu) {
  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyboardState(&numkeys);
  int bits = 0;
  for (const int key : tapped_keys) bits |= key_bits(bindings, key, menu);
  tapped_keys.clear();
  for (int key = 0; key < numkeys && key <= key::last; ++key) {
    if (key == SDL_SCANCODE_RETURN && return_switches_window) continue;
    if (keys[key] != 0) bits |= key_bits(bindings, key, menu);
  }
  return bits;
}

// The stick and the d-pad set the same bits. Example: y at 20000 is past 16000 and counts as down.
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
  for (const PadButton& b : pad_buttons) {
    if (held(b.button)) bits |= pad_button_bits(bindings, b.number);
  }
  return bits;
}

// Example: origin 80 and factor 0.5 map window x 81 to 0.5, which floors to 0. Results are clamped
// to the screen.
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
  // Bit 0x1000 asks for the keyboard and bit 0x1 for the controller; both may be set.
  if ((input_type & 0x1000) != 0) bits |= k.keyboard_bits((input_type & pad::menu_keys) != 0);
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
  // The wheel count is reset on each read.
  const int notches = impl_->wheel;
  impl_->wheel = 0;
  return notches;
}

void SdlKit::kit_set_pad_bindings(const PadBindings& bindings) {
  impl_->bindings = bindings;
}

std::string SdlKit::kit_key_name(int key) {
  // Keys outside 1..key::last have an empty name.
  if (key <= 0 || key > key::last) return "";
  // The name of the character the layout puts on the key; keys that type
  // none (arrows, Return, the keypad...) keep their own names.
  const SDL_Keycode typed = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(key));
  const char* name = typed != SDLK_UNKNOWN ? SDL_GetKeyName(typed) : "";
  // When SDL gives no name, key_label supplies one.
  return name != nullptr && name[0] != '\0' ? std::string(name) : key_label(key);
}

int SdlKit::kit_take_pressed_key() {
  return take_press(impl_->pressed_keys);
}

int SdlKit::kit_take_pressed_pad_button() {
  return take_press(impl_->pressed_pad_buttons);
}

// --- cursors ------------------------------------------------------------------

std::intptr_t SdlKit::kit_system_cursor(const std::string& name) {
  Impl& k = *impl_;
  if (!k.ready()) return 0;
  const auto known = k.cursors.find(name);
  // A name asked for again gets the same handle.
  if (known != k.cursors.end()) return reinterpret_cast<std::intptr_t>(known->second.get());
  static const std::map<std::string, SDL_SystemCursor> kinds = {
      {"arrow", SDL_SYSTEM_CURSOR_ARROW},
      {"hand", SDL_SYSTEM_CURSOR_HAND},
      {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},
      {"wait", SDL_SYSTEM_CURSOR_WAIT},
      {"crosshair", SDL_SYSTEM_CURSOR_CROSSHAIR}};
  const auto kind = kinds.find(name);
  // Unknown names and failed creation give 0.
  if (kind == kinds.end()) return 0;
  sdl::Ptr<SDL_Cursor> cursor(SDL_CreateSystemCursor(kind->second));
  if (!cursor) return 0;
  const auto value = reinterpret_cast<std::intptr_t>(cursor.get());
  k.cursors.emplace(name, std::move(cursor));
  return value;
}

// Only handles from kit_system_cursor are accepted; any other value gives -1.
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
