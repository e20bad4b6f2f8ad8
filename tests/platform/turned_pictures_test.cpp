// Turned draws copied from kept pictures (see platform/turned_pictures.h)
// against the same draws turned by SDL every time: every pixel of every
// screen must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/sdl_kit.h"
#include "same_screens.h"
#include "test_images.h"

namespace vertil {
namespace {

// Radians per degree; the cases give angles in degrees and are converted at the draw call.
constexpr double degree = std::numbers::pi / 180.0;

// One turned draw of the script.
struct TurnCase {
  const char* name;
  // Holds a Picture value, used as an index into pictures_.
  int picture;  // index into the pictures loaded
  int x, y;     // the centre
  double scale;
  double degrees;
  bool transparent;
  bool mirrored;
  // blend and level are passed to kit_set_blend as they are; the defaults 0 and 255 apply to cases
  // that leave them out.
  int blend = 0;  // kit blend mode and level
  int level = 255;
  // Passed in this order to kit_set_draw_area; the default covers the whole 640 x 480 screen.
  int clip[4] = {0, 0, 640, 480};
};

// The order must match the order of pictures_ in load_pictures, because TurnCase::picture indexes
// it.
enum Picture { see_through_cell, solid_sheet, keyed_cell, reloaded, odd_cell, alphas };

// Each case is drawn at its own centre and gets its own blend and clip. Angles close to quarter
// and whole turns, sizes with half-pixel corners, mirroring, cuts by each screen edge and by
// clips, and every alpha level are each drawn with keeping on and with keeping off.
const TurnCase cases[] = {
    {"a quarter turn", see_through_cell, 100, 60, 1.0, 90.0, true, false},
    {"a half turn", see_through_cell, 160, 60, 1.0, 180.0, true, false},
    {"three quarters back", see_through_cell, 220, 60, 1.0, -90.0, true, false},
    {"a whole turn mirrored", see_through_cell, 280, 60, 1.0, 360.0, true, true},
    {"unturned mirrored", see_through_cell, 340, 60, 1.0, 0.0, true, true},
    {"unturned, twice the size", see_through_cell, 400, 60, 2.0, 0.0, true, false},
    {"unturned, a half-pixel corner", odd_cell, 40, 200, 1.0, 0.0, true, false},
    {"unturned, an odd size", see_through_cell, 100, 200, 1.37, 0.0, true, false},
    {"unturned, cut by the left edge", odd_cell, 2, 250, 1.0, 0.0, true, false},
    {"unturned, cut by the top edge", odd_cell, 300, 3, 1.0, 0.0, true, false},
    {"unturned, cut by a clip",
     odd_cell,
     250,
     200,
     1.0,
     0.0,
     true,
     false,
     0,
     255,
     {245, 190, 260, 205}},
    {"unturned, half strength", odd_cell, 330, 200, 1.0, 0.0, true, false, 1, 90},
    {"every alpha, at 1", alphas, 30, 470, 1.0, 0.0, true, false, 1, 1},
    {"every alpha, at 77", alphas, 60, 455, 1.0, 0.0, true, false, 1, 77},
    {"every alpha, at 128, turned", alphas, 100, 455, 1.0, 30.0, true, false, 1, 128},
    {"every alpha, at 200, scaled", alphas, 160, 455, 1.5, 0.0, true, false, 1, 200},
    {"every alpha, at 254", alphas, 220, 455, 1.0, 90.0, true, false, 1, 254},
    {"every alpha, at 255", alphas, 260, 455, 1.0, 180.0, true, false, 1, 255},
    {"every alpha, at 128, by the edge", alphas, 636, 10, 1.0, 0.0, true, false, 1, 128},
    {"odd, a quarter turn", odd_cell, 360, 200, 1.0, 90.0, true, false},
    {"odd, a slant mirrored", odd_cell, 390, 200, 1.0, -45.0, true, true},
    {"just short of a quarter", see_through_cell, 460, 60, 1.0, 89.999, true, false},
    {"just past a quarter", see_through_cell, 520, 60, 1.0, 90.0001, true, false},
    {"a hair from a whole turn", see_through_cell, 580, 60, 1.0, 359.9, true, false},
    {"a slant", see_through_cell, 100, 140, 1.0, 30.5, true, false},
    {"a slant back, mirrored", see_through_cell, 160, 140, 1.0, -17.0, true, true},
    {"over two turns", see_through_cell, 220, 140, 1.0, 753.0, true, false},
    {"twice the size", see_through_cell, 300, 140, 2.0, 45.0, true, false},
    {"half the size", see_through_cell, 380, 140, 0.5, 45.0, true, false},
    {"an odd size (half-pixel corner)", see_through_cell, 440, 140, 1.37, 12.0, true, false},
    {"a third larger, mirrored", see_through_cell, 520, 140, 1.33, 200.0, true, true},
    {"solid, a quarter turn", solid_sheet, 100, 240, 1.0, 90.0, false, false},
    {"solid, a slant", solid_sheet, 200, 240, 1.0, 33.0, false, false},
    {"solid, scaled and mirrored", solid_sheet, 320, 240, 1.5, -120.0, false, true},
    {"solid, half strength", solid_sheet, 440, 240, 1.0, 33.0, false, false, 1, 128},
    {"keyed, a slant", keyed_cell, 540, 240, 1.0, 21.0, true, false},
    {"keyed, subtracted", keyed_cell, 590, 240, 1.0, 21.0, true, false, 3, 200},
    {"half strength", see_through_cell, 100, 330, 1.0, 64.0, true, false, 1, 100},
    {"no blending", see_through_cell, 160, 330, 1.0, 64.0, true, false, 0, 255},
    {"subtracted", see_through_cell, 220, 330, 1.0, 64.0, true, false, 3, 255},
    {"full strength blending", see_through_cell, 280, 330, 1.0, 64.0, true, false, 1, 255},
    {"cut by the left edge", see_through_cell, 3, 330, 1.0, 40.0, true, false},
    {"cut by the top edge", see_through_cell, 340, -4, 1.5, 40.0, true, false},
    {"cut by the right edge", see_through_cell, 638, 400, 1.0, 140.0, true, true},
    {"cut by the bottom edge", see_through_cell, 400, 478, 1.0, 250.0, true, false},
    {"cut by a clip",
     see_through_cell,
     480,
     330,
     1.0,
     40.0,
     true,
     false,
     0,
     255,
     {470, 320, 490, 345}},
    {"solid, cut by a clip",
     solid_sheet,
     560,
     330,
     1.0,
     140.0,
     false,
     false,
     0,
     255,
     {540, 300, 575, 360}},
    {"off the screen", see_through_cell, -40, 200, 1.0, 40.0, true, false},
    {"reloaded, a slant", reloaded, 60, 420, 1.0, 37.0, true, false},
    {"reloaded, a quarter", reloaded, 140, 420, 1.0, 90.0, true, false},
};

class TurnedPicturesOnScreen : public test::KitOnScreen {
 protected:
  // A cell with clear, half-clear, solid and solid black pixels, on a
  // sheet of four cells.
  void write_pictures(int reload_shade) {
    test::write_bmp_with_alpha(dir_.path() / "cells.bmp", 64, 48, [](int x, int y) {
      // The pattern repeats every 32 x 24 pixels, so the four cells of the 64 x 48 sheet look the
      // same.
      const int cx = x % 32, cy = y % 24;
      // Fully clear outside a circle of squared radius 150 around (16, 12), and in the first two
      // columns and the top row of each cell.
      if (cx < 2 || cy < 1 || (cx - 16) * (cx - 16) + (cy - 12) * (cy - 12) > 150) return 0U;
      if (cx == 10 || cy == 6) return 0xFF000000U;  // solid black lines
      // Columns past 22 are half clear (alpha 0x80), with a fixed colour.
      if (cx > 22) return 0x80000000U | 0x0030C0U;  // half solid
      if (cy > 18) return 0x40000000U;              // faint black
      return 0xFF000000U |
             static_cast<std::uint32_t>(((x * 9) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | 0x33);
    });
    test::write_bmp(dir_.path() / "solid.bmp", 36, 22, [](int x, int y) {
      if (x == 5) return 0;  // black, which SDL's keyed copy leaves out
      return ((x * 7) & 0xFF) << 16 | ((y * 13) & 0xFF) << 8 | 0x80;
    });
    test::write_bmp(dir_.path() / "keyed.bmp", 30, 30, [](int x, int y) {
      // Pixels where (x + y) % 7 == 0 are pure green 0x00FF00; x * 8 and y * 8 stay at 232 or
      // below, so each fits its byte.
      return (x + y) % 7 == 0 ? 0x00FF00 : (x * 8) << 16 | (y * 8);
    });
    test::write_bmp_with_alpha(dir_.path() / "odd.bmp", 11, 19, [](int x, int y) {
      // Outside a circle of squared radius 40 around (5, 9), every third diagonal is faint white
      // with alpha 0x60 and the rest is clear; inside, column 5 is solid black.
      if ((x - 5) * (x - 5) + (y - 9) * (y - 9) > 40) return (x + y) % 3 == 0 ? 0x60FFFFFFU : 0U;
      return x == 5 ? 0xFF000000U : 0xFF000000U | static_cast<std::uint32_t>(x * 20 << 16 | y * 12);
    });
    // Every alpha once, over every shade of each colour.
    test::write_bmp_with_alpha(dir_.path() / "alphas.bmp", 17, 17, [](int x, int y) {
      // For a 17 x 17 picture, y * 16 + x runs from 0 to 272, so with & 0xFF every alpha from 0 to
      // 255 turns up at least once: (16, 15) gives 256, which wraps to 0.
      const auto a = static_cast<std::uint32_t>(y * 16 + x) & 0xFF;
      const auto v = static_cast<std::uint32_t>(x * 15 + y) & 0xFF;
      return a << 24 | v << 16 | (255 - v) << 8 | ((v * 7) & 0xFF);
    });
    test::write_bmp(dir_.path() / "reloaded.bmp", 26, 18, [reload_shade](int x, int y) {
      // reload_shade sets the red of every row that is not green: 0x20 at first and 0xE0 after the
      // reload, so a draw from the old texture would show up as different pixels.
      return y % 5 == 0 ? 0x00FF00 : reload_shade << 16 | (x * 9) << 8 | 0x10;
    });
  }

  void load_pictures() {
    int cells[4] = {};
    ASSERT_EQ(kit_.kit_load_div_image(dir_.file("cells.bmp"), 4, 2, 2, 32, 24, cells, 0), 0);
    // cells[3] is the fourth cell the sheet load fills in. The order here is the order of the
    // Picture values.
    pictures_ = {cells[3],
                 kit_.kit_load_image(dir_.file("solid.bmp"), 0),
                 kit_.kit_load_image(dir_.file("keyed.bmp"), 0),
                 kit_.kit_load_image(dir_.file("reloaded.bmp"), 0),
                 kit_.kit_load_image(dir_.file("odd.bmp"), 0),
                 kit_.kit_load_image(dir_.file("alphas.bmp"), 0)};
    for (const int p : pictures_) ASSERT_GT(p, 0);
  }

  // Frames of every case over a backdrop of shades; the sheet of the last
  // picture is deleted and loaded again from a changed file after the
  // second frame, its pixels and its texture new.
  std::vector<std::vector<std::uint32_t>> run(int frames) {
    // The files are written again at the start of each run, so both runs load the same pictures.
    write_pictures(0x20);
    load_pictures();
    const int font = kit_.kit_create_font("", 20, -1, 2, -1, -1, 0, -1, -1);
    const int edged = kit_.kit_create_font("", 16, -1, 3, -1, 2, 0, -1, -1);
    EXPECT_GT(font, 0);
    EXPECT_GT(edged, 0);
    std::vector<std::vector<std::uint32_t>> screens;
    for (int f = 0; f < frames; ++f) {
      // In the third frame the reloaded picture is deleted, every file is rewritten with the new
      // shade, and only reloaded.bmp is loaded again.
      if (f == 2) {
        kit_.kit_delete_image(pictures_[reloaded], 0);
        write_pictures(0xE0);
        pictures_[reloaded] = kit_.kit_load_image(dir_.file("reloaded.bmp"), 0);
      }
      // Blend and draw area are reset before the backdrop, so the last case's settings from the
      // frame before do not change it.
      kit_.kit_set_blend(0, 255);
      kit_.kit_set_draw_area(0, 0, 640, 480);
      // Thirty bands of 16 rows, each shade worked out from the band's top row.
      for (int band = 0; band < 480; band += 16) {
        kit_.kit_draw_box(0, band, 640, band + 16, ((band * 3) & 0xFF) << 16 | (0x3070 ^ band), 1);
      }
      for (const TurnCase& c : cases) {
        kit_.kit_set_blend(c.blend, c.level);
        kit_.kit_set_draw_area(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        EXPECT_EQ(
            kit_.kit_draw_image_rotated(c.x, c.y, c.scale, c.degrees * degree, pictures_[c.picture],
                                        c.transparent ? 1 : 0, c.mirrored ? 1 : 0),
            0)
            << c.name;
      }
      // Text is drawn through the same path: smoothed, plain and edged,
      // at full and half strength, and cut by the screen's edge.
      kit_.kit_set_draw_area(0, 0, 640, 480);
      for (int line = 0; line < 4; ++line) {
        kit_.kit_set_blend(1, line == 3 ? 128 : 255);
        // Lines alternate between the two fonts, the fourth at level 128. x moves 150 to the left
        // each line, so the fourth line starts at 420 - 450 = -30, cut by the left edge.
        kit_.kit_draw_text(420 - line * 150, 380 + line * 24, "Vertil 0123",
                           0xF0E0A0 - line * 0x101010, line % 2 == 0 ? font : edged, 0x102030, 0);
      }
      // The screen is read before the flip.
      screens.push_back(kit_.read_screen());
      kit_.kit_flip_screen();
    }
    // Every picture is deleted so the next run starts without them.
    for (const int p : pictures_) kit_.kit_delete_image(p, 0);
    return screens;
  }

  test::TempDir dir_{"turned"};
  std::vector<int> pictures_;
};

TEST_F(TurnedPicturesOnScreen, KeptPicturesGiveTheSameScreensAsTurningEachTime) {
  constexpr int frames = 4;
  // The counter is cumulative, so the counts are taken as differences from this value.
  const std::uint64_t before = kit_.turned_draws_copied();
  const std::vector<std::vector<std::uint32_t>> kept = run(frames);
  const std::uint64_t copied = kit_.turned_draws_copied() - before;
  // From the second frame on, every case turned at full strength is copied
  // but the reloaded picture's in the frame after its reload.
  EXPECT_GE(copied, 40u) << "the kept pictures were drawn";
  EXPECT_GT(kit_.turned_bytes_held(), 0u);

  // With keeping off, the second run turns every draw; the copied count must not grow and nothing
  // must be held.
  kit_.set_turned_keeping(false);
  const std::vector<std::vector<std::uint32_t>> turned = run(frames);
  EXPECT_EQ(kit_.turned_draws_copied() - before, copied) << "off means off";
  EXPECT_EQ(kit_.turned_bytes_held(), 0u);
  // Keeping is switched on again for whatever follows.
  kit_.set_turned_keeping(true);

  // The frames of the two runs are compared pixel by pixel.
  test::expect_same_screens(kept, turned);
}

// Pictures not drawn in a frame are let go after it: a piece turning
// through many angles leaves nothing behind.
TEST_F(TurnedPicturesOnScreen, PicturesNotDrawnInAFrameAreLetGo) {
  write_pictures(0x20);
  load_pictures();
  for (int f = 0; f < 3; ++f) {
    // The same angle three frames in a row leaves its turned picture held.
    kit_.kit_draw_image_rotated(100, 100, 1.0, 30.0 * degree, pictures_[see_through_cell], 1, 0);
    kit_.kit_flip_screen();
  }
  EXPECT_GT(kit_.turned_bytes_held(), 0u);
  for (int f = 0; f < 40; ++f) {
    // A new angle each frame, 31 to 70 degrees, so no turned picture is drawn in two frames in a
    // row.
    kit_.kit_draw_image_rotated(100, 100, 1.0, (31.0 + f) * degree, pictures_[see_through_cell], 1,
                                0);
    kit_.kit_flip_screen();
  }
  EXPECT_EQ(kit_.turned_bytes_held(), 0u) << "angles drawn once are never kept";
}

}  // namespace
}  // namespace vertil
