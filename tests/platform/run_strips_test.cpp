#include "platform/run_strips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_changes.h"

namespace vertil::sdl {
namespace {

// --- pictures -------------------------------------------------------------------

using PixelAt = std::function<std::uint32_t(int x, int y)>;

struct Layout {
  const char* name;
  int width;
  int height;
  PixelAt pixel;
};

std::uint32_t colour_at(int x, int y) {
  return static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
         static_cast<std::uint32_t>((x * 5 + y * 29) & 0xFF) << 8 |
         static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

std::uint32_t with_alpha(std::uint32_t alpha, int x, int y) {
  return alpha << 24 | colour_at(x, y);
}

std::vector<Layout> layouts() {
  return {
      {"a frame round a clear middle, across strips", 70, RunStrips::strip_rows + 40,
       [](int x, int y) {
         const bool edge = x < 6 || y < 9 || x >= 64 || y >= RunStrips::strip_rows + 31;
         return with_alpha(edge ? 0xFF : 0x00, x, y);
       }},
      {"clear rows between solid ones", 40, 2 * RunStrips::strip_rows + 6,
       [](int x, int y) { return with_alpha((y / 7) % 2 == 0 ? 0xFF : 0x00, x, y); }},
      {"every pixel solid", 33, RunStrips::strip_rows + 1,
       [](int x, int y) { return with_alpha(0xFF, x, y); }},
      {"every pixel clear but coloured", 20, 40, [](int x, int y) { return with_alpha(0, x, y); }},
      {"partial alpha everywhere, as a shaded panel", 50, RunStrips::strip_rows + 13,
       [](int x, int y) {
         return with_alpha(static_cast<std::uint32_t>(1 + (x * 3 + y * 7) % 254), x, y);
       }},
      {"solid, clear and partial mixed within rows", 61, 2 * RunStrips::strip_rows + 1,
       [](int x, int y) {
         const int kind = (x / 3 + y / 5) % 3;
         return with_alpha(kind == 0 ? 0xFF : kind == 1 ? 0x00 : 0x80, x, y);
       }},
      {"one column", 1, RunStrips::strip_rows + 5,
       [](int x, int y) { return with_alpha(y % 3 == 0 ? 0 : 0xC0, x, y); }},
      {"one row", 90, 1, [](int x, int y) { return with_alpha(x % 4 == 0 ? 0 : 0xFF, x, y); }},
      {"fewer rows than a strip", 25, RunStrips::strip_rows - 3,
       [](int x, int y) { return with_alpha((x + y) % 2 == 0 ? 0xFF : 0x40, x, y); }},
      {"exactly two strips", 18, 2 * RunStrips::strip_rows,
       [](int x, int y) { return with_alpha(y == RunStrips::strip_rows ? 0 : 0x90, x, y); }},
  };
}

Ptr<SDL_Surface> plain_picture(const Layout& layout) {
  Ptr<SDL_Surface> s(
      SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < layout.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < layout.width; ++x) row[x] = layout.pixel(x, y);
  }
  return s;
}

// The way a whole picture was always coded: one surface, coded at its
// first blit.
Ptr<SDL_Surface> whole_runs(const Layout& layout) {
  Ptr<SDL_Surface> s = plain_picture(layout);
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceRLE(s.get(), 1);
  return s;
}

// Rows handed over as a decoder does; `plain_rows_seen` the most plain rows
// held at any moment.
void fill(RunStrips& strips, const Layout& layout, int& plain_rows_seen) {
  plain_rows_seen = 0;
  for (int y = 0; y < layout.height; ++y) {
    std::uint32_t* row = strips.row(y);
    ASSERT_NE(row, nullptr) << "row " << y;
    for (int x = 0; x < layout.width; ++x) row[x] = layout.pixel(x, y);
    plain_rows_seen = std::max(plain_rows_seen, strips.plain_rows());
  }
  ASSERT_TRUE(strips.finish());
}

// --- targets --------------------------------------------------------------------

constexpr int target_width = 120;
constexpr int target_height = 2 * RunStrips::strip_rows + 40;

// The screen's own layout, with something under the picture to blend over.
Ptr<SDL_Surface> target() {
  Ptr<SDL_Surface> s(
      SDL_CreateRGBSurfaceWithFormat(0, target_width, target_height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < target_height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < target_width; ++x) {
      row[x] = 0xFF000000U | static_cast<std::uint32_t>(x * 2) << 16 |
               static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x55U;
    }
  }
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

std::vector<std::uint32_t> pixels_of(const SDL_Surface& s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s.h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    out.insert(out.end(), row, row + s.w);
  }
  return out;
}

struct Draw {
  const char* name;
  // The part of the picture drawn, relative to its size: a whole picture
  // is {0, 0, w, h}.
  std::function<SDL_Rect(int w, int h)> source;
  SDL_Rect corner;
  SDL_Rect clip;  // w 0: no clip
};

std::vector<Draw> draws() {
  const auto whole = [](int w, int h) { return SDL_Rect{0, 0, w, h}; };
  return {
      {"whole, inside", whole, {7, 5, 0, 0}, {}},
      {"whole, across the left and top edges", whole, {-9, -40, 0, 0}, {}},
      {"whole, across the right and bottom edges", whole, {100, target_height - 30, 0, 0}, {}},
      {"whole, off the target", whole, {target_width, 0, 0, 0}, {}},
      {"whole, in a clip crossing strips",
       whole,
       {3, 2, 0, 0},
       {10, RunStrips::strip_rows - 20, 30, 41}},
      {"a cell from the middle crossing strips",
       [](int w, int h) {
         return SDL_Rect{w / 3, h / 4, w / 2 + 1, h / 2 + 1};
       },
       {11, 13, 0, 0},
       {}},
      {"a cell starting on a strip's last row",
       [](int w, int h) {
         return SDL_Rect{0, RunStrips::strip_rows - 1, w, h};
       },
       {2, 60, 0, 0},
       {}},
      {"a cell reaching past the picture",
       [](int w, int h) {
         return SDL_Rect{-5, -7, w + 20, h + 30};
       },
       {20, 30, 0, 0},
       {}},
      {"an empty cell",
       [](int, int) {
         return SDL_Rect{1, 1, 0, 5};
       },
       {0, 0, 0, 0},
       {}},
  };
}

void draw_whole(SDL_Surface* runs, const Draw& d, SDL_Surface* onto) {
  SDL_Rect source = d.source(runs->w, runs->h);
  SDL_Rect corner = d.corner;
  if (d.clip.w > 0) SDL_SetClipRect(onto, &d.clip);
  ASSERT_EQ(SDL_BlitSurface(runs, &source, onto, &corner), 0);
  SDL_SetClipRect(onto, nullptr);
}

void draw_strips(const RunStrips& strips, const Draw& d, SDL_Surface* onto) {
  const SDL_Rect source = d.source(strips.width(), strips.height());
  if (d.clip.w > 0) SDL_SetClipRect(onto, &d.clip);
  ASSERT_EQ(strips.blit(source, onto, d.corner), 0);
  SDL_SetClipRect(onto, nullptr);
}

// --- tests ----------------------------------------------------------------------

TEST(RunStrips, StripsDrawWhatTheWholePictureCodedAtOnceDraws) {
  for (const Layout& layout : layouts()) {
    for (const Draw& d : draws()) {
      SCOPED_TRACE(std::string(layout.name) + " / " + d.name);
      const Ptr<SDL_Surface> expected = target();
      const Ptr<SDL_Surface> runs = whole_runs(layout);
      draw_whole(runs.get(), d, expected.get());
      // Twice: the second blit draws from the runs the first one coded.
      draw_whole(runs.get(), d, expected.get());

      const Ptr<SDL_Surface> got = target();
      const std::vector<std::uint32_t> before = pixels_of(*got);
      RunStrips strips(layout.width, layout.height, got.get());
      int plain = 0;
      fill(strips, layout, plain);
      EXPECT_EQ(pixels_of(*got), before) << "coding leaves the target as it was";
      draw_strips(strips, d, got.get());
      draw_strips(strips, d, got.get());
      EXPECT_EQ(pixels_of(*got), pixels_of(*expected));
    }
  }
}

TEST(RunStrips, OnlyOneStripIsHeldAsPlainPixels) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const Ptr<SDL_Surface> onto = target();
    RunStrips strips(layout.width, layout.height, onto.get());
    int plain = 0;
    fill(strips, layout, plain);
    EXPECT_LE(plain, RunStrips::strip_rows);
    EXPECT_EQ(strips.plain_rows(), 0) << "every strip coded once finished";
  }
}

