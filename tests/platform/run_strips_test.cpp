/*
 * Checks that RunStrips, which takes a picture's rows top to bottom, codes them a strip at a time
 * and blits from the coded strips, draws every byte that SDL's own run-length blit of the whole
 * picture draws. Each layout yields a plain ARGB8888 picture; whole_runs makes SDL's reference
 * from it, and fill hands the same rows to a RunStrips in decoder order and then finishes it. Each
 * Draw is applied to two fresh targets, by draw_whole and draw_strips, and the bytes are compared.
 * Further tests check how many rows are held plain, the order rows must be asked in, the solid and
 * opaque areas, and panels drawn by the kit.
 */
#include "platform/run_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_changes.h"
#include "platform/sdl_handles.h"
#include "same_screens.h"
#include "test_images.h"

namespace vertil::sdl {
namespace {

// --- pictures -------------------------------------------------------------------

using PixelAt = std::function<std::uint32_t(int x, int y)>;

// A named picture size and a function giving each ARGB pixel; the heights are set against
// strip_rows so that strip edges fall inside frames, gaps and runs.
struct Layout {
  const char* name;
  int width;
  int height;
  PixelAt pixel;
};

// Each channel moves with x and y at its own rate, so neighbouring pixels rarely share a colour
// and a pixel drawn in the wrong place shows; (1, 0) gives red 37, green 5, blue 1.
std::uint32_t colour_at(int x, int y) {
  return static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
         static_cast<std::uint32_t>((x * 5 + y * 29) & 0xFF) << 8 |
         static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

// The alpha goes in the top byte over colour_at's red, green and blue, as ARGB8888 lays them out.
std::uint32_t with_alpha(std::uint32_t alpha, int x, int y) {
  return alpha << 24 | colour_at(x, y);
}

// This is both the long layout's width and the base of its blended tail: row 0 is clear up to
// 70000 - 4000 = 66000 and blended after that.
constexpr int long_row = 70000;

std::vector<Layout> layouts() {
  return {
      {"a frame round a clear middle, across strips", 70, RunStrips::strip_rows + 40,
       [](int x, int y) {
         // The frame is 6 columns wide at the left (x 0..5) and right (64..69 of 70), and 9 rows
         // deep at the top and bottom; the clear middle runs across the edge of the first strip.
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
         // 1 + (...) % 254 keeps alpha within 1..254, never clear and never solid, so every pixel
         // is blended.
         return with_alpha(static_cast<std::uint32_t>(1 + (x * 3 + y * 7) % 254), x, y);
       }},
      {"solid, clear and partial mixed within rows", 61, 2 * RunStrips::strip_rows + 1,
       [](int x, int y) {
         // The kind changes every 3 columns and shifts every 5 rows, so solid, clear and
         // half-alpha (0x80) pieces alternate within a row and move from row to row.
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
      {"every alpha over every shade", 259, RunStrips::strip_rows + 30,
       [](int x, int y) {
         // Over 259 columns, x + 3y masked to a byte takes every alpha in each row; the colour is
         // read at other coordinates so that alpha and colour do not rise together.
         return with_alpha(static_cast<std::uint32_t>(x + 3 * y) & 0xFF, x * 3 + y, y * 5 + x);
       }},
      {"a wholly clear strip between others", 37, 3 * RunStrips::strip_rows,
       [](int x, int y) {
         // The middle strip holds only clear pixels; the strips around it mix alpha 0x33 in every
         // fifth column with solid pixels.
         const bool middle = y >= RunStrips::strip_rows && y < 2 * RunStrips::strip_rows;
         return with_alpha(middle ? 0x00 : (x % 5 == 0 ? 0x33 : 0xFF), x, y);
       }},
      // Longer than one run's head can count: a gap of 66,000 clear pixels,
      // a solid run of 70,000 and a blended one.
      {"runs longer than a head holds", long_row, 3,
       [](int x, int y) {
         // Row 1 is one solid run of 70000; row 0 is a clear gap and then the tail; row 2 is the
         // tail pattern throughout: solid every seventh pixel, alpha 1..254 otherwise.
         if (y == 1) return with_alpha(0xFF, x, y);
         if (y == 0 && x < long_row - 4000) return with_alpha(0, x, y);
         return with_alpha(x % 7 == 0 ? 0xFF : static_cast<std::uint32_t>(1 + x % 254), x, y);
       }},
      // Solid pixels together are copied from 16 on, blended with the
      // pixels around them below that.
      {"solid pieces of 15, 16 and 17 among see-through and clear ones", 211,
       RunStrips::strip_rows + 2,
       [](int x, int y) {
         // The piece lengths add up to 79, the modulus below, so each position within the cycle
         // lands in one piece; adding y shifts the pieces one pixel per row.
         const int cycle[] = {5, 15, 3, 16, 2, 17, 1, 16, 4};
         const std::uint32_t kinds[] = {0x80, 0xFF, 0x01, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
         int at = (x + y) % 79;
         for (int i = 0; i < 9; ++i) {
           if (at < cycle[i]) return with_alpha(kinds[i], x, y);
           at -= cycle[i];
         }
         return with_alpha(0x00, x, y);
       }},
  };
}

Ptr<SDL_Surface> plain_picture(const Layout& layout) {
  Ptr<SDL_Surface> s(
      SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < layout.height; ++y) {
    // Rows are found through pitch, not width * 4, because SDL may pad rows.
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
  // The peak is taken after every row, because the strips may code and drop plain rows while the
  // rows are being handed over.
  plain_rows_seen = 0;
  for (int y = 0; y < layout.height; ++y) {
    std::uint32_t* row = strips.row(y);
    // A failed ASSERT here returns from fill only, so the calling test goes on with the rows
    // filled so far.
    ASSERT_NE(row, nullptr) << "row " << y;
    for (int x = 0; x < layout.width; ++x) row[x] = layout.pixel(x, y);
    plain_rows_seen = std::max(plain_rows_seen, strips.plain_rows());
  }
  // The picture must be finished after its last row; an unfinished one is not drawn, as
  // RowsAreTakenTopToBottomOnly checks.
  ASSERT_TRUE(strips.finish());
}

// --- targets --------------------------------------------------------------------

constexpr int target_width = 120;
// Taller than two strips, so that drawn pictures cross more than one strip edge on the target.
constexpr int target_height = 2 * RunStrips::strip_rows + 40;

// The screen's layouts, with something under the picture to blend over,
// and something in the fourth byte for the blit to overwrite or keep.
const Uint32 screen_formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

Ptr<SDL_Surface> target(Uint32 format = SDL_PIXELFORMAT_RGB888) {
  Ptr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, target_width, target_height, 32, format));
  // Only the pixel bytes of each row are counted; the pattern mixes byte index and row, so every
  // byte, the fourth included, starts with its own value.
  const int bytes = target_width * s->format->BytesPerPixel;
  for (int y = 0; y < target_height; ++y) {
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int i = 0; i < bytes; ++i) row[i] = static_cast<Uint8>(i * 7 + y * 13 + (i / 5) * 3);
  }
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

// Every byte of every pixel, the fourth included.
std::vector<Uint8> pixels_of(const SDL_Surface& s) {
  std::vector<Uint8> out;
  // Only w * BytesPerPixel bytes are taken from each row, leaving out any pitch padding, which
  // target never writes.
  const int bytes = s.w * s.format->BytesPerPixel;
  for (int y = 0; y < s.h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    out.insert(out.end(), row, row + bytes);
  }
  return out;
}

// One way of drawing: the part of the picture taken, the target corner (its w and h are unused)
// and an optional clip on the target.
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
         // A cell from a third across and a quarter down, half the size plus one, so it crosses
         // the middle rows of two-strip pictures.
         return SDL_Rect{w / 3, h / 4, w / 2 + 1, h / 2 + 1};
       },
       {11, 13, 0, 0},
       {}},
      {"a cell starting on a strip's last row",
       [](int w, int h) {
         // Starting at row strip_rows - 1 with the full height h, this cell always reaches past
         // the picture's bottom, so the blit must cut it.
         return SDL_Rect{0, RunStrips::strip_rows - 1, w, h};
       },
       {2, 60, 0, 0},
       {}},
      {"a cell reaching past the picture",
       [](int w, int h) {
         // A negative corner and an oversized size: both sides must cut the cell to the picture in
         // the same way.
         return SDL_Rect{-5, -7, w + 20, h + 30};
       },
       {20, 30, 0, 0},
       {}},
      {"an empty cell",
       [](int, int) {
         // Zero wide: nothing is drawn, yet both blits must return 0.
         return SDL_Rect{1, 1, 0, 5};
       },
       {0, 0, 0, 0},
       {}},
      {"a clip cutting the left side only", whole, {4, 6, 0, 0}, {29, 0, target_width, 400}},
      {"a clip cutting the right side only", whole, {4, 6, 0, 0}, {0, 0, 23, 400}},
      {"a clip cutting the top only", whole, {4, 6, 0, 0}, {0, 71, target_width, 400}},
      {"a clip cutting the bottom only", whole, {4, 6, 0, 0}, {0, 0, target_width, 52}},
      {"a clip one pixel square", whole, {0, 0, 0, 0}, {5, 133, 1, 1}},
      {"a clip missing the picture", whole, {0, 0, 0, 0}, {0, 200, 50, 50}},
      {"whole, above and left of the target", whole, {-300000, -1000, 0, 0}, {}},
      {"the far end of long rows",
       [](int w, int h) {
         // The last 90 columns; for layouts narrower than 90 the cell starts left of the picture
         // and is cut.
         return SDL_Rect{w - 90, 0, 90, h};
       },
       {-7, 8, 0, 0},
       {}},
      {"across where a long run is cut",
       [](int w, int h) {
         // For the 70000-wide layout, w / 2 = 35000 is held to 32717, so the 100 columns span
         // 32717..32816.
         return SDL_Rect{std::min(w / 2, 32767 - 50), 0, 100, h};
       },
       {3, 9, 0, 0},
       {}},
  };
}

// SDL_BlitSurface writes the cut rectangles back into source and corner, so copies are passed; the
// clip is removed afterwards so the next draw starts unclipped.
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
  // The strips' blit gets the same source, corner and clip as SDL's, and must return 0 as SDL
  // does.
  ASSERT_EQ(strips.blit(source, onto, d.corner), 0);
  SDL_SetClipRect(onto, nullptr);
}

