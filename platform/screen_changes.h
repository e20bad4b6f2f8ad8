// What the screen holds since the last full-screen picture was copied onto
// it: that picture, except inside the rectangles drawn since.
//
// Most screens begin each frame with the same solid picture over the whole
// screen (a backdrop), then draw a few small things over it. Copying the
// whole backdrop again every frame was the largest part of a menu frame's
// work; restoring it only where the last frame drew anything gives exactly
// the same pixels, provided every change to the screen is noted here (or
// the record is forgotten). The kit notes each draw's reach (a rectangle
// holding every pixel the draw can touch, larger is safe); anything it
// cannot bound (a clear, a message box, pictures let go) forgets.
//
// No library types: the kit converts its own rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"

namespace vertil {

// Rectangles holding every pixel of a picture that is not fully clear
// (`alpha_mask` bits not all 0): its rows taken in bands of `band_rows`, and
// in each band the columns holding such pixels, runs of them fewer than
// `gap` columns apart joined into one. A see-through picture drawn changes
// only those pixels, and a large panel that is mostly clear (a frame round
// the screen, a title over the backdrop) reaches a small part of the screen.
// `row_pixels`: pixels from one row to the next.
std::vector<PixelRect> solid_areas(const std::uint32_t* pixels, int width, int height,
                                   int row_pixels, std::uint32_t alpha_mask, int band_rows = 16,
                                   int gap = 16);

// Rectangles holding only fully solid pixels (`alpha_mask` bits all set)
// of a picture: its rows in bands of `band_rows`, and in each band the runs
// of columns solid in every row of the band. Drawn unturned at full
// strength, such pixels replace the screen's under them whatever it held.
std::vector<PixelRect> opaque_areas(const std::uint32_t* pixels, int width, int height,
                                    int row_pixels, std::uint32_t alpha_mask, int band_rows = 16);

// The areas of solid_areas or opaque_areas (bands top to bottom, each
// band's rectangles left to right) with a rectangle and the one right
// under it in the next band joined when they span the same columns: the
// same pixels in fewer rectangles. A panel's side or a box taller than a
// band then comes as one rectangle instead of one per band, and each
// rectangle costs every draw that cuts or notes them.
void join_bands(std::vector<PixelRect>& areas);

// Which full-screen picture the screen holds: an identity the kit gives
// (the picture's pixels must not change while it stands) and the place in
// that picture the screen's corner shows.
struct ScreenCover {
  const void* picture = nullptr;
  int source_x = 0;
  int source_y = 0;
  bool operator==(const ScreenCover&) const = default;
};

class ScreenChanges {
 public:
  // Rectangles kept one by one; past that they are merged into one.
  static constexpr std::size_t most_rects = 128;

  explicit ScreenChanges(PixelRect screen) : screen_(screen) {}

  // Nothing is known of the screen any more.
  void forget();
  // The screen is `cover` everywhere now.
  void set_covered(const ScreenCover& cover);
  // A draw may have changed the pixels in `reach` (cut to the screen).
  void note(const PixelRect& reach);
  // The screen is `cover` outside changed(). False after forget or before
  // any set_covered, and for another cover.
  bool holds(const ScreenCover& cover) const { return known_ && cover == cover_; }
  // The rectangles drawn since the cover, cut to the screen; they may
  // overlap. Meaningful only while a cover is held.
  const std::vector<PixelRect>& changed() const { return changed_; }

 private:
  PixelRect screen_;
  bool known_ = false;
  ScreenCover cover_;
  std::vector<PixelRect> changed_;
};

}  // namespace vertil
