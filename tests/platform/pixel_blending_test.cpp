// The kit's own blends against SDL's software paths they stand in for:
// every alpha and strength, screens holding every value of each channel,
// pixel for pixel (see platform/pixel_blending.h).
#include "platform/pixel_blending.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl_handles.h"
#include "platform/sdl_kit.h"
#include "same_screens.h"

namespace vertil {
namespace {

// An odd width, so that the pixels past the last group of four are blended
// too; wider than 256 so each channel takes every value.
constexpr int row_width = 259;
constexpr std::uint32_t fourth_byte = 0x5A000000U;

// The screen's pixel at x in a row: red rises, green falls, blue jumps,
// and the unused byte holds something for the blends to clear.
std::uint32_t screen_at(int x, int row) {
  const auto v = static_cast<std::uint32_t>(x + row * 3) & 0xFF;
  return fourth_byte | v << 16 | (255 - v) << 8 | ((v * 7 + 13) & 0xFF);
}

sdl::Ptr<SDL_Surface> screen_surface(int rows) {
  sdl::Ptr<SDL_Surface> s(
      SDL_CreateRGBSurfaceWithFormat(0, row_width, rows, 32, SDL_PIXELFORMAT_RGB888));
  if (s) {
    for (int y = 0; y < rows; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < row_width; ++x) row[x] = screen_at(x, y);
    }
  }
  return s;
}

std::uint32_t* row_of(SDL_Surface& s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s.pixels) + y * s.pitch);
}

TEST(DivideBy255, IsTheIntegerDivisionForEvery16BitValue) {
  for (std::uint32_t x = 0; x <= 0xFFFFU; ++x) {
    ASSERT_EQ(divide_by_255(x), x / 255U) << x;
  }
}

struct FillCase {
  const char* name;
  std::uint32_t colour;
};

const FillCase fill_cases[] = {
    {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},   {"green", 0x00FF00},
    {"blue", 0x0000FF},  {"dark", 0x102030},  {"mixed", 0x1180F0}, {"near the ends", 0x01FE63},
};

// Each colour at every alpha, one row of the screen each, against SDL's
// software renderer filling the same rows.
TEST(BlendFill, GivesSdlsBlendedFillAtEveryAlpha) {
  constexpr int rows = 256;
  for (const FillCase& c : fill_cases) {
    sdl::Ptr<SDL_Surface> by_sdl = screen_surface(rows);
    sdl::Ptr<SDL_Surface> ours = screen_surface(rows);
    ASSERT_TRUE(by_sdl && ours);
    sdl::Ptr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(by_sdl.get()));
    ASSERT_TRUE(renderer);
    ASSERT_EQ(SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND), 0);
    for (int alpha = 0; alpha < rows; ++alpha) {
      SDL_SetRenderDrawColor(renderer.get(), (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF,
                             c.colour & 0xFF, static_cast<Uint8>(alpha));
      const SDL_Rect row{0, alpha, row_width, 1};
      ASSERT_EQ(SDL_RenderFillRect(renderer.get(), &row), 0);
      blend_fill(row_of(*ours, alpha), row_width, c.colour, static_cast<std::uint8_t>(alpha));
    }
    SDL_RenderFlush(renderer.get());
    for (int alpha = 0; alpha < rows; ++alpha) {
      const std::uint32_t* want = row_of(*by_sdl, alpha);
      const std::uint32_t* got = row_of(*ours, alpha);
      for (int x = 0; x < row_width; ++x) {
        ASSERT_EQ(got[x], want[x]) << c.name << ", alpha " << alpha << ", pixel " << x;
      }
    }
  }
}

