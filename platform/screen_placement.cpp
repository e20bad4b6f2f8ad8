/*
 * Computes where a fixed-size screen sits in a window. It picks the largest whole-number
 * enlargement when the window is at least screen-sized both ways, and otherwise shrinks the screen
 * to fit while keeping its shape. The result is then centred.
 */
#include "platform/screen_placement.h"

#include <algorithm>

namespace vertil {

ScreenPlacement place_screen(int window_width, int window_height, int screen_width,
                             int screen_height) {
  ScreenPlacement placed;
  if (window_width <= 0 || window_height <= 0 || screen_width <= 0 || screen_height <= 0) {
    return placed;
  }
  // Widened so that the cross products below cannot overflow int.
  const long long ww = window_width;
  const long long wh = window_height;
  const long long sw = screen_width;
  const long long sh = screen_height;
  long long w = 0;
  long long h = 0;
  // For example, a 1920 x 1080 window with a 640 x 480 screen gives factor min(3, 2) = 2, a size
  // of 1280 x 960, and a corner at (320, 60).
  const long long factor = std::min(ww / sw, wh / sh);
  if (factor >= 1) {
    placed.factor = static_cast<int>(factor);
    w = factor * sw;
    h = factor * sh;
  } else if (ww * sh <= wh * sw) {  // the width decides
    w = ww;
    h = ww * sh / sw;
  } else {
    h = wh;
    w = wh * sw / sh;
  }
  placed.width = static_cast<int>(std::max(w, 1LL));
  placed.height = static_cast<int>(std::max(h, 1LL));
  placed.x = (window_width - placed.width) / 2;
  placed.y = (window_height - placed.height) / 2;
  return placed;
}

}  // namespace vertil
