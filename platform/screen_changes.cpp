/*
 * Finds the rectangles of a picture that drawing it can change or fully replace, and keeps the
 * record of which screen rectangles were drawn over since a full-screen cover. solid_areas and
 * opaque_areas give their rectangles band by band, top to bottom and left to right within each
 * band; join_bands relies on that order to merge rectangles that line up down the bands. A
 * ScreenChanges notes nothing until set_covered, and forget drops both the cover and the changes.
 */
#include "platform/screen_changes.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vertil {

std::vector<PixelRect> solid_areas(const std::uint32_t* pixels, int width, int height,
                                   int row_pixels, std::uint32_t alpha_mask, int band_rows,
                                   int gap) {
  std::vector<PixelRect> areas;
  if (width <= 0 || height <= 0 || band_rows <= 0) return areas;
  // Marks each column holding a pixel that is not clear in any row of the band.
  std::vector<bool> used(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    std::fill(used.begin(), used.end(), false);
    for (int y = top; y < top + rows; ++y) {
      const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * row_pixels;
      for (int x = 0; x < width; ++x) {
        if ((row[x] & alpha_mask) != 0) used[static_cast<std::size_t>(x)] = true;
      }
    }
    int run_start = -1;
    int run_end = -1;  // one past the last used column of the run
    // Runs to x == width so the last open run is closed and pushed there.
    for (int x = 0; x <= width; ++x) {
      if (x < width && !used[static_cast<std::size_t>(x)]) continue;
      // A used column starts a new rectangle when it is at least gap columns past the run's end:
      // with gap 16 and run_end 11, column 27 starts one (27 - 11 = 16), column 26 joins the run.
      if (x == width || (run_start >= 0 && x - run_end >= gap)) {
        if (run_start >= 0) areas.push_back(PixelRect{run_start, top, run_end - run_start, rows});
        run_start = -1;
        if (x == width) break;
      }
      if (run_start < 0) run_start = x;
      run_end = x + 1;
    }
  }
  return areas;
}

std::vector<PixelRect> opaque_areas(const std::uint32_t* pixels, int width, int height,
                                    int row_pixels, std::uint32_t alpha_mask, int band_rows) {
  std::vector<PixelRect> areas;
  if (width <= 0 || height <= 0 || band_rows <= 0 || alpha_mask == 0) return areas;
  std::vector<bool> solid(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    // A column stays solid only if every row of the band has all alpha bits set there.
    std::fill(solid.begin(), solid.end(), true);
    for (int y = top; y < top + rows; ++y) {
      const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * row_pixels;
      for (int x = 0; x < width; ++x) {
        if ((row[x] & alpha_mask) != alpha_mask) solid[static_cast<std::size_t>(x)] = false;
      }
    }
    for (int x = 0; x < width;) {
      if (!solid[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && solid[static_cast<std::size_t>(x)]) ++x;
      areas.push_back(PixelRect{start, top, x - start, rows});
    }
  }
  return areas;
}

void join_bands(std::vector<PixelRect>& areas) {
  std::vector<PixelRect> joined;
  joined.reserve(areas.size());
  // Indices in `joined` of the rectangles reaching down to the band before
  // the one being read, and of those reaching down through the band read.
  std::vector<std::size_t> open;
  std::vector<std::size_t> reaching;
  int band_top = 0;
  for (const PixelRect& a : areas) {
    // A change of y starts a new band; a rectangle joins only one whose bottom touches its top, so
    // a band with no rectangles between them keeps them apart.
    if (reaching.empty() || a.y != band_top) {
      open.swap(reaching);
      reaching.clear();
      band_top = a.y;
    }
    std::size_t at = joined.size();
    for (const std::size_t i : open) {
      const PixelRect& above = joined[i];
      if (above.x == a.x && above.w == a.w && above.y + above.h == a.y) at = i;
    }
    if (at == joined.size()) {
      joined.push_back(a);
    } else {
      // Grown in place; its index goes into reaching so the next band can lengthen it again.
      joined[at].h += a.h;
    }
    reaching.push_back(at);
  }
  areas = std::move(joined);
}

void ScreenChanges::forget() {
  known_ = false;
  cover_ = ScreenCover{};
  changed_.clear();
}

void ScreenChanges::set_covered(const ScreenCover& cover) {
  known_ = true;
  cover_ = cover;
  changed_.clear();
}

void ScreenChanges::note(const PixelRect& reach) {
  if (!known_) return;
  const PixelRect cut = intersect(reach, screen_);
  if (cut.empty()) return;
  // Once most_rects are held, the new reach and all of them become one bounding rectangle.
  if (changed_.size() < most_rects) {
    changed_.push_back(cut);
    return;
  }
  PixelRect all = cut;
  for (const PixelRect& r : changed_) all = unite(all, r);
  changed_.assign(1, all);
}

}  // namespace vertil