TEST(RunStrips, WithoutATargetStripsAreCodedAtTheirFirstBlit) {
  const Layout layout = layouts()[0];
  RunStrips strips(layout.width, layout.height, nullptr);
  int plain = 0;
  fill(strips, layout, plain);
  EXPECT_EQ(strips.plain_rows(), layout.height);
  const Ptr<SDL_Surface> got = target();
  const Ptr<SDL_Surface> expected = target();
  const Draw d = draws()[0];
  draw_strips(strips, d, got.get());
  draw_whole(whole_runs(layout).get(), d, expected.get());
  EXPECT_EQ(pixels_of(*got), pixels_of(*expected));
  EXPECT_EQ(strips.plain_rows(), 0);
}

TEST(RunStrips, SolidAndOpaqueAreasAreTheWholePicturesAreas) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const Ptr<SDL_Surface> plain = plain_picture(layout);
    const auto* pixels = static_cast<const std::uint32_t*>(plain->pixels);
    std::vector<PixelRect> solid =
        vertil::solid_areas(pixels, plain->w, plain->h, plain->pitch / 4, plain->format->Amask);
    std::vector<PixelRect> opaque =
        vertil::opaque_areas(pixels, plain->w, plain->h, plain->pitch / 4, plain->format->Amask);
    vertil::join_bands(solid);
    vertil::join_bands(opaque);
    const Ptr<SDL_Surface> onto = target();
    RunStrips strips(layout.width, layout.height, onto.get());
    int rows = 0;
    fill(strips, layout, rows);
    EXPECT_EQ(strips.solid_areas(), solid);
    EXPECT_EQ(strips.opaque_areas(), opaque);
  }
}

