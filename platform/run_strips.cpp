#include "platform/run_strips.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_blending.h"
#include "platform/screen_changes.h"
#include "platform/sdl_handles.h"

namespace vertil::sdl {

namespace {

// A run's head: the clear pixels before it in its low 16 bits, the pixels
// it holds in the next 15, and whether they are all solid in the top bit.
// Longer gaps and runs are cut into several heads (one holding no pixels
// where only the gap is too long).
constexpr std::uint32_t gap_bits = 0xFFFFU;
constexpr int count_shift = 16;
constexpr std::uint32_t count_bits = 0x7FFFU;
constexpr int most_counted = 0x7FFF;
constexpr std::uint32_t solid_bit = 0x80000000U;
constexpr std::uint32_t alpha_mask = 0xFF000000U;
// Solid pixels fewer than this in a row go into the blended run around
// them: a run's head and a call to copy it cost more than blending them
// (blend_run copies solid pixels).
constexpr int least_copied = 16;

std::uint32_t alpha_of(std::uint32_t pixel) {
  return pixel >> 24;
}

// The words row `pixels` codes into, written to `out` unless it is null.
// Each stretch of pixels that are not clear is one run, or several where
// it holds at least least_copied solid pixels together.
std::size_t code_row(const std::uint32_t* pixels, int width, std::uint32_t* out) {
  std::size_t words = 0;
  std::uint32_t gap = 0;
  const auto put = [&](int start, int end, bool solid) {
    while (start < end) {
      const int count = std::min(end - start, most_counted);
      for (; gap > gap_bits; gap -= gap_bits) {
        if (out != nullptr) out[words] = gap_bits;
        ++words;
      }
      if (out != nullptr) {
        out[words] =
            gap | static_cast<std::uint32_t>(count) << count_shift | (solid ? solid_bit : 0U);
        std::memcpy(out + words + 1, pixels + start,
                    static_cast<std::size_t>(count) * sizeof(std::uint32_t));
      }
      words += 1 + static_cast<std::size_t>(count);
      gap = 0;
      start += count;
    }
  };
  int x = 0;
  while (true) {
    const int gap_start = x;
    while (x < width && alpha_of(pixels[x]) == 0) ++x;
    if (x == width) return words;
    gap = static_cast<std::uint32_t>(x - gap_start);
    int end = x;
    while (end < width && alpha_of(pixels[end]) != 0) ++end;
    int blended = x;  // start of the pixels not yet put
    while (x < end) {
      int solid_end = x;
      while (solid_end < end && alpha_of(pixels[solid_end]) == 0xFFU) ++solid_end;
      if (solid_end - x >= least_copied) {
        put(blended, x, false);
        put(x, solid_end, true);
        blended = solid_end;
      }
      x = std::max(solid_end, x + 1);
    }
    put(blended, end, false);
  }
}

// The pixels [from, to) of a coded row, onto `screen` (the screen pixel
// under the row's pixel `from`).
void draw_row(const std::uint32_t* runs, const std::uint32_t* end, int from, int to,
              std::uint32_t* screen) {
  int x = 0;  // where the next run's gap starts
  // A cell of a sheet is often far along its rows: the runs before it are
  // passed over with as little work as can be.
  while (runs < end) {
    const std::uint32_t head = *runs;
    const std::uint32_t count = (head >> count_shift) & count_bits;
    const int next = x + static_cast<int>((head & gap_bits) + count);
    if (next > from) break;
    x = next;
    runs += 1 + count;
  }
  while (runs < end && x < to) {
    const std::uint32_t head = *runs++;
    x += static_cast<int>(head & gap_bits);
    const auto count = static_cast<int>((head >> count_shift) & count_bits);
    const int left = std::max(x, from);
    const int right = std::min(x + count, to);
    if (left < right) {
      const std::uint32_t* pixels = runs + (left - x);
      std::uint32_t* at = screen + (left - from);
      if ((head & solid_bit) != 0) {
        std::memcpy(at, pixels, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
      } else {
        blend_run(pixels, at, right - left);
      }
    }
    runs += count;
    x += count;
  }
}

// Targets whose pixels the kit writes itself: those SDL's run-length blit
// of a picture coded for them writes as blend_run does (proved in the
// tests for RGB888 and ARGB8888).
bool drawn_by_kit(const SDL_Surface& target) {
  const SDL_PixelFormat& f = *target.format;
  return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000U && f.Gmask == 0xFF00U && f.Bmask == 0xFFU &&
         !SDL_MUSTLOCK(&target) && target.pixels != nullptr;
}

}  // namespace

RunStrips::RunStrips(int width, int height) : width_(width), height_(height) {
  failed_ = width <= 0 || height <= 0;
}

std::uint32_t* RunStrips::row(int y) {
  if (failed_ || y < 0 || y > reached_ || y >= height_) {
    failed_ = true;
    return nullptr;
  }
  if (y == reached_) {
    ++reached_;
    const bool new_strip = !filling_ || y == strips_.back().top + strips_.back().rows;
    if (new_strip && ((filling_ && !code_last_strip()) || !start_strip(y))) {
      failed_ = true;
      return nullptr;
    }
  } else if (!filling_ || y < strips_.back().top) {
    failed_ = true;  // a row already coded
    return nullptr;
  }
  Strip& last = strips_.back();
  return last.plain.data() + static_cast<std::ptrdiff_t>(y - last.top) * width_;
}

bool RunStrips::finish() {
  if (failed_ || reached_ != height_ || (filling_ && !code_last_strip())) {
    failed_ = true;
    return false;
  }
  // Once, here, rather than on every draw that cuts by them or notes them.
  join_bands(solid_areas_);
  join_bands(opaque_areas_);
  return true;
}

bool RunStrips::start_strip(int top) {
  Strip strip;
  strip.top = top;
  strip.rows = std::min(strip_rows, height_ - top);
  strip.plain.resize(static_cast<std::size_t>(strip.rows) * static_cast<std::size_t>(width_));
  strips_.push_back(std::move(strip));
  filling_ = true;
  return true;
}

bool RunStrips::code_last_strip() {
  Strip& strip = strips_.back();
  const std::uint32_t* plain = strip.plain.data();
  for (PixelRect area : vertil::solid_areas(plain, width_, strip.rows, width_, alpha_mask)) {
    area.y += strip.top;
    solid_areas_.push_back(area);
  }
  for (PixelRect area : vertil::opaque_areas(plain, width_, strip.rows, width_, alpha_mask)) {
    area.y += strip.top;
    opaque_areas_.push_back(area);
  }
  filling_ = false;
  // Counted first, so that the runs take one block of just their size.
  const auto rows = static_cast<std::size_t>(strip.rows);
  std::size_t words = rows + 1;
  for (std::size_t r = 0; r < rows; ++r) {
    words += code_row(plain + r * static_cast<std::size_t>(width_), width_, nullptr);
  }
  strip.runs.resize(words);
  std::uint32_t* out = strip.runs.data();
  std::size_t at = rows + 1;
  for (std::size_t r = 0; r < rows; ++r) {
    out[r] = static_cast<std::uint32_t>(at);
    at += code_row(plain + r * static_cast<std::size_t>(width_), width_, out + at);
  }
  out[rows] = static_cast<std::uint32_t>(at);
  std::vector<std::uint32_t>().swap(strip.plain);
  return true;
}

int RunStrips::blit(const SDL_Rect& source, SDL_Surface* target, const SDL_Rect& corner) const {
  if (failed_ || filling_) return -1;
  const PixelRect wanted = intersect(PixelRect{source.x, source.y, source.w, source.h},
                                     PixelRect{0, 0, width_, height_});
  if (wanted.empty()) return 0;
  if (target == nullptr || target->locked != 0) return -1;
  const PixelRect placed{corner.x + wanted.x - source.x, corner.y + wanted.y - source.y, wanted.w,
                         wanted.h};
  const SDL_Rect& c = target->clip_rect;
  const PixelRect shown = intersect(placed, PixelRect{c.x, c.y, c.w, c.h});
  if (shown.empty()) return 0;
  const PixelRect from{wanted.x + shown.x - placed.x, wanted.y + shown.y - placed.y, shown.w,
                       shown.h};
  if (!drawn_by_kit(*target)) return draw_by_sdl(from, *target, shown.x, shown.y);
  draw(from, *target, shown.x, shown.y);
  return 0;
}

void RunStrips::draw(const PixelRect& from, SDL_Surface& target, int x, int y) const {
  Uint8* screen_row = static_cast<Uint8*>(target.pixels) +
                      static_cast<std::ptrdiff_t>(y) * target.pitch +
                      static_cast<std::ptrdiff_t>(x) * 4;
  const int bottom = from.y + from.h;
  for (int r = from.y; r < bottom;) {
    const Strip& strip = strips_[static_cast<std::size_t>(r / strip_rows)];
    const int strip_bottom = std::min(bottom, strip.top + strip.rows);
    const std::uint32_t* runs = strip.runs.data();
    for (; r < strip_bottom; ++r, screen_row += target.pitch) {
      const std::uint32_t* offsets = runs + (r - strip.top);
      draw_row(runs + offsets[0], runs + offsets[1], from.x, from.x + from.w,
               reinterpret_cast<std::uint32_t*>(screen_row));
    }
  }
}

int RunStrips::draw_by_sdl(const PixelRect& from, SDL_Surface& target, int x, int y) const {
  int result = 0;
  for (const Strip& strip : strips_) {
    const PixelRect part = intersect(from, PixelRect{0, strip.top, width_, strip.rows});
    if (part.empty()) continue;
    // The strip's pixels again, clear ones 0: SDL's runs pass over clear
    // pixels whatever their colour.
    Ptr<SDL_Surface> plain(
        SDL_CreateRGBSurfaceWithFormat(0, width_, strip.rows, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!plain || SDL_SetSurfaceBlendMode(plain.get(), SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetSurfaceRLE(plain.get(), 1) != 0) {
      result = -1;
      continue;
    }
    const std::uint32_t* runs = strip.runs.data();
    for (int r = 0; r < strip.rows; ++r) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(plain->pixels) +
                                                   static_cast<std::ptrdiff_t>(r) * plain->pitch);
      const auto at = static_cast<std::size_t>(r);
      int px = 0;
      for (const std::uint32_t* p = runs + runs[at]; p < runs + runs[at + 1];) {
        const std::uint32_t head = *p++;
        px += static_cast<int>(head & gap_bits);
        const auto count = static_cast<int>((head >> count_shift) & count_bits);
        std::memcpy(row + px, p, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
        p += count;
        px += count;
      }
    }
    SDL_Rect source{part.x, part.y - strip.top, part.w, part.h};
    SDL_Rect to{x + part.x - from.x, y + part.y - from.y, part.w, part.h};
    if (SDL_BlitSurface(plain.get(), &source, &target, &to) != 0) result = -1;
  }
  return result;
}

int RunStrips::plain_rows() const {
  int rows = 0;
  for (const Strip& strip : strips_) {
    if (!strip.plain.empty()) rows += strip.rows;
  }
  return rows;
}

}  // namespace vertil::sdl
