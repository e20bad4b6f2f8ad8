// What the desktop around the SDL kit's window will do for it.
#pragma once

#include <SDL.h>

namespace vertil::sdl {

// Whether asking for full screen makes the window cover its display. Under
// X11 that takes a window manager announcing _NET_WM_STATE_FULLSCREEN:
// without one SDL draws at the display's size into a window that keeps its
// own, and the kit then covers the display with the window itself. Other
// video drivers always can.
bool window_manager_does_full_screen(SDL_Window* window);

}  // namespace vertil::sdl
