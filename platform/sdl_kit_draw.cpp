/*
 * Draws pictures, boxes, circles, triangles and lines for the kit through an SDL renderer, and
 * gives test hooks that read the frame surface back. Each drawing entry checks the kit is ready,
 * sets blend state with prepare_texture or prepare_colour, works out a reach rectangle and hands a
 * lambda to drawing. A whole-screen backdrop drawn again is not drawn again: only the rectangles
 * noted as changed since then are queued as a pending backdrop and copied when a later draw
 * touches them, or all at once in settle. The pixel-level paths (blend_boxes, copy_rows,
 * invert_area, run-strip blits, clear_now) write straight into the frame surface only after
 * flushing the renderer, so queued renderer work lands first. settle runs before any read of the
 * frame.
 */
#include "platform/sdl_kit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "platform/picture_writing.h"
#include "platform/pixel_blending.h"
#include "platform/sdl_kit_state.h"

namespace vertil {

using sdl::blend_alpha;
using sdl::blend_none;
using sdl::blend_subtract;
using sdl::blue_of;
using sdl::Form;
using sdl::green_of;
using sdl::Image;
using sdl::red_of;
using sdl::Sheet;

namespace {

// The whole pixels around a shape spanning these screen coordinates, with
// two pixels to spare on each side for the rasteriser's rounding.
SDL_Rect reach_of(float left, float top, float right, float bottom) {
  // Example: left 10.4 and right 20.6 give x1 = 10 - 2 = 8 and x2 = 21 + 2 = 23, a rectangle 15
  // pixels wide.
  const int x1 = static_cast<int>(std::floor(left)) - 2;
  const int y1 = static_cast<int>(std::floor(top)) - 2;
  const int x2 = static_cast<int>(std::ceil(right)) + 2;
  const int y2 = static_cast<int>(std::ceil(bottom)) + 2;
  return SDL_Rect{x1, y1, x2 - x1, y2 - y1};
}

// The reach of a picture drawn into `target`, turned by `degrees` about its
// centre.
SDL_Rect reach_of(const SDL_FRect& target, double degrees) {
  // The box around a w by h rectangle turned by t is w|cos t| + h|sin t| wide and w|sin t| + h|cos
  // t| tall.
  const double turn = degrees * std::numbers::pi / 180.0;
  const double c = std::abs(std::cos(turn));
  // At exactly zero degrees sin is forced to 0, so an unturned picture keeps its own box. Example:
  // 100 by 50 turned 90 degrees gives half_w about 25 and half_h about 50.
  const double s = degrees == 0.0 ? 0.0 : std::abs(std::sin(turn));
  const double half_w = (target.w * c + target.h * s) / 2.0;
  const double half_h = (target.w * s + target.h * c) / 2.0;
  const double cx = target.x + target.w / 2.0;
  const double cy = target.y + target.h / 2.0;
  return reach_of(static_cast<float>(cx - half_w), static_cast<float>(cy - half_h),
                  static_cast<float>(cx + half_w), static_cast<float>(cy + half_h));
}

// The list must not be empty: its first point seeds the extremes. Any point type with x and y
// members serves, ints or floats.
template <typename Point>
SDL_Rect reach_of_points(std::initializer_list<Point> points) {
  float left = points.begin()->x, right = left;
  float top = points.begin()->y, bottom = top;
  for (const Point& p : points) {
    left = std::min(left, static_cast<float>(p.x));
    right = std::max(right, static_cast<float>(p.x));
    top = std::min(top, static_cast<float>(p.y));
    bottom = std::max(bottom, static_cast<float>(p.y));
  }
  return reach_of(left, top, right, bottom);
}

PixelRect pixel_rect(const SDL_Rect& r) {
  return PixelRect{r.x, r.y, r.w, r.h};
}

// Boxes under alpha blending filled by the kit itself (see
// pixel_blending.h), the same pixels as SDL's renderer gives: SDL blends
// such a fill a channel at a time, three million instructions for the
// whole screen, and the game-over screen darkens it so every frame. False,
// nothing drawn, where the screen is not laid out for it.
bool blend_boxes(SDL_Renderer* renderer, SDL_Surface& frame, const SDL_Rect& clip,
                 std::span<const SDL_Rect> boxes, int colour, Uint8 alpha) {
  // Only a 32-bit RGB888 surface that needs no locking is written directly; on false the caller
  // falls back to SDL's own fill.
  if (frame.format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(&frame)) return false;
  // Queued renderer draws must land before these pixels are read and blended.
  SDL_RenderFlush(renderer);
  for (const SDL_Rect& box : boxes) {
    // Each box is cut to the clip and to the surface; an empty result runs no rows.
    const PixelRect area =
        intersect(intersect(pixel_rect(box), pixel_rect(clip)), PixelRect{0, 0, frame.w, frame.h});
    for (int y = area.y; y < area.y + area.h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(frame.pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * frame.pitch);
      // Only the low 24 bits of colour go to blend_fill; alpha comes separately.
      blend_fill(row + area.x, area.w, static_cast<std::uint32_t>(colour) & 0xFFFFFFU, alpha);
    }
  }
  return true;
}

}  // namespace

// Does nothing until the kit is ready, so the clip is pushed again whenever it is reapplied.
void SdlKit::Impl::apply_clip() {
  if (ready()) SDL_RenderSetClipRect(renderer.get(), &clip);
}

void SdlKit::Impl::clear_now() {
  // Queued draws must land before the fill, or they would show over the black.
  SDL_RenderFlush(renderer.get());
  // Clearing covers the whole screen, whatever the clip rectangle.
  SDL_SetClipRect(frame.get(), nullptr);
  SDL_FillRect(frame.get(), nullptr, SDL_MapRGBA(frame->format, 0, 0, 0, 255));
  // Earlier noted changes and any waiting backdrop copy no longer describe a cleared screen.
  changes.forget();
  drop_waiting();
}

// Forgets the queued backdrop copy without drawing it: its rectangles, the sheet held for it and
// its texture.
void SdlKit::Impl::drop_waiting() {
  pending_backdrop.drop();
  pending_sheet.reset();
  pending_texture = nullptr;
}

void SdlKit::Impl::copy_backdrop_parts(const std::vector<PixelRect>& parts) {
  // Nothing to copy, or no sheet left to copy from.
  if (parts.empty() || !pending_sheet) return;
  // Its solid form, the one the backdrop was restored from: the same
  // texture, or the same pixels decoded again had the sheet let go of it.
  SDL_Texture* texture = texture_of(*pending_sheet, false);
  if (texture == nullptr) return;
  for (const PixelRect& r : parts) {
    // Counted before copying, for the backdrop_pixels_copied hook, whichever path does the copy.
    backdrop_pixels_copied += static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h);
  }
  // Fast path of direct row copies; false when the texture does not qualify or cannot be locked,
  // and the renderer copies instead.
  if (copy_rows(texture, parts)) return;
  // The coming draw may be of this very picture, already set up for it.
  const sdl::PlainCopySetup plain(texture);
  // Parts are screen rectangles already chosen, so the kit's clip must not cut them; apply_clip
  // puts it back after.
  SDL_RenderSetClipRect(renderer.get(), nullptr);
  for (const PixelRect& r : parts) {
    // Example: pending_source (0, 480) and part (10, 20, 30, 5) copy source (10, 500, 30, 5) to
    // screen (10, 20, 30, 5).
    const SDL_Rect source{pending_source.x + r.x, pending_source.y + r.y, r.w, r.h};
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer.get(), texture, &source, &target);
  }
  apply_clip();
}