// --- tests ----------------------------------------------------------------------

// Against SDL's run-length blit of the whole picture, every byte of the
// target compared, on each layout the screen can have.
TEST(RunStrips, StripsDrawWhatTheWholePictureCodedBySdlDraws) {
  for (const Layout& layout : layouts()) {
    const Ptr<SDL_Surface> runs = whole_runs(layout);
    RunStrips strips(layout.width, layout.height);
    int plain = 0;
    fill(strips, layout, plain);
    for (const Uint32 format : screen_formats) {
      for (const Draw& d : draws()) {
        SCOPED_TRACE(std::string(layout.name) + " / " + d.name + " / " +
                     SDL_GetPixelFormatName(format));
        // Each draw gets a fresh target, so every comparison starts from the same bytes.
        const Ptr<SDL_Surface> expected = target(format);
        draw_whole(runs.get(), d, expected.get());
        // Twice: the second blit blends over the first.
        draw_whole(runs.get(), d, expected.get());
        const Ptr<SDL_Surface> got = target(format);
        draw_strips(strips, d, got.get());
        draw_strips(strips, d, got.get());
        EXPECT_EQ(pixels_of(*got), pixels_of(*expected));
      }
    }
  }
}

TEST(RunStrips, OnlyOneStripIsHeldAsPlainPixels) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    RunStrips strips(layout.width, layout.height);
    int plain = 0;
    fill(strips, layout, plain);
    // Plain rows must never number more than one strip while filling, and none once finished.
    EXPECT_LE(plain, RunStrips::strip_rows);
    EXPECT_EQ(strips.plain_rows(), 0) << "every strip coded once finished";
  }
}

