#include "resources/font.h"

#include <utility>

#include "platform/kit.h"

namespace vertil {

Font::Font(Kit& kit, std::string face, int size, int thickness, int type)
    : face_(std::move(face)), size_(size), thickness_(thickness), type_(type) {
  // Default character set and edge size, upright, handle chosen by the kit.
  handle_ = kit.kit_create_font(face_, size_, thickness_, type_, -1, -1, 0, -1, -1);
}

int Font::draw_text(Kit& kit, int x, int y, int colour, const std::string& text) const {
  return kit.kit_draw_text(x, y, text, colour, handle_, 0, 0);
}

int Font::text_width(Kit& kit, const std::string& text, int length) const {
  return kit.kit_text_width(text, length, handle_, 0);
}

}  // namespace vertil
