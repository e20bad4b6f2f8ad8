#include "platform/turned_pictures.h"

#include <algorithm>
#include <cmath>

#include "platform/pixel_blending.h"

namespace vertil::sdl {

namespace {

// Pixels of the cell are told apart by their place, 1 + x + y * width, in
// a texture as large as the sheet, made for the purpose and let go at once:
// sheets of up to a quarter of a million pixels (a megabyte) are kept, so
// that the peak of memory does not move.
constexpr std::uint64_t most_places = 1U << 18;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The cell's pixels as they are, by SDL's plain copy of the texture (any
// texture, even one that cannot be locked) into a target of its size.
bool read_cell(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
               std::vector<std::uint32_t>& out) {
  Ptr<SDL_Texture> copy(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, source.w, source.h));
  if (!copy) return false;
  out.assign(static_cast<std::size_t>(source.w) * static_cast<std::size_t>(source.h), 0);
  const PlainCopySetup plain(texture);
  bool ok = SDL_SetRenderTarget(renderer, copy.get()) == 0;
  if (ok) {
    ok = SDL_RenderCopy(renderer, texture, &source, nullptr) == 0 &&
         SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                              source.w * 4) == 0;
    ok = SDL_SetRenderTarget(renderer, nullptr) == 0 && ok;
  }
  return ok;
}

// SDL's blit of the kept picture at a strength below full (see
// pixel_blending.h), row by row: SDL's general blitter spent some thirty
// instructions on every pixel of a fading picture.
void blend_at_strength(const SDL_Surface& picture, SDL_Surface& frame, const SDL_Rect& place,
                       Uint8 strength) {
  SDL_Rect shown{};
  if (!SDL_IntersectRect(&place, &frame.clip_rect, &shown)) return;
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(
                           static_cast<const Uint8*>(picture.pixels) +
                           static_cast<std::ptrdiff_t>(y - place.y) * picture.pitch) +
                       (shown.x - place.x);
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(frame.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * frame.pitch) +
               shown.x;
    vertil::blend_at_strength(from, to, shown.w, strength);
  }
}

}  // namespace

bool TurnedPictures::Key::operator==(const Key& other) const {
  return texture == other.texture && serial == other.serial && same_rect(source, other.source) &&
         width == other.width && height == other.height && degrees == other.degrees &&
         flip == other.flip && blend == other.blend && scale == other.scale;
}

std::uintptr_t TurnedPictures::serial_of(SDL_Texture* texture) {
  auto serial = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
  if (serial == 0) {
    serial = next_serial_++;
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
  }
  return serial;
}

TurnedPictures::Outcome TurnedPictures::draw(SDL_Renderer* renderer, SDL_Surface* frame,
                                             const SDL_Rect& clip, SDL_Texture* texture,
                                             const SDL_Rect& source, const SDL_FRect& target,
                                             double degrees, SDL_RendererFlip flip) {
  if (!keeping_) return Outcome::not_kept;
  if (!(target.w >= 1.0f && target.h >= 1.0f && target.w < 4096.0f && target.h < 4096.0f) ||
      !std::isfinite(degrees) || std::abs(degrees) > 1e9 || !std::isfinite(target.x) ||
      !std::isfinite(target.y) || std::abs(target.x) > 1e6f || std::abs(target.y) > 1e6f) {
    return Outcome::not_kept;
  }
  Uint32 format = 0;
  int texture_w = 0, texture_h = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, &texture_w, &texture_h) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888) {
    return Outcome::not_kept;
  }
  if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
      source.x + source.w > texture_w || source.y + source.h > texture_h ||
      static_cast<std::uint64_t>(texture_w) * static_cast<std::uint64_t>(texture_h) >=
          most_places) {
    return Outcome::not_kept;
  }
  SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  Uint8 alpha = 0, red = 0, green = 0, blue = 0;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureAlphaMod(texture, &alpha);
  SDL_GetTextureColorMod(texture, &red, &green, &blue);
  SDL_GetTextureScaleMode(texture, &scale);
  // Alpha blending leaves a screen pixel's colour as it is under a clear
  // pixel, at any strength, so the kept picture is cut to its other pixels.
  // (SDL's copy of a turned solid texture keys out black in some of its
  // paths and not in others, and colour mods change the pixels turned.)
  if (blend != SDL_BLENDMODE_BLEND || red != 255 || green != 255 || blue != 255 ||
      scale != SDL_ScaleModeNearest || SDL_GetRenderTarget(renderer) != nullptr) {
    return Outcome::not_kept;
  }

  const Key key{texture, serial_of(texture), source, target.w, target.h, degrees, flip, blend,
                scale};
  auto found = std::find_if(pictures_.begin(), pictures_.end(),
                            [&](const Picture& p) { return p.key == key; });
  if (found == pictures_.end()) {
    if (pictures_.size() < most_pictures) {
      pictures_.push_back(Picture{key, nullptr, false, SDL_Point{0, 0}, frame_});
    }
    return Outcome::not_kept;
  }
  Picture& picture = *found;
  picture.last_frame = frame_;
  if (!picture.made) {
    // Seen before: drawn this way again, it is worth keeping.
    const std::size_t bytes = static_cast<std::size_t>(std::ceil(target.w) + 4.0f) *
                              static_cast<std::size_t>(std::ceil(target.h) + 4.0f) * 8U;
    if (bytes_ + bytes > most_bytes) return Outcome::not_kept;
    if (!make(renderer, texture, picture)) {
      pictures_.erase(found);
      return Outcome::failed;
    }
    picture.made = true;
    if (picture.pixels) {
      bytes_ += static_cast<std::size_t>(picture.pixels->pitch) *
                static_cast<std::size_t>(picture.pixels->h);
    }
  }
  // What the renderer still holds is drawn first.
  SDL_RenderFlush(renderer);
  return blit(frame, clip, picture, target, alpha);
}