bool SdlKit::Impl::copy_rows(SDL_Texture* texture, const std::vector<PixelRect>& parts) {
  // A solid texture in the screen's own layout drawn without blending is a
  // plain copy of its rows (SDL's own blit does just that): done here, each
  // piece costs its rows and not a trip through the renderer's queue.
  Uint32 format = 0;
  int access = 0, width = 0, height = 0;
  // Needs the screen's own pixel format, streaming access so it can be locked, and four bytes per
  // pixel, since rows are copied at width times 4.
  if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 ||
      format != frame->format->format || access != SDL_TEXTUREACCESS_STREAMING ||
      SDL_BYTESPERPIXEL(format) != sizeof(Uint32)) {
    return false;
  }
  SDL_RenderFlush(renderer.get());
  void* pixels = nullptr;
  int pitch = 0;
  // A failed lock leaves every part to the renderer path.
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  const PixelRect source_area{0, 0, width, height};
  for (const PixelRect& r : parts) {
    const PixelRect from{pending_source.x + r.x, pending_source.y + r.y, r.w, r.h};
    // Parts lie on the screen, and the backdrop holds the screen's size
    // from its corner: nothing is cut here, but nothing is trusted either.
    if (intersect(from, source_area) != from ||
        intersect(r, PixelRect{0, 0, frame->w, frame->h}) != r) {
      // A part reaching outside the texture or the screen is skipped whole, not cut.
      continue;
    }
    for (int y = 0; y < r.h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(pixels) +
                         static_cast<std::ptrdiff_t>(from.y + y) * pitch +
                         static_cast<std::ptrdiff_t>(from.x) * 4;
      // pixel_row gives Uint32 pointers, so r.x steps in pixels, while the source offset is
      // counted in bytes.
      std::memcpy(pixel_row(r.y + y) + r.x, row, static_cast<std::size_t>(r.w) * 4);
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

// Copies only the waiting backdrop parts that this draw's reach meets, cut to the clip and screen,
// so the draw lands on current pixels; the covered rectangles are passed along to take.
void SdlKit::Impl::restore_waiting(const SDL_Rect& reach, const std::vector<PixelRect>& covered) {
  if (pending_backdrop.empty()) return;
  const PixelRect area = intersect(intersect(pixel_rect(reach), pixel_rect(clip)),
                                   PixelRect{0, 0, screen_width, screen_height});
  if (!pending_backdrop.meets(area)) return;
  copy_backdrop_parts(pending_backdrop.take(area, covered));
  // With every waiting part copied, the sheet need not be held any longer.
  if (pending_backdrop.empty()) pending_sheet.reset();
}

void SdlKit::Impl::restore_all_waiting() {
  if (pending_backdrop.empty()) return;
  // Copies every waiting part at once, then clears the queue.
  copy_backdrop_parts(pending_backdrop.take_all());
  drop_waiting();
}

void SdlKit::Impl::note_change(const SDL_Rect& reach) {
  // Cut to the clip only; draws outside the clip change nothing.
  changes.note(intersect(pixel_rect(reach), pixel_rect(clip)));
}

bool SdlKit::Impl::restore_backdrop(const Image& image, SDL_Texture* texture) {
  const ScreenCover cover{texture, image.source.x, image.source.y};
  // Applies only when restoring is on, the changes record holds this texture and source corner as
  // the screen's cover, and the sheet last drawn whole is this image's.
  if (!restore_backdrops || !changes.holds(cover) || cover_sheet.lock() != image.sheet) {
    return false;
  }
  // Restoring more than the screen's area (the rectangles overlap) would
  // cost more than the one copy of the whole.
  std::int64_t area = 0;
  for (const PixelRect& r : changes.changed()) area += static_cast<std::int64_t>(r.w) * r.h;
  // Example: on 640 by 480, changed rectangles adding up to 307200 pixels or more fall back to a
  // full draw.
  if (area >= static_cast<std::int64_t>(screen_width) * screen_height) return false;
  // A waiting clear is dropped without filling, since this backdrop already covers the screen.
  take_pending_clear(true);
  // The copy waits for the draws that need it (see pending_restore.h).
  if (!pending_backdrop.empty() &&
      (pending_texture != texture || pending_source.x != image.source.x ||
       pending_source.y != image.source.y)) {
    // One queue has one source, so a queue for another texture or corner is copied out first.
    restore_all_waiting();
  }
  // The changed rectangles join the queue and the screen is marked as covered by this backdrop
  // again.
  pending_backdrop.add(changes.changed());
  pending_sheet = image.sheet;
  pending_texture = texture;
  pending_source = SDL_Point{image.source.x, image.source.y};
  changes.set_covered(cover);
  ++backdrops_restored;
  return true;
}

void SdlKit::Impl::take_pending_clear(bool covered) {
  // A deferred clear is taken at most once; with covered true the fill itself is skipped.
  if (!clear_pending) return;
  clear_pending = false;
  if (!covered) clear_now();
}

void SdlKit::Impl::settle() {
  // Brings the frame up to date for reading: the deferred clear first, then every waiting backdrop
  // copy, then the renderer's queue.
  take_pending_clear(false);
  restore_all_waiting();
  SDL_RenderFlush(renderer.get());
}

void SdlKit::Impl::invert_area(const SDL_Rect& reach) {
  // Queued draws land before the pixels are flipped.
  SDL_RenderFlush(renderer.get());
  const PixelRect area = intersect(intersect(pixel_rect(reach), pixel_rect(clip)),
                                   PixelRect{0, 0, frame->w, frame->h});
  if (area.empty()) return;
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint32* row = pixel_row(y) + area.x;
    // XOR with 0x00FFFFFF turns each channel into 255 minus itself and leaves the top byte;
    // 0x00102030 becomes 0x00EFDFCF.
    for (int x = 0; x < area.w; ++x) row[x] ^= 0x00FFFFFFU;
  }
}

void SdlKit::Impl::prepare_texture(SDL_Texture* texture, bool opaque) const {
  SDL_BlendMode mode = current_blend();
  // An opaque texture at full alpha looks the same with blending off, so alpha mode is switched to
  // none for it.
  if (opaque && mode == SDL_BLENDMODE_BLEND && current_alpha() == 255) {
    mode = SDL_BLENDMODE_NONE;
  }
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureAlphaMod(texture, current_alpha());
  // Colour mod is set to white each time, so the texture's colours pass unchanged.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void SdlKit::Impl::prepare_colour(int colour) const {
  // blend_none draws with no blending; alpha is current_alpha in every mode.
  SDL_SetRenderDrawBlendMode(renderer.get(),
                             blend_mode == blend_none ? SDL_BLENDMODE_NONE : current_blend());
  SDL_SetRenderDrawColor(renderer.get(), red_of(colour), green_of(colour), blue_of(colour),
                         current_alpha());
}

SDL_Color SdlKit::Impl::vertex_colour(int colour) const {
  // Colour for untextured geometry, carrying the current alpha.
  return SDL_Color{red_of(colour), green_of(colour), blue_of(colour), current_alpha()};
}

int SdlKit::Impl::draw_texture(SDL_Texture* texture, bool opaque, const SDL_Rect& source,
                               const SDL_FRect& target, double degrees, SDL_RendererFlip flip,
                               bool covers_screen) {
  // Tries the turned-picture cache first: drawn returns 0, failed reapplies the clip, and both
  // failed and not_kept fall back to SDL_RenderCopyExF turning about the target's centre.
  prepare_texture(texture, opaque);
  return drawing(
      reach_of(target, degrees),
      [&] {
        switch (turned.draw(renderer.get(), frame.get(), clip, texture, source, target, degrees,
                            flip)) {
          case sdl::TurnedPictures::Outcome::drawn:
            return 0;
          case sdl::TurnedPictures::Outcome::failed:
            // Whatever SDL was in the middle of, the clip is the kit's.
            apply_clip();
            break;
          case sdl::TurnedPictures::Outcome::not_kept:
            break;
        }
        return SDL_RenderCopyExF(renderer.get(), texture, &source, &target, degrees, nullptr,
                                 flip) == 0
                   ? 0
                   : -1;
      },
      covers_screen);
}

int SdlKit::Impl::draw_image(const Image& image, bool transparent, const SDL_FRect& target,
                             double degrees, SDL_RendererFlip flip) {
  Sheet& sheet = *image.sheet;
  // Subtract mode or alpha below 255 rules out the run-strip path and the full-screen cover below.
  const bool full_strength = blend_mode != blend_subtract && current_alpha() == 255;
  // plain means unturned, unflipped, unscaled and on whole-pixel coordinates, so each source pixel
  // lands on exactly one screen pixel.
  const bool plain = degrees == 0.0 && flip == SDL_FLIP_NONE &&
                     target.w == static_cast<float>(image.source.w) &&
                     target.h == static_cast<float>(image.source.h) &&
                     target.x == std::floor(target.x) && target.y == std::floor(target.y);
  // Example: transparent, plain and full strength asks for runs; transparent but rotated asks for
  // see_through; non-transparent always asks for opaque.
  const Form wanted =
      !transparent ? Form::opaque : (plain && full_strength ? Form::runs : Form::see_through);
  if (!use_sheet(sheet, wanted)) return -1;
  // The run-strip path writes straight into the frame surface and skips the renderer.
  if (plain && full_strength && transparent && sheet.look == Sheet::Look::see_through) {
    const sdl::RunStrips* runs = runs_of(sheet);
    if (runs == nullptr) return -1;
    const SDL_Rect place{static_cast<int>(target.x), static_cast<int>(target.y), image.source.w,
                         image.source.h};
    const auto blit = [&] {
      SDL_RenderFlush(renderer.get());
      // The surface clip is set each time, since clear_now leaves it unset.
      SDL_SetClipRect(frame.get(), &clip);
      return runs->blit(image.source, frame.get(), place);
    };
    // Only the solid parts change; the clear is taken first, as a draw would.
    take_pending_clear(false);
    // cell is the image's rectangle on its sheet; on_screen moves a sheet area into screen space
    // and cuts it to shown. Example: cell at (64, 0), place at (100, 50): sheet area (70, 4, 2, 2)
    // maps to (106, 54, 2, 2).
    const PixelRect cell = pixel_rect(image.source);
    const PixelRect shown = intersect(intersect(pixel_rect(place), pixel_rect(clip)),
                                      PixelRect{0, 0, screen_width, screen_height});
    const auto on_screen = [&](const PixelRect& a) {
      const PixelRect in_cell = intersect(a, cell);
      if (in_cell.empty()) return in_cell;
      return intersect(PixelRect{place.x + in_cell.x - cell.x, place.y + in_cell.y - cell.y,
                                 in_cell.w, in_cell.h},
                       shown);
    };
    // Waiting backdrop under this draw is copied first, with the picture's opaque areas passed as
    // covered.
    if (pending_backdrop.meets(shown)) {
      covered_parts.clear();
      for (const PixelRect& a : runs->opaque_areas()) {
        const PixelRect c = on_screen(a);
        if (!c.empty()) covered_parts.push_back(c);
      }
      restore_waiting(place, covered_parts);
    }
    // Only solid areas are noted as changes, so a later backdrop restore copies back just those.
    for (const PixelRect& a : runs->solid_areas()) {
      const PixelRect c = on_screen(a);
      if (!c.empty()) changes.note(c);
    }
    return blended(place, blit);
  }
  SDL_Texture* texture = texture_of(sheet, transparent);
  if (texture == nullptr) return -1;
  const bool opaque = is_opaque(sheet, texture);
  // An opaque, full-strength, unturned draw with no clip spanning the whole screen; flips and
  // scaling still count.
  const bool covers_screen = opaque && full_strength && degrees == 0.0 && clip_is_whole_screen() &&
                             target.x <= 0.0f && target.y <= 0.0f &&
                             target.x + target.w >= static_cast<float>(screen_width) &&
                             target.y + target.h >= static_cast<float>(screen_height);
  // A whole screen's worth of one picture, pixel for pixel: the usual
  // backdrop, drawn every frame where it already is.
  const bool backdrop =
      covers_screen && flip == SDL_FLIP_NONE && target.x == 0.0f && target.y == 0.0f &&
      image.source.w == screen_width && image.source.h == screen_height &&
      target.w == static_cast<float>(screen_width) && target.h == static_cast<float>(screen_height);
  // On success nothing is drawn now; the changed parts wait in the queue.
  if (backdrop && restore_backdrop(image, texture)) {
    note_backdrop(image.sheet, sdl::settled_backdrop_flips);
    return 0;
  }
  // Every pixel is about to be replaced: nothing of the old backdrop need
  // be copied first.
  if (covers_screen) drop_waiting();
  const int result =
      draw_texture(texture, opaque, image.source, target, degrees, flip, covers_screen);
  // After a full backdrop draw the screen is that backdrop exactly, so later changes are measured
  // from it; any other whole-screen cover leaves nothing to restore from.
  if (backdrop && result == 0) {
    changes.set_covered(ScreenCover{texture, image.source.x, image.source.y});
    cover_sheet = image.sheet;
    note_backdrop(image.sheet, sdl::settled_backdrop_flips);
  } else if (covers_screen) {
    changes.forget();
  }
  return result;
}

int SdlKit::Impl::fill_spans(const std::vector<Span>& spans) {
  // Each span is one row from x1 to x2 inclusive: x1 3, x2 7 fills 5 pixels. Spans with x2 before
  // x1 are dropped, and with none left 0 is returned without drawing.
  std::vector<SDL_Rect> rects;
  rects.reserve(spans.size());
  for (const Span& s : spans) {
    if (s.x2 >= s.x1) rects.push_back(SDL_Rect{s.x1, s.y, s.x2 - s.x1 + 1, 1});
  }
  if (rects.empty()) return 0;
  return SDL_RenderFillRects(renderer.get(), rects.data(), static_cast<int>(rects.size())) == 0
             ? 0
             : -1;
}

int SdlKit::kit_set_draw_area(int x1, int y1, int x2, int y2) {
  Impl& k = *impl_;
  const int left = std::clamp(x1, 0, k.screen_width);
  const int top = std::clamp(y1, 0, k.screen_height);
  // right and bottom are clamped no lower than left and top, so sizes are never negative: (50, 0,
  // 20, 10) gives a zero-wide area.
  const int right = std::clamp(x2, left, k.screen_width);
  const int bottom = std::clamp(y2, top, k.screen_height);
  k.clip = SDL_Rect{left, top, right - left, bottom - top};
  if (k.clip.w == 0 || k.clip.h == 0) {
    // SDL reads an empty rectangle as "no clipping"; a one-pixel area off
    // the screen clips everything instead.
    k.clip = SDL_Rect{k.screen_width, k.screen_height, 1, 1};
  }
  k.apply_clip();
  return 0;
}

int SdlKit::kit_set_blend(int mode, int level) {
  // An unknown mode is refused and leaves the state as it was; level is clamped to 0 to 255.
  if (mode != blend_none && mode != blend_alpha && mode != blend_subtract) return -1;
  impl_->blend_mode = mode;
  impl_->blend_level = std::clamp(level, 0, 255);
  return 0;
}

int SdlKit::kit_set_trans_color(int red, int green, int blue) {
  impl_->trans_colour = kit_get_color(red, green, blue);
  return 0;
}

int SdlKit::kit_get_color(int red, int green, int blue) {
  // Packs 0xRRGGBB with each channel clamped first: (300, 16, -5) gives 0xFF1000.
  return (std::clamp(red, 0, 255) << 16) | (std::clamp(green, 0, 255) << 8) |
         std::clamp(blue, 0, 255);
}

// --- drawing ------------------------------------------------------------------

int SdlKit::kit_draw_image(int x, int y, int handle, int transparent) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  const SDL_FRect target{static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(image->source.w), static_cast<float>(image->source.h)};
  return k.draw_image(*image, transparent != 0, target, 0.0, SDL_FLIP_NONE);
}