TEST(BlendFill, LeavesPixelsPastTheCountAlone) {
  std::vector<std::uint32_t> row(12, 0x5A123456U);
  blend_fill(row.data() + 1, 6, 0xFFFFFF, 128);
  EXPECT_EQ(row[0], 0x5A123456U);
  EXPECT_NE(row[1], 0x5A123456U);
  EXPECT_NE(row[6], 0x5A123456U);
  for (int x = 7; x < 12; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], 0x5A123456U) << x;
  blend_fill(row.data(), 0, 0xFFFFFF, 128);
  blend_fill(row.data(), -3, 0xFFFFFF, 128);
  EXPECT_EQ(row[0], 0x5A123456U);
}

// Picture rows: each with every alpha along it over a colour class, and
// one mostly clear, so that whole groups of clear pixels are passed over.
struct PictureRow {
  const char* name;
  std::uint32_t (*pixel)(int x);
};

std::uint32_t every_alpha(int x, std::uint32_t colour) {
  return static_cast<std::uint32_t>(x & 0xFF) << 24 | colour;
}

const PictureRow picture_rows[] = {
    {"black", [](int x) { return every_alpha(x, 0x000000); }},
    {"white", [](int x) { return every_alpha(x, 0xFFFFFF); }},
    {"shades", [](int x) { return every_alpha(x * 7, static_cast<std::uint32_t>(x) * 0x010305U); }},
    {"mostly clear",
     [](int x) {
       return x % 9 == 0 ? 0xC0000000U | static_cast<std::uint32_t>(x) * 0x0101U : 0x00FFFFFFU;
     }},
    {"solid",
     [](int x) { return 0xFF000000U | (static_cast<std::uint32_t>(x * 0x3F1D) & 0xFFFFFF); }},
};

// At every strength below full, against SDL's blit of the same rows with
// the strength as its alpha mod.
TEST(BlendAtStrength, GivesSdlsBlitWithAnAlphaModAtEveryStrength) {
  constexpr int rows = static_cast<int>(std::size(picture_rows));
  sdl::Ptr<SDL_Surface> picture(
      SDL_CreateRGBSurfaceWithFormat(0, row_width, rows, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(picture);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < row_width; ++x) row_of(*picture, y)[x] = picture_rows[y].pixel(x);
  }
  ASSERT_EQ(SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND), 0);
  for (int strength = 0; strength < 255; ++strength) {
    sdl::Ptr<SDL_Surface> by_sdl = screen_surface(rows);
    sdl::Ptr<SDL_Surface> ours = screen_surface(rows);
    ASSERT_TRUE(by_sdl && ours);
    ASSERT_EQ(SDL_SetSurfaceAlphaMod(picture.get(), static_cast<Uint8>(strength)), 0);
    ASSERT_EQ(SDL_BlitSurface(picture.get(), nullptr, by_sdl.get(), nullptr), 0);
    for (int y = 0; y < rows; ++y) {
      blend_at_strength(row_of(*picture, y), row_of(*ours, y), row_width,
                        static_cast<std::uint8_t>(strength));
      const std::uint32_t* want = row_of(*by_sdl, y);
      const std::uint32_t* got = row_of(*ours, y);
      for (int x = 0; x < row_width; ++x) {
        const std::uint32_t a = ((row_of(*picture, y)[x] >> 24) * strength) / 255;
        // SDL clears the unused byte of pixels it leaves the same colour;
        // the kit leaves them whole.
        const std::uint32_t wanted = a == 0 ? screen_at(x, y) : want[x];
        ASSERT_EQ(got[x], wanted) << picture_rows[y].name << ", strength " << strength << ", pixel "
                                  << x;
        ASSERT_EQ(got[x] & 0xFFFFFFU, want[x] & 0xFFFFFFU)
            << picture_rows[y].name << ", strength " << strength << ", pixel " << x;
      }
    }
  }
}

struct RunColours {
  const char* name;
  std::uint32_t (*colour)(int x, int row);
};

