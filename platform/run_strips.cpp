#include "platform/run_strips.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/screen_changes.h"

namespace vertil::sdl {

namespace {

// SDL codes a surface into runs when a blit of it onto a target is first
// prepared, and offers no other way to ask for it: one pixel is blitted and
// the target's pixel put back.
void code_for(SDL_Surface* strip, SDL_Surface* target) {
  if (target == nullptr || SDL_MUSTLOCK(target) || target->pixels == nullptr || target->w <= 0 ||
      target->h <= 0) {
    return;
  }
  const std::size_t bytes = target->format->BytesPerPixel;
  std::array<Uint8, 4> kept{};
  if (bytes > kept.size()) return;
  std::memcpy(kept.data(), target->pixels, bytes);
  SDL_Rect clip;
  SDL_GetClipRect(target, &clip);
  SDL_SetClipRect(target, nullptr);
  SDL_Rect from{0, 0, 1, 1};
  SDL_Rect to{0, 0, 1, 1};
  SDL_BlitSurface(strip, &from, target, &to);
  SDL_SetClipRect(target, &clip);
  std::memcpy(target->pixels, kept.data(), bytes);
}

}  // namespace

RunStrips::RunStrips(int width, int height, SDL_Surface* target)
    : width_(width), height_(height), target_(target) {
  failed_ = width <= 0 || height <= 0;
}

std::uint32_t* RunStrips::row(int y) {
  if (failed_ || y < 0 || y > reached_ || y >= height_) {
    failed_ = true;
    return nullptr;
  }
  if (y == reached_) {
    ++reached_;
    const bool new_strip = !filling_ || y == strips_.back().top + strips_.back().surface->h;
    if (new_strip && ((filling_ && !code_last_strip()) || !start_strip(y))) {
      failed_ = true;
      return nullptr;
    }
  } else if (!filling_ || y < strips_.back().top) {
    failed_ = true;  // a row already coded
    return nullptr;
  }
  const Strip& last = strips_.back();
  return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(last.surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y - last.top) *
                                              last.surface->pitch);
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
  const int rows = std::min(strip_rows, height_ - top);
  Ptr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width_, rows, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return false;
  strips_.push_back(Strip{std::move(surface), top});
  filling_ = true;
  return true;
}

bool RunStrips::code_last_strip() {
  SDL_Surface* strip = strips_.back().surface.get();
  const int top = strips_.back().top;
  for (PixelRect area :
       vertil::solid_areas(static_cast<const std::uint32_t*>(strip->pixels), strip->w, strip->h,
                           strip->pitch / 4, strip->format->Amask)) {
    area.y += top;
    solid_areas_.push_back(area);
  }
  for (PixelRect area :
       vertil::opaque_areas(static_cast<const std::uint32_t*>(strip->pixels), strip->w, strip->h,
                            strip->pitch / 4, strip->format->Amask)) {
    area.y += top;
    opaque_areas_.push_back(area);
  }
  filling_ = false;
  if (SDL_SetSurfaceBlendMode(strip, SDL_BLENDMODE_BLEND) != 0 ||
      SDL_SetSurfaceRLE(strip, 1) != 0) {
    return false;
  }
  code_for(strip, target_);
  return true;
}

int RunStrips::blit(const SDL_Rect& source, SDL_Surface* target, const SDL_Rect& corner) const {
  if (failed_ || filling_) return -1;
  const PixelRect wanted = intersect(PixelRect{source.x, source.y, source.w, source.h},
                                     PixelRect{0, 0, width_, height_});
  if (wanted.empty()) return 0;
  int result = 0;
  for (const Strip& strip : strips_) {
    const PixelRect part = intersect(wanted, PixelRect{0, strip.top, width_, strip.surface->h});
    if (part.empty()) continue;
    SDL_Rect from{part.x, part.y - strip.top, part.w, part.h};
    SDL_Rect to{corner.x + part.x - source.x, corner.y + part.y - source.y, part.w, part.h};
    if (SDL_BlitSurface(strip.surface.get(), &from, target, &to) != 0) result = -1;
  }
  return result;
}

int RunStrips::plain_rows() const {
  int rows = 0;
  for (const Strip& strip : strips_) {
    if (strip.surface->pixels != nullptr) rows += strip.surface->h;
  }
  return rows;
}

}  // namespace vertil::sdl
