// Where the fixed-size game screen goes in a window of any size. Shared by
// the SDL kit's presentation and its mouse mapping.
#pragma once

namespace vertil {

struct ScreenPlacement {
  int x = 0;  // top-left corner of the shown screen in the window
  int y = 0;
  int width = 1;  // size of the shown screen in window pixels, at least 1
  int height = 1;
  int factor = 0;  // the whole scale, or 0 when the screen is shrunk to fit
  bool operator==(const ScreenPlacement&) const = default;
};

// The screen enlarged by the largest whole factor that fits the window
// (1 when the window is larger than the screen but not twice as large), so
// that every pixel becomes a square of one size and every line of the
// picture keeps one width; centred, the rest of the window being bars.
// Only a window smaller than the screen in either direction shrinks it to
// fit, keeping its shape (rounded down), with factor 0. A window of size 0
// gives a 1 x 1 placement so that callers never divide by zero.
ScreenPlacement place_screen(int window_width, int window_height, int screen_width,
                             int screen_height);

}  // namespace vertil
