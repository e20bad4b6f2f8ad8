// A see-through picture run-length coded by SDL in strips of rows, each
// strip coded as soon as its rows are decoded.
//
// Coding a whole picture needs all of its plain pixels and SDL's runs at
// once (for a large panel that is mostly see-through but not clear, 1.2 MB
// of pixels and as much again of runs); in strips, only one strip's plain
// pixels are ever held beside the runs. Each row is coded on its own, so the
// strips drawn one after another give exactly the pixels the whole picture
// coded in one piece gives.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"
#include "platform/sdl_handles.h"

namespace vertil::sdl {

class RunStrips {
 public:
  // Rows per strip: a multiple of the bands solid_areas and opaque_areas
  // take by default, so the strips' areas together are the whole picture's. A strip of a
  // screen-wide picture is large enough for the C library to map its
  // pixels and runs apart from the heap and give them back whole; smaller
  // blocks coming and going in the heap leave it larger.
  static constexpr int strip_rows = 128;

  // A picture of width x height pixels (both positive), 0xAARRGGBB,
  // drawn blended. Its strips are coded for blits onto `target` (not owned;
  // it must outlive the decoding, and its pixels are as they were after),
  // or, when it is null or must be locked, at their first blit.
  RunStrips(int width, int height, SDL_Surface* target);

  // The memory for row y, rows asked top to bottom, none skipped (a row of
  // the strip being filled may be asked again). Asking for the first row of
  // a strip codes the strip before it. Null when y is out of order or
  // memory runs out; once null, every later call fails too.
  std::uint32_t* row(int y);
  // Codes the last strip. False when any row was missed or could not be
  // made; a picture not finished draws nothing.
  bool finish();

  // As SDL_BlitSurface of the whole picture: the part `source` of it (cut to
  // the picture) with its corner at `corner`, cut to the target's clip
  // rectangle. 0, or -1 when a strip could not be drawn.
  int blit(const SDL_Rect& source, SDL_Surface* target, const SDL_Rect& corner) const;

  // solid_areas of the picture's pixels, with its default bands and gap,
  // through join_bands once finished.
  const std::vector<PixelRect>& solid_areas() const { return solid_areas_; }
  // opaque_areas of the picture's pixels, with its default bands, through
  // join_bands once finished.
  const std::vector<PixelRect>& opaque_areas() const { return opaque_areas_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows held as plain pixels now: at most one strip's.
  int plain_rows() const;

 private:
  struct Strip {
    Ptr<SDL_Surface> surface;
    int top = 0;
  };
  bool start_strip(int top);
  bool code_last_strip();

  int width_;
  int height_;
  SDL_Surface* target_;
  std::vector<Strip> strips_;
  int reached_ = 0;       // rows asked for so far
  bool filling_ = false;  // the last strip still takes rows
  bool failed_ = false;
  std::vector<PixelRect> solid_areas_;
  std::vector<PixelRect> opaque_areas_;
};

}  // namespace vertil::sdl
