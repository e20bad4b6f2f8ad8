/*
 * Makes fonts, draws text and measures it for the kit: drawing renders the text to a texture
 * through `text` and hands it to draw_texture, while widths are kept in `text_widths`, keyed by
 * font handle and text.
 */
#include "platform/sdl_kit.h"

#include <algorithm>

#include "platform/sdl_kit_state.h"

namespace vertil {

// --- fonts --------------------------------------------------------------------

int SdlKit::kit_create_font(const std::string& face, int size, int, int type, int, int edge_size,
                            int italic, int, int) {
  return impl_->text.create_font(face, size, type, edge_size, italic != 0,
                                 sdl::Text::Sizing::digits);
}

int SdlKit::kit_draw_text(int x, int y, const std::string& text, int colour, int font,
                          int edge_colour, int) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  const sdl::Text::Rendered shown =
      k.text.render(k.renderer.get(), text, colour, font, edge_colour);
  // No texture but empty text of zero width is drawn as nothing (0); any other missing texture
  // fails (-1).
  if (shown.texture == nullptr) return text.empty() && k.text.width(text, font) == 0 ? 0 : -1;
  const SDL_Rect source{0, 0, shown.width, shown.height};
  // Moved up and left by the rendered offset, and up by the rise.
  const SDL_FRect target{static_cast<float>(x - shown.offset),
                         static_cast<float>(y - shown.offset - shown.rise),
                         static_cast<float>(shown.width), static_cast<float>(shown.height)};
  return k.draw_texture(shown.texture, false, source, target);
}

int SdlKit::kit_text_width(const std::string& text, int length, int font, int) {
  Impl& k = *impl_;
  // A negative length measures the whole text; otherwise it is cut to at most `length` bytes, so
  // length 3 of "Score" measures "Sco".
  const std::size_t bytes =
      length < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(length));
  // The handle's bytes, then the text: no two keys alike.
  std::string key(reinterpret_cast<const char*>(&font), sizeof font);
  key.append(text, 0, bytes);
  const auto known = k.text_widths.find(key);
  if (known != k.text_widths.end()) return known->second;
  const int width = k.text.width(key.substr(sizeof font), font);
  // Failures are not kept, so a font made later is measured then.
  if (width < 0) return width;  // no such font (yet)
  if (k.text_widths.size() >= Impl::most_text_widths) k.text_widths.clear();
  k.text_widths.emplace(std::move(key), width);
  return width;
}

std::size_t SdlKit::cached_text_count() const {
  return impl_->text.cached_strings();
}

}  // namespace vertil