// Targets laid out otherwise than the screen are drawn on by SDL, from the
// strips made plain again, with SDL's pixels.
TEST(RunStrips, OtherTargetsGetSdlsPixels) {
  const Uint32 others[] = {SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24};
  const std::vector<Draw> some = draws();
  for (const Layout& layout : layouts()) {
    // Only the 70000-wide layout is wider than 480 and is skipped.
    if (layout.width > target_width * 4) continue;  // SDL alone takes long over these
    RunStrips strips(layout.width, layout.height);
    int plain = 0;
    fill(strips, layout, plain);
    for (const Uint32 format : others) {
      // A fresh picture of SDL's for each layout: one drawn onto another
      // layout first gives other pixels on RGB24 afterwards.
      const Ptr<SDL_Surface> runs = whole_runs(layout);
      // Indices into draws(): whole inside, across the right and bottom edges, in a clip crossing
      // strips, and the middle cell.
      for (const std::size_t d : {0U, 2U, 4U, 5U}) {
        SCOPED_TRACE(std::string(layout.name) + " / " + some[d].name + " / " +
                     SDL_GetPixelFormatName(format));
        const Ptr<SDL_Surface> expected = target(format);
        const Ptr<SDL_Surface> got = target(format);
        draw_whole(runs.get(), some[d], expected.get());
        draw_strips(strips, some[d], got.get());
        EXPECT_EQ(pixels_of(*got), pixels_of(*expected));
      }
    }
  }
}