int SdlKit::kit_draw_image_rotated(int x, int y, double scale, double angle, int handle,
                                   int transparent, int mirrored) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  const auto w = static_cast<float>(image->source.w * scale);
  const auto h = static_cast<float>(image->source.h * scale);
  // (x, y) is the centre, so the corner is half the scaled size back; angle comes in radians and
  // SDL wants degrees.
  const SDL_FRect target{static_cast<float>(x) - w / 2.0f, static_cast<float>(y) - h / 2.0f, w, h};
  const double degrees = angle * 180.0 / std::numbers::pi;
  return k.draw_image(*image, transparent != 0, target, degrees,
                      mirrored != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

int SdlKit::kit_draw_image_quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                int handle, int transparent) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  // Most quads are unturned rectangles (screens, panels, unrotated pieces):
  // a plain copy fills the same pixels and is far cheaper than triangles.
  if (x1 == x4 && x2 == x3 && y1 == y2 && y3 == y4 && x1 != x2 && y1 != y4) {
    const int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y4 < y1 ? SDL_FLIP_VERTICAL : 0);
    const SDL_FRect target{
        static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y4)),
        static_cast<float>(std::abs(x2 - x1)), static_cast<float>(std::abs(y4 - y1))};
    return k.draw_image(*image, transparent != 0, target, 0.0, static_cast<SDL_RendererFlip>(flip));
  }
  SDL_Texture* texture = k.texture_of(*image->sheet, transparent != 0);
  if (texture == nullptr) return -1;
  k.prepare_texture(texture, Impl::is_opaque(*image->sheet, texture));
  const float tw = static_cast<float>(image->sheet->width);
  const float th = static_cast<float>(image->sheet->height);
  // Texture coordinates are the source rectangle as fractions of the sheet: source x 32, width 32,
  // on a 128-wide sheet gives u from 0.25 to 0.5.
  const float u0 = static_cast<float>(image->source.x) / tw;
  const float v0 = static_cast<float>(image->source.y) / th;
  const float u1 = static_cast<float>(image->source.x + image->source.w) / tw;
  const float v1 = static_cast<float>(image->source.y + image->source.h) / th;
  const SDL_Color c{255, 255, 255, k.current_alpha()};
  const auto f = [](int v) { return static_cast<float>(v); };
  const SDL_Vertex corners[4] = {
      {{f(x1), f(y1)}, c, {u0, v0}},
      {{f(x2), f(y2)}, c, {u1, v0}},
      {{f(x3), f(y3)}, c, {u1, v1}},
      {{f(x4), f(y4)}, c, {u0, v1}},
  };
  // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from corner 1 to corner 3.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const SDL_Rect reach = reach_of_points<SDL_Point>({{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
  return k.drawing(reach, [&] {
    return SDL_RenderGeometry(k.renderer.get(), texture, corners, 4, order, 6) == 0 ? 0 : -1;
  });
}