const RunColours run_colours[] = {
    {"black", [](int, int) { return 0x000000U; }},
    {"white", [](int, int) { return 0xFFFFFFU; }},
    {"every shade of each channel",
     [](int x, int row) {
       const auto v = static_cast<std::uint32_t>(x * 5 + row) & 0xFF;
       return v << 16 | ((v * 3 + 40) & 0xFF) << 8 | (255 - v);
     }},
    {"the screen's own colour", [](int x, int row) { return screen_at(x, row) & 0xFFFFFFU; }},
};

// Pixels of every alpha but 0, each over many screen values, against SDL's
// run-length blit of the same rows onto the screen's layout: every byte the
// same, the fourth included.
TEST(BlendRun, GivesSdlsRunLengthBlitAtEveryAlphaButClear) {
  constexpr int rows = 255;
  for (const RunColours& c : run_colours) {
    sdl::Ptr<SDL_Surface> picture(
        SDL_CreateRGBSurfaceWithFormat(0, row_width, rows, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(picture);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < row_width; ++x) {
        const auto alpha = static_cast<std::uint32_t>(1 + (x + y) % 255);
        row_of(*picture, y)[x] = alpha << 24 | c.colour(x, y);
      }
    }
    ASSERT_EQ(SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND), 0);
    ASSERT_EQ(SDL_SetSurfaceRLE(picture.get(), 1), 0);
    sdl::Ptr<SDL_Surface> by_sdl = screen_surface(rows);
    sdl::Ptr<SDL_Surface> ours = screen_surface(rows);
    ASSERT_TRUE(by_sdl && ours);
    ASSERT_EQ(SDL_BlitSurface(picture.get(), nullptr, by_sdl.get(), nullptr), 0);
    ASSERT_TRUE(SDL_MUSTLOCK(picture.get())) << "the picture was drawn from SDL's runs";
    // SDL's runs are all the picture holds now: the rows again.
    for (int y = 0; y < rows; ++y) {
      std::vector<std::uint32_t> row(row_width);
      for (int x = 0; x < row_width; ++x) {
        row[static_cast<std::size_t>(x)] =
            static_cast<std::uint32_t>(1 + (x + y) % 255) << 24 | c.colour(x, y);
      }
      // In pieces of every length up to nine, so that every pixel is
      // blended both in a group of four and alone.
      for (int x = 0, piece = 1; x < row_width; x += piece, piece = piece % 9 + 1) {
        blend_run(row.data() + x, row_of(*ours, y) + x, std::min(piece, row_width - x));
      }
      const std::uint32_t* want = row_of(*by_sdl, y);
      const std::uint32_t* got = row_of(*ours, y);
      for (int x = 0; x < row_width; ++x) {
        ASSERT_EQ(got[x], want[x]) << c.name << ", alpha " << 1 + (x + y) % 255 << ", screen "
                                   << std::hex << screen_at(x, y);
      }
    }
  }
}

TEST(BlendRun, LeavesPixelsPastTheCountAlone) {
  const std::vector<std::uint32_t> picture(12, 0x80FFFFFFU);
  std::vector<std::uint32_t> row(12, 0x5A123456U);
  std::uint32_t alone = row[0];
  blend_run(picture.data(), &alone, 1);
  EXPECT_NE(alone, row[0]);
  blend_run(picture.data() + 1, row.data() + 1, 6);
  EXPECT_EQ(row[0], 0x5A123456U);
  for (int x = 1; x < 7; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], alone) << x;
  for (int x = 7; x < 12; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], 0x5A123456U) << x;
  blend_run(picture.data(), row.data(), 0);
  blend_run(picture.data(), row.data(), -3);
  EXPECT_EQ(row[0], 0x5A123456U);
}

// --- the kit's blended boxes on the screen -------------------------------------

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2;
  int colour;
  bool filled;
  int level;
  int clip[4] = {0, 0, 640, 480};
};

