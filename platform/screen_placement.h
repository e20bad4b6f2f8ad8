// Where the fixed-size game screen goes in a window of any size. Shared by
// the SDL kit's presentation and its mouse mapping.
#pragma once

namespace vertil {

struct ScreenPlacement {
  int x = 0;  // top-left corner of the shown screen in the window
  int y = 0;
  int width = 1;  // size of the shown screen in window pixels, at least 1
  int height = 1;
  bool whole_factor = false;  // scaled by a whole number
  bool operator==(const ScreenPlacement&) const = default;
};

// Scaled by the largest whole factor when the window is at least twice the
// screen in both directions; otherwise scaled to fit, keeping the shape
// (rounded down). Centred either way; the rest of the window is bars. A
// window of size 0 gives a 1 x 1 placement so that callers never divide by
// zero.
ScreenPlacement place_screen(int window_width, int window_height, int screen_width,
                             int screen_height);

}  // namespace vertil
