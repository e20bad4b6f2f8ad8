/*
 * Draws text one byte at a time, taking each byte's cell from a named image and moving right by
 * that cell's width.
 */
#include "resources/gfont.h"

#include "platform/kit.h"
#include "resources/core.h"
#include "resources/graphs.h"

namespace vertil {

int Gfont::draw_text(const std::string& image_name, const std::string& text, double x, double y,
                     bool transparent) {
  return draw_text_with(hub_->images(), image_name, text, x, y, transparent);
}

int Gfont::draw_text_with(Graphs& images, const std::string& image_name, const std::string& text,
                          double x, double y, bool transparent) {
  Kit& kit = hub_->kit();
  for (const char ch : text) {
    // Going through unsigned char makes bytes above 127 select cells 128 to 255 rather than
    // negative numbers.
    const int handle = images.handle(image_name, static_cast<unsigned char>(ch));
    int width = 0;
    int height = 0;
    if (kit.kit_get_image_size(handle, width, height) != 0) return -1;
    if (kit.kit_draw_image(static_cast<int>(x), static_cast<int>(y), handle, transparent ? 1 : 0) !=
        0) {
      return -1;
    }
    // x stays a double while drawing truncates it: from 10.6 with 8-wide cells, the characters
    // land at 10 and 18.
    x += width;
  }
  return 0;
}

}  // namespace vertil