TEST(RunStrips, SolidAndOpaqueAreasAreTheWholePicturesAreas) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const Ptr<SDL_Surface> plain = plain_picture(layout);
    const auto* pixels = static_cast<const std::uint32_t*>(plain->pixels);
    // pitch / 4 gives the row stride in pixels, and Amask tells the area functions where alpha
    // lies; both lists are joined into bands before comparing with what the strips found while
    // coding.
    std::vector<PixelRect> solid =
        vertil::solid_areas(pixels, plain->w, plain->h, plain->pitch / 4, plain->format->Amask);
    std::vector<PixelRect> opaque =
        vertil::opaque_areas(pixels, plain->w, plain->h, plain->pitch / 4, plain->format->Amask);
    vertil::join_bands(solid);
    vertil::join_bands(opaque);
    RunStrips strips(layout.width, layout.height);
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
  // Rows must come in order, and asking for a row again is allowed; a skip, a first row other than
  // 0, a row inside a strip already coded or a row past the height gets no memory, and finish then
  // fails; stopping early gives rows but finish fails.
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
    RunStrips strips(3, height);
    std::uint32_t* last = nullptr;
    for (const int y : c.asked) {
      last = strips.row(y);
      // Each given row is filled, three pixels of four bytes.
      if (last != nullptr) std::memset(last, 0xFF, 3 * 4);
    }
    EXPECT_EQ(last != nullptr, c.last_given);
    EXPECT_EQ(strips.finish(), c.finishes);
    const SDL_Rect whole{0, 0, 3, height};
    // blit returns 0 only for a finished picture.
    EXPECT_EQ(strips.blit(whole, onto.get(), SDL_Rect{0, 0, 0, 0}) == 0, c.finishes)
        << "a picture not finished is not drawn";
  }
}

// --- panels drawn by the kit ---------------------------------------------------

// A panel of three strips' height: a clear band, solid edges, and inside
// every alpha over shades of every channel.
std::uint32_t panel_pixel(int x, int y) {
  // The top 20 rows and the columns past 290 are clear but coloured; the left 8 columns, the rows
  // past 280 and the band at rows 141..149 are solid; the rest takes alpha (x + 3y) & 0xFF.
  if (y < 20 || x > 290) return 0x00FFFFFFU & colour_at(x, y);
  if (x < 8 || y > 280 || (y > 140 && y < 150)) return with_alpha(0xFF, x, y);
  return with_alpha(static_cast<std::uint32_t>(x + 3 * y) & 0xFF, x * 2, y + x);
}

constexpr int panel_size = 300;

struct PanelDraw {
  const char* name;
  // Cells are numbered by rows: cell % 2 picks the column and cell / 2 the row, as the source
  // rectangle below works them out.
  int cell;  // -1: the whole picture; else one of its four 150 x 150 cells
  int x, y;
  int clip[4] = {0, 0, 640, 480};
};

const PanelDraw panel_draws[] = {
    {"whole, inside", -1, 20, 10},
    {"across the left edge", -1, -130, 100},
    {"across the right edge", -1, 500, 150},
    {"across the top edge", -1, 200, -170},
    {"across the bottom edge", -1, 330, 300},
    {"cut by a clip on every side", -1, 100, 60, {130, 90, 331, 301}},
    {"cut by a clip on the left only", -1, 300, 100, {407, 0, 640, 480}},
    {"off the screen", -1, 700, 0},
    {"a cell crossing strips", 3, 50, 200},
    {"a cell cut by a clip", 0, 400, 40, {410, 0, 640, 120}},
};