const BoxCase box_cases[] = {
    {"the whole screen darkened", 0, 0, 640, 480, 0x000000, true, 128},
    {"a panel, corners given backwards", 400, 300, 40, 20, 0x2040C0, true, 77},
    {"half off the top left", -50, -30, 60, 40, 0xFFFFFF, true, 200},
    {"half off the bottom right", 600, 450, 700, 520, 0xFF8000, true, 30},
    {"cut by a clip", 100, 100, 300, 300, 0x00FF00, true, 150, {120, 130, 257, 211}},
    {"an outline", 50, 60, 250, 180, 0xFFFF00, false, 100},
    {"an outline cut by a clip", 300, 200, 500, 400, 0x8000FF, false, 220, {350, 150, 640, 300}},
    {"a thin box, drawn filled", 10, 400, 300, 402, 0x0080FF, false, 90},
    {"at full strength", 500, 20, 620, 90, 0x336699, true, 255},
    {"at no strength", 20, 20, 620, 460, 0xFFFFFF, true, 0},
};

class BlendedBoxesOnScreen : public test::KitOnScreen {};

// Boxes blended by the kit, over a screen holding every value of each
// channel, against SDL's renderer filling the same boxes (an outline as
// its four edges) into a copy of that screen.
TEST_F(BlendedBoxesOnScreen, GiveSdlsPixels) {
  kit_.kit_set_blend(0, 255);
  for (int x = 0; x < 640; ++x) {
    kit_.kit_draw_box(x, 0, x + 1, 480, static_cast<int>(screen_at(x, 0) & 0xFFFFFF), 1);
  }
  for (int y = 0; y < 480; y += 32) kit_.kit_draw_box(0, y, 640, y + 4, y * 0x010203, 1);
  const std::vector<std::uint32_t> start = kit_.read_screen();
  ASSERT_EQ(start.size(), 640u * 480u);

  sdl::Ptr<SDL_Surface> copy(
      SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
  ASSERT_TRUE(copy);
  for (int y = 0; y < 480; ++y) {
    std::memcpy(row_of(*copy, y), start.data() + static_cast<std::size_t>(y) * 640, 640 * 4);
  }
  sdl::Ptr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(copy.get()));
  ASSERT_TRUE(renderer);
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);

  const auto draw_both = [&](const BoxCase& c) {
    kit_.kit_set_blend(1, c.level);
    kit_.kit_set_draw_area(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    EXPECT_EQ(kit_.kit_draw_box(c.x1, c.y1, c.x2, c.y2, c.colour, c.filled ? 1 : 0), 0) << c.name;
    const SDL_Rect clip{c.clip[0], c.clip[1], c.clip[2] - c.clip[0], c.clip[3] - c.clip[1]};
    SDL_RenderSetClipRect(renderer.get(), &clip);
    SDL_SetRenderDrawColor(renderer.get(), (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF,
                           c.colour & 0xFF, static_cast<Uint8>(c.level));
    const int left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
    const int w = std::abs(c.x2 - c.x1), h = std::abs(c.y2 - c.y1);
    if (c.filled || w <= 2 || h <= 2) {
      const SDL_Rect box{left, top, w, h};
      SDL_RenderFillRect(renderer.get(), &box);
    } else {
      const SDL_Rect edges[4] = {{left, top, w, 1},
                                 {left, top + h - 1, w, 1},
                                 {left, top + 1, 1, h - 2},
                                 {left + w - 1, top + 1, 1, h - 2}};
      SDL_RenderFillRects(renderer.get(), edges, 4);
    }
  };
  for (const BoxCase& c : box_cases) draw_both(c);
  // Every alpha, a row each, over what the cases left.
  for (int alpha = 0; alpha < 256; ++alpha) {
    draw_both(BoxCase{"a row", 3, 100 + alpha, 637, 101 + alpha, 0xC08040, true, alpha});
  }
  SDL_RenderFlush(renderer.get());

  test::Screens want(1);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) want[0].push_back(row_of(*copy, y)[x] & 0xFFFFFFU);
  }
  test::expect_same_screens(test::Screens{kit_.read_screen()}, want);
}

}  // namespace
}  // namespace vertil
