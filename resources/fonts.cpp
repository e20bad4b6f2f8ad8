/*
 * Looks each Font up by name in the map and forwards drawing and measuring to it with the shared
 * kit. The format variants first expand their printf-style arguments into a string through
 * format_text_v.
 */
#include "resources/fonts.h"

#include <cstdarg>

#include "platform/kit.h"

namespace vertil {

Font& Fonts::create(const std::string& name, const std::string& face, int size, int thickness,
                    int type) {
  auto it = fonts_.find(name);
  if (it == fonts_.end()) {
    // The Font, and with it its kit font, is built only when the name is free, so repeated create
    // calls for one name make a single kit font.
    it = fonts_.emplace(name, Font(*kit_, face, size, thickness, type)).first;
  }
  return it->second;
}

Font* Fonts::find_font(const std::string& name) {
  auto it = fonts_.find(name);
  // std::map nodes do not move when others are inserted, so the pointer stays valid while the
  // entry exists.
  return it == fonts_.end() ? nullptr : &it->second;
}

int Fonts::draw_text(const std::string& name, int x, int y, int colour, const std::string& text) {
  const Font* font = find_font(name);
  return font == nullptr ? -1 : font->draw_text(*kit_, x, y, colour, text);
}

int Fonts::text_width(const std::string& name, const std::string& text) {
  const Font* font = find_font(name);
  return font == nullptr ? 0 : font->text_width(*kit_, text, static_cast<int>(text.size()));
}

int Fonts::size(const std::string& name) {
  const Font* font = find_font(name);
  return font == nullptr ? 0 : font->size();
}

int Fonts::draw_format(const std::string& name, int x, int y, int colour, const char* format, ...) {
  const Font* font = find_font(name);
  if (font == nullptr) return -1;
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text_v(format, args);
  // va_end follows the formatting at once because format_text_v has consumed the list; drawing
  // needs only the string.
  va_end(args);
  return font->draw_text(*kit_, x, y, colour, text);
}

int Fonts::width_format(const std::string& name, const char* format, ...) {
  const Font* font = find_font(name);
  if (font == nullptr) return 0;
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text_v(format, args);
  va_end(args);
  // The kit measures up to the end of the text, so the whole buffer length
  // yields the width of the formatted text.
  return font->text_width(*kit_, text, format_length());
}

}  // namespace vertil