class RunStripsOnScreen : public test::KitOnScreen {};

// Panels the kit draws from its strips, over a screen of every value of
// each channel, against SDL's run-length blit of the same pixels onto a
// copy of that screen.
TEST_F(RunStripsOnScreen, PanelsGiveSdlsPixels) {
  const test::TempDir dir("strips");
  // The same file is loaded whole and as four 150 x 150 cells in a 2 x 2 grid.
  test::write_bmp_with_alpha(dir.path() / "panel.bmp", panel_size, panel_size, panel_pixel);
  const int whole = kit_.kit_load_image(dir.file("panel.bmp"), 0);
  int cells[4] = {};
  ASSERT_GT(whole, 0);
  ASSERT_EQ(kit_.kit_load_div_image(dir.file("panel.bmp"), 4, 2, 2, panel_size / 2, panel_size / 2,
                                    cells, 0),
            0);

  kit_.kit_set_blend(0, 255);
  // Background columns with red rising, green falling and blue stepping by 7, then bands every 24
  // rows, so the panels blend over many values of each channel.
  for (int x = 0; x < 640; ++x) {
    kit_.kit_draw_box(x, 0, x + 1, 480, (x & 0xFF) << 16 | (255 - (x & 0xFF)) << 8 | (x * 7 & 0xFF),
                      1);
  }
  for (int y = 0; y < 480; y += 24) kit_.kit_draw_box(0, y, 640, y + 5, y * 0x010305, 1);
  const std::vector<std::uint32_t> start = kit_.read_screen();
  ASSERT_EQ(start.size(), 640u * 480u);
  Ptr<SDL_Surface> copy(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
  ASSERT_TRUE(copy);
  for (int y = 0; y < 480; ++y) {
    std::memcpy(static_cast<Uint8*>(copy->pixels) + y * copy->pitch,
                start.data() + static_cast<std::size_t>(y) * 640, 640 * 4);
  }
  // The picture as the kit reads it: the colour key's pixels clear.
  const Layout panel{"panel", panel_size, panel_size, [](int x, int y) {
                       const std::uint32_t p = panel_pixel(x, y);
                       // Pixels whose colour is exactly 0x00FF00 are made clear with that colour,
                       // as the kit loads them.
                       return (p & 0xFFFFFFU) == 0x00FF00U ? 0x00FF00U : p;
                     }};
  const Ptr<SDL_Surface> runs = whole_runs(panel);

  for (const PanelDraw& d : panel_draws) {
    kit_.kit_set_draw_area(d.clip[0], d.clip[1], d.clip[2], d.clip[3]);
    EXPECT_EQ(kit_.kit_draw_image(d.x, d.y, d.cell < 0 ? whole : cells[d.cell], 1), 0) << d.name;
    const int half = panel_size / 2;
    SDL_Rect source = d.cell < 0 ? SDL_Rect{0, 0, panel_size, panel_size}
                                 : SDL_Rect{d.cell % 2 * half, d.cell / 2 * half, half, half};
    SDL_Rect corner{d.x, d.y, 0, 0};
    // The clip is given as two corners and turned into x, y, w, h: {130, 90, 331, 301} becomes 201
    // x 211 at (130, 90).
    const SDL_Rect clip{d.clip[0], d.clip[1], d.clip[2] - d.clip[0], d.clip[3] - d.clip[1]};
    SDL_SetClipRect(copy.get(), &clip);
    ASSERT_EQ(SDL_BlitSurface(runs.get(), &source, copy.get(), &corner), 0) << d.name;
  }
  kit_.kit_set_draw_area(0, 0, 640, 480);

  test::Screens want(1);
  for (int y = 0; y < 480; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const Uint8*>(copy->pixels) + y * copy->pitch);
    // Only the low 24 bits are compared, since RGB888 leaves the fourth byte unused.
    for (int x = 0; x < 640; ++x) want[0].push_back(row[x] & 0xFFFFFFU);
  }
  test::expect_same_screens(test::Screens{kit_.read_screen()}, want);
  // This keeps the test from passing when nothing was drawn at all.
  EXPECT_NE(want[0], start) << "the panels were drawn";
}

}  // namespace
}  // namespace vertil::sdl