struct OrderCase {
  const char* name;
  std::vector<int> asked;  // rows asked for, in order
  bool last_given;         // whether the last one is given memory
  bool finishes;
};

TEST(RunStrips, RowsAreTakenTopToBottomOnly) {
  constexpr int height = RunStrips::strip_rows + 4;
  std::vector<int> all;
  for (int y = 0; y < height; ++y) all.push_back(y);
  std::vector<int> all_twice;
  for (int y = 0; y < height; ++y) all_twice.insert(all_twice.end(), {y, y});
  const OrderCase cases[] = {
      {"every row once", all, true, true},
      {"every row asked twice", all_twice, true, true},
      {"a row skipped", {0, 1, 3}, false, false},
      {"the first row missing", {1}, false, false},
      {"back into a strip already coded", {0, RunStrips::strip_rows, 2}, false, false},
      {"past the last row", {0, height}, false, false},
      {"stopped early", {0, 1, 2}, true, false},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Ptr<SDL_Surface> onto = target();
    RunStrips strips(3, height, onto.get());
    std::uint32_t* last = nullptr;
    for (const int y : c.asked) {
      last = strips.row(y);
      if (last != nullptr) std::memset(last, 0xFF, 3 * 4);
    }
    EXPECT_EQ(last != nullptr, c.last_given);
    EXPECT_EQ(strips.finish(), c.finishes);
    const SDL_Rect whole{0, 0, 3, height};
    EXPECT_EQ(strips.blit(whole, onto.get(), SDL_Rect{0, 0, 0, 0}) == 0, c.finishes)
        << "a picture not finished is not drawn";
  }
}

}  // namespace
}  // namespace vertil::sdl