int SdlKit::kit_draw_box(int x1, int y1, int x2, int y2, int colour, int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  // Corners may come in either order; right and bottom are exclusive, as the width is right minus
  // left. A zero-wide or zero-tall box draws nothing and returns 0.
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  const int w = right - left;
  const int h = bottom - top;
  if (w <= 0 || h <= 0) return 0;
  // Without blending (or subtracting), SDL's fill is a plain store per
  // pixel already.
  const auto blend_own = [&](std::span<const SDL_Rect> boxes) {
    return k.blend_mode == blend_alpha &&
           blend_boxes(k.renderer.get(), *k.frame, k.clip, boxes, colour, k.current_alpha());
  };
  // Filled boxes, and outlines too thin to have an inside, are one rectangle.
  if (fill != 0 || w <= 2 || h <= 2) {
    const SDL_Rect box{left, top, w, h};
    return k.drawing(box, [&] {
      if (blend_own(std::span(&box, 1))) return 0;
      return SDL_RenderFillRect(k.renderer.get(), &box) == 0 ? 0 : -1;
    });
  }
  // Four edges that do not overlap, so a blended outline touches each
  // pixel once.
  const SDL_Rect edges[4] = {
      {left, top, w, 1},
      {left, bottom - 1, w, 1},
      {left, top + 1, 1, h - 2},
      {right - 1, top + 1, 1, h - 2},
  };
  return k.drawing(SDL_Rect{left, top, w, h}, [&] {
    if (blend_own(edges)) return 0;
    return SDL_RenderFillRects(k.renderer.get(), edges, 4) == 0 ? 0 : -1;
  });
}

