// A see-through picture run-length coded by the kit in strips of rows,
// each strip coded as soon as its rows are decoded, and drawn as SDL draws
// the same picture run-length coded by SDL (SDL_SetSurfaceRLE), pixel for
// pixel: solid runs copied, see-through pixels blended with the arithmetic
// of SDL's run-length blit (blend_run in pixel_blending.h), clear runs
// passed over. SDL's own blit of its runs took 36,000 instructions for
// a panel, a third of a frame of play.
//
// Coding a whole picture needs all of its plain pixels and its runs at
// once (for a large panel that is mostly see-through but not clear, 1.2 MB
// of pixels and as much again of runs); in strips, only one strip's plain
// pixels are ever held beside the runs. Each row is coded on its own, so the
// strips give exactly the pixels the whole picture coded in one piece gives.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"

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
  // drawn blended.
  RunStrips(int width, int height);

  // The memory for row y, rows asked top to bottom, none skipped (a row of
  // the strip being filled may be asked again). Asking for the first row of
  // a strip codes the strip before it. Null when y is out of order or
  // memory runs out; once null, every later call fails too.
  std::uint32_t* row(int y);
  // Codes the last strip. False when any row was missed or could not be
  // made; a picture not finished draws nothing.
  bool finish();

  // As SDL_BlitSurface of the whole picture run-length coded by SDL: the
  // part `source` of it (cut to the picture) with its corner at `corner`,
  // cut to the target's clip rectangle. Onto a target whose pixels are not
  // 32-bit 0x??RRGGBB, or that must be locked, each strip is made plain
  // again for SDL to draw. 0, or -1 when a strip could not be drawn.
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
  // A strip's runs, row by row: first the offset of each row's runs and
  // one past the last row's, then each row's runs, each a head (clear
  // pixels before it, how many pixels it holds and whether they are all
  // solid) followed by its pixels. Pixels after a row's last run are clear.
  struct Strip {
    std::vector<std::uint32_t> plain;  // rows x width, until coded
    std::vector<std::uint32_t> runs;
    int top = 0;
    int rows = 0;
  };
  bool start_strip(int top);
  bool code_last_strip();
  // The part `from` of the picture (inside it) with its corner at (x, y),
  // all of it inside the target's clip rectangle.
  void draw(const PixelRect& from, SDL_Surface& target, int x, int y) const;
  // Through SDL, for targets the kit does not draw on itself.
  int draw_by_sdl(const PixelRect& from, SDL_Surface& target, int x, int y) const;

  int width_;
  int height_;
  std::vector<Strip> strips_;
  int reached_ = 0;       // rows asked for so far
  bool filling_ = false;  // the last strip still takes rows
  bool failed_ = false;
  std::vector<PixelRect> solid_areas_;
  std::vector<PixelRect> opaque_areas_;
};

}  // namespace vertil::sdl
