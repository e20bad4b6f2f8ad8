#include "platform/sdl_window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace vertil::sdl {

namespace {

// A window left behind by a window manager that has gone must not end the
// program through Xlib's default handler; it only makes the answer "none".
bool x_error_seen = false;
int note_x_error(Display*, XErrorEvent*) {
  x_error_seen = true;
  return 0;
}

// The values of a 32-bit property of the given type on a window.
std::vector<unsigned long> property_values(Display* display, Window window, Atom property,
                                           Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual_type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (actual_type == type && format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
  }
  if (data != nullptr) XFree(data);
  return values;
}

bool announces_full_screen(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || full_screen == None) return false;
  // A running manager names a window of its own on the root, and that
  // window names itself: a name left by a manager that exited does not.
  const std::vector<unsigned long> named = property_values(display, root, check, XA_WINDOW);
  if (named.empty()) return false;
  const Window wm = named.front();
  const std::vector<unsigned long> itself = property_values(display, wm, check, XA_WINDOW);
  if (itself.empty() || itself.front() != wm) return false;
  for (const unsigned long atom : property_values(display, root, supported, XA_ATOM)) {
    if (atom == full_screen) return true;
  }
  return false;
}

}  // namespace

bool window_manager_does_full_screen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return true;
  XSync(display, False);
  x_error_seen = false;
  const auto previous = XSetErrorHandler(note_x_error);
  const bool announced = announces_full_screen(display, attributes.root);
  XSync(display, False);
  XSetErrorHandler(previous);
  return announced && !x_error_seen;
}

}  // namespace vertil::sdl