int SdlKit::kit_draw_circle(int x, int y, int radius, int colour, int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  const std::vector<Span> spans =
      fill != 0 ? filled_circle_spans(x, y, radius) : circle_outline_spans(x, y, radius);
  // SDL_UnionRect with an empty rectangle yields the other one, so the reach grows from nothing to
  // the spans' bounds, ignoring empty spans.
  SDL_Rect reach{x, y, 0, 0};
  for (const Span& s : spans) {
    const SDL_Rect span{s.x1, s.y, s.x2 - s.x1 + 1, 1};
    if (span.w > 0) SDL_UnionRect(&reach, &span, &reach);
  }
  return k.drawing(reach, [&] { return k.fill_spans(spans); });
}

int SdlKit::kit_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour,
                              int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  if (fill == 0) {
    // The first corner is repeated so the three segments close.
    const SDL_Point corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}};
    return k.drawing(reach_of_points<SDL_Point>({corners[0], corners[1], corners[2]}), [&] {
      return SDL_RenderDrawLines(k.renderer.get(), corners, 4) == 0 ? 0 : -1;
    });
  }
  const SDL_Color c = k.vertex_colour(colour);
  const auto f = [](int v) { return static_cast<float>(v); };
  const SDL_Vertex corners[3] = {
      {{f(x1), f(y1)}, c, {0, 0}}, {{f(x2), f(y2)}, c, {0, 0}}, {{f(x3), f(y3)}, c, {0, 0}}};
  return k.drawing(reach_of_points<SDL_Point>({{x1, y1}, {x2, y2}, {x3, y3}}), [&] {
    // Untextured geometry takes its colour from the vertices.
    return SDL_RenderGeometry(k.renderer.get(), nullptr, corners, 3, nullptr, 0) == 0 ? 0 : -1;
  });
}