bool TurnedPictures::make(SDL_Renderer* renderer, SDL_Texture* texture, Picture& picture) const {
  const Key& key = picture.key;
  // A texture of the same layout and size whose every pixel of the cell
  // holds its own place, so that SDL takes the same path of copying and
  // scaling it as for the cell itself.
  Uint32 format = 0;
  int place_w = 0, place_h = 0;
  SDL_QueryTexture(texture, &format, nullptr, &place_w, &place_h);
  Ptr<SDL_Texture> places(
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, place_w, place_h));
  if (!places) return false;
  {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(places.get(), nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < place_h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pitch);
      const int cy = y - key.source.y;
      for (int x = 0; x < place_w; ++x) {
        const int cx = x - key.source.x;
        row[x] = cx >= 0 && cy >= 0 && cx < key.source.w && cy < key.source.h
                     ? 0xFF000000U | static_cast<std::uint32_t>(1 + cx + cy * key.source.w)
                     : 0xFF000000U;
      }
    }
    SDL_UnlockTexture(places.get());
  }
  SDL_SetTextureScaleMode(places.get(), key.scale);
  SDL_SetTextureBlendMode(places.get(), SDL_BLENDMODE_BLEND);

  // Turned into a clear target with room all round; where SDL puts the
  // turned surface depends on the target's corner cut to whole pixels only.
  const double reach = std::hypot(static_cast<double>(key.width), static_cast<double>(key.height));
  const int side = static_cast<int>(std::ceil(reach)) + 8;
  const float corner_x = std::floor((static_cast<float>(side) - key.width) / 2.0f);
  const float corner_y = std::floor((static_cast<float>(side) - key.height) / 2.0f);
  Ptr<SDL_Texture> turned(
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side));
  if (!turned) return false;
  std::vector<std::uint32_t> read(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  bool ok = SDL_SetRenderTarget(renderer, turned.get()) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    const SDL_FRect place{corner_x, corner_y, key.width, key.height};
    ok = SDL_RenderClear(renderer) == 0 &&
         SDL_RenderCopyExF(renderer, places.get(), &key.source, &place, key.degrees, nullptr,
                           key.flip) == 0 &&
         SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), side * 4) ==
             0;
    ok = SDL_SetRenderTarget(renderer, nullptr) == 0 && ok;
  }
  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  if (!ok) return false;

  // The solid part of what was turned; a part reaching the edge of the
  // room means the room was short, and nothing is kept.
  int left = side, top = side, right = -1, bottom = -1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (read[static_cast<std::size_t>(y) * side + x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    picture.pixels.reset();
    return true;
  }
  if (left == 0 || top == 0 || right == side - 1 || bottom == side - 1) return false;

  const int w = right - left + 1;
  const int h = bottom - top + 1;
  Ptr<SDL_Surface> pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!pixels) return false;
  std::vector<std::uint32_t> cells;
  if (!read_cell(renderer, texture, key.source, cells)) return false;
  bool in_cell = true;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pixels->pitch);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t code =
          read[static_cast<std::size_t>(top + y) * side + static_cast<std::size_t>(left + x)] &
          0xFFFFFFU;
      if (code == 0) {
        row[x] = 0;
        continue;
      }
      const int at = static_cast<int>(code) - 1;
      const int cx = at % key.source.w;
      const int cy = at / key.source.w;
      if (cy >= key.source.h) {
        in_cell = false;
        row[x] = 0;
        continue;
      }
      row[x] = cells[static_cast<std::size_t>(cy) * static_cast<std::size_t>(key.source.w) +
                     static_cast<std::size_t>(cx)];
    }
  }
  if (!in_cell) return false;

  SDL_SetSurfaceBlendMode(pixels.get(), key.blend);
  picture.pixels = std::move(pixels);
  picture.offset = SDL_Point{left - static_cast<int>(corner_x), top - static_cast<int>(corner_y)};
  return true;
}

TurnedPictures::Outcome TurnedPictures::blit(SDL_Surface* frame, const SDL_Rect& clip,
                                             const Picture& picture, const SDL_FRect& target,
                                             Uint8 alpha) {
  ++draws_copied_;
  if (!picture.pixels) return Outcome::drawn;
  SDL_SetSurfaceAlphaMod(picture.pixels.get(), alpha);
  SDL_SetClipRect(frame, &clip);
  SDL_Rect place{static_cast<int>(target.x) + picture.offset.x,
                 static_cast<int>(target.y) + picture.offset.y, picture.pixels->w,
                 picture.pixels->h};
  if (alpha == 255 || frame->format->format != SDL_PIXELFORMAT_RGB888) {
    return SDL_BlitSurface(picture.pixels.get(), nullptr, frame, &place) == 0 ? Outcome::drawn
                                                                              : Outcome::failed;
  }
  blend_at_strength(*picture.pixels, *frame, place, alpha);
  return Outcome::drawn;
}

void TurnedPictures::next_frame() {
  ++frame_;
  const auto stale = [&](const Picture& p) { return p.last_frame + 1 < frame_; };
  for (const Picture& p : pictures_) {
    if (stale(p) && p.pixels) {
      bytes_ -= static_cast<std::size_t>(p.pixels->pitch) * static_cast<std::size_t>(p.pixels->h);
    }
  }
  std::erase_if(pictures_, stale);
}

void TurnedPictures::clear() {
  pictures_.clear();
  bytes_ = 0;
}

void TurnedPictures::set_keeping(bool on) {
  keeping_ = on;
  if (!on) clear();
}

}  // namespace vertil::sdl
