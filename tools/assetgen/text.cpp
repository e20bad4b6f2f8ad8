/*
 * Renders text to alpha masks through SDL_ttf and composites it onto canvases. text_init must run
 * first, and text_quit closes every cached font. text_mask takes the lock and has render_run build
 * the coverage (a whole string in one call, or a letter-spaced one glyph by glyph), then trims it
 * to the ink. draw_text pads that mask and layers the shadow, then the outline, then the fill, so
 * each later layer covers the earlier ones.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace assetgen {
namespace {

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Held by text_mask around render_run, so the font cache and every SDL_ttf call under it run one
// thread at a time.
std::mutex g_mutex;  // SDL_ttf is not re-entrant
// One open font per (size, bold) pair, opened on first use and kept until text_quit closes them
// all.
std::map<std::pair<int, bool>, TTF_Font*> g_fonts;

TTF_Font* font(int size, bool bold) {
  auto key = std::make_pair(size, bold);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kBold : kRegular, size);
  if (!f) throw std::runtime_error(std::string("cannot open font: ") + TTF_GetError());
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  g_fonts[key] = f;
  return f;
}

Canvas surface_alpha(SDL_Surface* s) {
  // Converting to a known byte layout lets the loop read the alpha as the fourth byte of each
  // pixel, whatever format the renderer produced.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!conv) throw std::runtime_error("cannot convert glyph surface");
  Canvas out(conv->w, conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch;
    for (int x = 0; x < conv->w; ++x) {
      float a = row[x * 4 + 3] / 255.0f;
      float* p = out.px(x, y);
      p[0] = p[1] = p[2] = p[3] = a;
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

Canvas render_run(const std::string& text, int size, bool bold, float spacing) {
  TTF_Font* f = font(size, bold);
  SDL_Color white{255, 255, 255, 255};
  // With no extra spacing, the whole string renders in one call and keeps the font's own kerning.
  if (spacing == 0) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    Canvas c = surface_alpha(s);
    SDL_FreeSurface(s);
    return c;
  }
  // Letter-spaced: place each character by its advance plus the spacing.
  std::vector<std::pair<Canvas, float>> glyphs;
  float pen = 0;
  int height = TTF_FontHeight(f);
  for (size_t i = 0; i < text.size(); ++i) {
    std::string ch(1, text[i]);
    int adv = 0;
    // The advance is measured byte by byte, so spaces still move the pen even though nothing is
    // drawn for them.
    TTF_SizeUTF8(f, ch.c_str(), &adv, nullptr);
    if (text[i] != ' ') {
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, ch.c_str(), white);
      if (s) {
        glyphs.emplace_back(surface_alpha(s), pen);
        SDL_FreeSurface(s);
      }
    }
    // For example, advances of 9 and 8 with spacing 1.5 place the second glyph at 10.5, which
    // rounds to 11, and leave the pen at 20.
    pen += adv + spacing;
  }
  Canvas out(static_cast<int>(std::ceil(pen)) + 2, height);
  for (auto& [g, x] : glyphs) out.draw(g, static_cast<int>(std::lround(x)), 0);
  return out;
}

}  // namespace

void text_init() {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
}

void text_quit() {
  for (auto& [k, f] : g_fonts) TTF_CloseFont(f);
  g_fonts.clear();
  TTF_Quit();
}

Canvas text_mask(const std::string& text, int size, bool bold, float letter_spacing) {
  Canvas raw;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    raw = render_run(text, size, bold, letter_spacing);
  }
  // The bounds start inverted, so the first covered pixel sets them; x1 still at -1 afterwards
  // means there is no ink.
  int x0 = raw.width(), y0 = raw.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < raw.height(); ++y)
    for (int x = 0; x < raw.width(); ++x)
      if (raw.px(x, y)[3] > 0.02f) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return Canvas(1, 1);
  return raw.crop(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

int draw_text(Canvas& c, const std::string& text, float x, float y, Align align,
              const TextStyle& style) {
  Canvas mask = text_mask(text, style.size, style.bold, style.letter_spacing);
  float left = x;
  if (align == Align::centre) left = x - mask.width() * 0.5f;
  if (align == Align::right) left = x - mask.width();
  int dx = static_cast<int>(std::lround(left));
  int dy = static_cast<int>(std::lround(y - mask.height() * 0.5f));

  // Leaves room for the outline and the blurred, offset shadow on each side: outline 2.5 with
  // shadow 5 gives ceil(16.5) = 17 pixels.
  int pad = static_cast<int>(std::ceil(style.outline + style.shadow * 2 + 4));
  Canvas padded(mask.width() + 2 * pad, mask.height() + 2 * pad);
  padded.draw(mask, pad, pad);

  if (style.shadow > 0) {
    Canvas sh = padded;
    if (style.outline > 0) {
      // Shadow of the outlined shape.
      Canvas grown(sh.width(), sh.height());
      int r = static_cast<int>(std::ceil(style.outline));
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
          if (i * i + j * j <= style.outline * style.outline + 0.5f) grown.draw(sh, i, j);
      sh = grown;
    }
    sh.box_blur(std::max(1, static_cast<int>(std::lround(style.shadow / 1.7f))));
    c.draw_mask(sh, dx - pad + static_cast<int>(std::lround(style.shadow_offset.x)),
                dy - pad + static_cast<int>(std::lround(style.shadow_offset.y)),
                solid(style.shadow_colour));
  }
  if (style.outline > 0) {
    // Dilate the coverage by the outline width (max of shifted copies).
    Canvas grown(padded.width(), padded.height());
    float r = style.outline;
    int ri = static_cast<int>(std::ceil(r));
    for (int y2 = 0; y2 < padded.height(); ++y2)
      for (int x2 = 0; x2 < padded.width(); ++x2) {
        float best = 0;
        for (int j = -ri; j <= ri; ++j)
          for (int i = -ri; i <= ri; ++i) {
            int sx = x2 + i, sy = y2 + j;
            if (sx < 0 || sy < 0 || sx >= padded.width() || sy >= padded.height()) continue;
            float dist = std::sqrt(static_cast<float>(i * i + j * j));
            // Pixels near the rim of the disc fade out: at width 1.6, distance 1 weighs 1,
            // distance 1.41 weighs 0.69 and distance 2 weighs 0.1.
            float weight = clamp01(r + 0.5f - dist);
            best = std::max(best, padded.px(sx, sy)[3] * weight);
          }
        float* p = grown.px(x2, y2);
        p[0] = p[1] = p[2] = p[3] = best;
      }
    c.draw_mask(grown, dx - pad, dy - pad, solid(style.outline_colour));
  }
  if (style.gradient) {
    // The gradient spans the trimmed ink in canvas rows: py equal to dy gives top, and py equal to
    // dy + h gives bottom.
    float y0 = static_cast<float>(dy), h = static_cast<float>(mask.height());
    Rgba top = style.top, bottom = style.bottom;
    c.draw_mask(mask, dx, dy,
                [=](float, float py, float) { return mix(top, bottom, clamp01((py - y0) / h)); });
  } else {
    c.draw_mask(mask, dx, dy, style.fill);
  }
  return mask.width();
}

}  // namespace assetgen