int SdlKit::kit_draw_line(int x1, int y1, int x2, int y2, int colour, int thickness) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  // Thickness of 1 or less is SDL's one-pixel line.
  if (thickness <= 1) {
    return k.drawing(reach_of_points<SDL_Point>({{x1, y1}, {x2, y2}}), [&] {
      return SDL_RenderDrawLine(k.renderer.get(), x1, y1, x2, y2) == 0 ? 0 : -1;
    });
  }
  // A thick line is a quad around the segment, half the thickness on each
  // side, drawn through the pixel centres.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  // A zero-length thick line draws nothing and returns 0.
  if (length == 0.0) return 0;
  // (nx, ny) is the segment's normal at half the thickness: from (0, 0) to (10, 0) with thickness
  // 4 it is (0, 2), giving a quad from y -1.5 to 2.5 around centres at 0.5.
  const auto nx = static_cast<float>(-dy / length * thickness / 2.0);
  const auto ny = static_cast<float>(dx / length * thickness / 2.0);
  const SDL_Color c = k.vertex_colour(colour);
  const float ax = static_cast<float>(x1) + 0.5f, ay = static_cast<float>(y1) + 0.5f;
  const float bx = static_cast<float>(x2) + 0.5f, by = static_cast<float>(y2) + 0.5f;
  const SDL_Vertex corners[4] = {{{ax + nx, ay + ny}, c, {0, 0}},
                                 {{bx + nx, by + ny}, c, {0, 0}},
                                 {{bx - nx, by - ny}, c, {0, 0}},
                                 {{ax - nx, ay - ny}, c, {0, 0}}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const SDL_Rect reach = reach_of_points<SDL_FPoint>(
      {corners[0].position, corners[1].position, corners[2].position, corners[3].position});
  return k.drawing(reach, [&] {
    return SDL_RenderGeometry(k.renderer.get(), nullptr, corners, 4, order, 6) == 0 ? 0 : -1;
  });
}

// --- test hooks ---------------------------------------------------------------

bool SdlKit::read_pixel(int x, int y, int& red, int& green, int& blue) {
  Impl& k = *impl_;
  if (!k.ready() || x < 0 || y < 0 || x >= k.screen_width || y >= k.screen_height) return false;
  // The deferred clear, waiting backdrop copies and renderer queue all land before the pixel is
  // read.
  k.settle();
  const Uint32 pixel = k.pixel_row(y)[x];
  // Red sits in bits 16 to 23, green 8 to 15 and blue 0 to 7 of the frame's 32-bit pixel.
  red = static_cast<int>((pixel >> 16) & 0xFF);
  green = static_cast<int>((pixel >> 8) & 0xFF);
  blue = static_cast<int>(pixel & 0xFF);
  return true;
}

std::vector<std::uint32_t> SdlKit::read_screen() {
  Impl& k = *impl_;
  std::vector<std::uint32_t> pixels;
  if (!k.ready()) return pixels;
  k.settle();
  pixels.reserve(static_cast<std::size_t>(k.screen_width) *
                 static_cast<std::size_t>(k.screen_height));
  for (int y = 0; y < k.screen_height; ++y) {
    const Uint32* row = k.pixel_row(y);
    // The top byte is masked off, so each value is 0xRRGGBB.
    for (int x = 0; x < k.screen_width; ++x) pixels.push_back(row[x] & 0xFFFFFFU);
  }
  return pixels;
}

void SdlKit::set_backdrop_restoring(bool on) {
  impl_->restore_backdrops = on;
}

std::uint64_t SdlKit::backdrops_restored() const {
  return impl_->backdrops_restored;
}

std::uint64_t SdlKit::backdrop_pixels_copied() const {
  return impl_->backdrop_pixels_copied;
}

void SdlKit::set_turned_keeping(bool on) {
  impl_->turned.set_keeping(on);
}

std::uint64_t SdlKit::turned_draws_copied() const {
  return impl_->turned.draws_copied();
}

std::size_t SdlKit::turned_bytes_held() const {
  return impl_->turned.bytes_held();
}

int SdlKit::save_screen_png(const std::string& path) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  // The settled frame is written with its own pitch to the native form of path; 0 on success, -1
  // otherwise.
  k.settle();
  const SDL_Surface& shot = *k.frame;
  return write_png(native_path(path), shot.w, shot.h,
                   static_cast<const std::uint32_t*>(shot.pixels), shot.pitch)
             ? 0
             : -1;
}

}  // namespace vertil
