#include "platform/sdl_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "platform/screen_placement.h"
#include "platform/sdl_virtual_pad.h"
#include "same_screens.h"
#include "test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

constexpr int red = 0xFF0000;
constexpr int green = 0x00FF00;
constexpr int blue = 0x0000FF;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Rgb {
  int r = -1, g = -1, b = -1;
};

class SdlKitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    kit_.ChangeWindowMode(1);
    kit_.kit_set_window_text("Vertil");
    ASSERT_EQ(kit_.kit_init(), 0);
    kit_.kit_clear_screen();
  }
  void TearDown() override { kit_.kit_end(); }

  Rgb at(int x, int y) {
    Rgb c;
    EXPECT_TRUE(kit_.read_pixel(x, y, c.r, c.g, c.b)) << x << "," << y;
    return c;
  }
  void expect_colour(int x, int y, int colour, const char* what, int tolerance = 0) {
    const Rgb c = at(x, y);
    EXPECT_NEAR(c.r, (colour >> 16) & 0xFF, tolerance) << what << " red at " << x << "," << y;
    EXPECT_NEAR(c.g, (colour >> 8) & 0xFF, tolerance) << what << " green at " << x << "," << y;
    EXPECT_NEAR(c.b, colour & 0xFF, tolerance) << what << " blue at " << x << "," << y;
  }

  // Pumps the window's events until `done` holds (false after 5 s): the X
  // server answers a move, a resize or a full-screen switch in its own time.
  bool pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      kit_.ProcessMessage();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kit_.ProcessMessage();
    return true;
  }

  bool window_is(int x, int y, int width, int height) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    kit_.get_window_place(wx, wy, ww, wh);
    int pw = 0, ph = 0;
    kit_.window_pixel_size(pw, ph);
    return wx == x && wy == y && ww == width && wh == height && pw == width && ph == height;
  }

  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  test::TempDir dir_{"sdl"};
  SdlKit kit_;
};

struct BlendCase {
  const char* name;
  int background;
  int mode;
  int level;
  int colour;
  int expected;
};

TEST_F(SdlKitWindow, BlendModesOnBoxesReadBackExactly) {
  const BlendCase cases[] = {
      {"subtract red 100 at 128 from grey 200", 0xC8C8C8, 3, 128, 0x640000, 0x96C8C8},
      {"subtract stops at zero", 0x323232, 3, 255, 0xFFFFFF, 0x000000},
      {"subtract at full level", 0x808080, 3, 255, 0x102030, 0x706050},
      {"alpha 128 white over black", 0x000000, 1, 128, 0xFFFFFF, 0x808080},
      {"alpha 0 leaves the screen", 0x405060, 1, 0, 0xFFFFFF, 0x405060},
      {"none replaces", 0x405060, 0, 10, 0x123456, 0x123456},
  };
  int x = 0;
  for (const BlendCase& c : cases) {
    kit_.kit_set_blend(0, 255);
    kit_.kit_draw_box(x, 0, x + 20, 20, c.background, 1);
    kit_.kit_set_blend(c.mode, c.level);
    kit_.kit_draw_box(x, 0, x + 20, 20, c.colour, 1);
    expect_colour(x + 10, 10, c.expected, c.name, 1);
    x += 30;
  }
  kit_.kit_set_blend(0, 255);
  kit_.kit_flip_screen();
  expect_colour(10, 10, 0x96C8C8, "after the flip", 1);
}

TEST_F(SdlKitWindow, BoxCoversHalfOpenRangeAndClipStopsIt) {
  kit_.kit_draw_box(10, 10, 20, 20, 0xFFFFFF, 1);
  expect_colour(10, 10, 0xFFFFFF, "first corner");
  expect_colour(19, 19, 0xFFFFFF, "last pixel");
  expect_colour(20, 15, 0, "x2 excluded");
  expect_colour(15, 20, 0, "y2 excluded");

  kit_.kit_set_draw_area(100, 100, 120, 110);
  kit_.kit_draw_box(90, 90, 140, 140, red, 1);
  kit_.kit_set_draw_area(0, 0, 640, 480);
  expect_colour(100, 100, red, "inside clip");
  expect_colour(119, 109, red, "clip corner");
  expect_colour(99, 105, 0, "left of clip");
  expect_colour(120, 105, 0, "right of clip");
  expect_colour(110, 110, 0, "below clip");
  expect_colour(110, 99, 0, "above clip");

  kit_.kit_draw_box(200, 200, 210, 205, blue, 0);
  expect_colour(200, 200, blue, "outline corner");
  expect_colour(209, 204, blue, "outline far corner");
  expect_colour(205, 202, 0, "outline hollow");
}

TEST_F(SdlKitWindow, ColourKeyMakesGreenTransparentOnlyWhenAsked) {
  // Left half green (the key), right half red.
  test::write_bmp(dir_.path() / "keyed.bmp", 8, 8, [](int x, int) { return x < 4 ? green : red; });
  kit_.kit_set_trans_color(0, 255, 0);
  const int image = kit_.kit_load_image(dir_.file("keyed.bmp"), 0);
  ASSERT_GT(image, 0);
  kit_.kit_draw_box(0, 0, 100, 100, blue, 1);
  kit_.kit_draw_image(10, 10, image, 1);
  kit_.kit_draw_image(30, 10, image, 0);
  expect_colour(11, 12, blue, "key colour with transparency");
  expect_colour(16, 12, red, "other colour with transparency");
  expect_colour(31, 12, green, "key colour drawn opaque");

  // A key set later does not change images already loaded.
  kit_.kit_set_trans_color(255, 0, 0);
  kit_.kit_draw_image(50, 10, image, 1);
  expect_colour(51, 12, blue, "earlier image keeps its key");
  expect_colour(56, 12, red, "earlier image keeps red");
}

// A picture's first draw decodes it straight into the solid form until a
// row shows a clear pixel, then moves the rows so far into the see-through
// form that draw wants; later draws make their own forms. Whichever comes
// first and wherever the clear pixels are, every draw shows the same.
TEST_F(SdlKitWindow, SeeThroughFoundAnyRowDrawsTheSameEveryWay) {
  // A 4 x 4 block of the key colour on a picture whose every pixel differs.
  const auto colour_at = [](int x, int y) { return (y * 6) << 16 | (x * 6) << 8 | 0x40; };
  enum Way { plain, turned, opaque };
  const char* const way_names[] = {"plain", "turned", "without transparency"};
  struct Place {
    const char* name;
    int key_top;
  };
  const Place places[] = {{"clear block in the first rows", 0},
                          {"clear block in the middle", 20},
                          {"clear block in the last rows", 36}};
  int file = 0;
  for (const Place& place : places) {
    for (Way first : {plain, turned, opaque}) {
      SCOPED_TRACE(std::string(place.name) + ", first drawn " + way_names[first]);
      const std::string name = "late" + std::to_string(file++) + ".bmp";
      test::write_bmp(dir_.path() / name, 40, 40, [&](int x, int y) {
        const bool key = x >= 12 && x < 16 && y >= place.key_top && y < place.key_top + 4;
        return key ? green : colour_at(x, y);
      });
      kit_.kit_set_trans_color(0, 255, 0);
      const int image = kit_.kit_load_image(dir_.file(name), 0);
      ASSERT_GT(image, 0);
      kit_.kit_draw_box(0, 0, 640, 480, blue, 1);
      // Plain at (100, 100); turned half a turn about (300, 300), so that
      // picture pixel (x, y) lands on (319 - x, 319 - y); without
      // transparency at (400, 100).
      const auto draw = [&](Way way) {
        switch (way) {
          case plain:
            return kit_.kit_draw_image(100, 100, image, 1);
          case turned:
            return kit_.kit_draw_image_rotated(300, 300, 1.0, std::numbers::pi, image, 1, 0);
          case opaque:
            return kit_.kit_draw_image(400, 100, image, 0);
        }
        return -1;
      };
      EXPECT_EQ(draw(first), 0);
      for (Way way : {plain, turned, opaque}) {
        if (way != first) {
          EXPECT_EQ(draw(way), 0) << way_names[way];
        }
      }
      const int key_x = 13;
      const int key_y = place.key_top + 1;
      expect_colour(100 + key_x, 100 + key_y, blue, "plain: the clear block");
      expect_colour(319 - key_x, 319 - key_y, blue, "turned: the clear block", 6);
      expect_colour(400 + key_x, 100 + key_y, green, "without transparency: the key colour");
      // The first and last rows, the rows around the first clear pixel, and
      // the clear block's own rows beside it.
      const int above = std::max(place.key_top - 1, 0);
      const int samples[][2] = {{1, 0},     {30, 2},     {5, above}, {20, place.key_top},
                                {5, key_y}, {20, key_y}, {8, 30},    {38, 39}};
      for (const auto& xy : samples) {
        const int x = xy[0];
        const int y = xy[1];
        expect_colour(100 + x, 100 + y, colour_at(x, y), "plain");
        expect_colour(319 - x, 319 - y, colour_at(x, y), "turned", 6);
        expect_colour(400 + x, 100 + y, colour_at(x, y), "without transparency");
      }
    }
  }
}

TEST_F(SdlKitWindow, SeeThroughImageKeepsToTheDrawArea) {
  test::write_bmp(dir_.path() / "keyed.bmp", 40, 40,
                  [](int x, int) { return x < 20 ? green : red; });
  kit_.kit_set_trans_color(0, 255, 0);
  const int image = kit_.kit_load_image(dir_.file("keyed.bmp"), 0);
  ASSERT_GT(image, 0);
  kit_.kit_set_draw_area(0, 0, 30, 25);
  kit_.kit_draw_image(0, 0, image, 1);
  kit_.kit_set_draw_area(0, 0, 640, 480);
  expect_colour(25, 10, red, "inside the area");
  expect_colour(35, 10, 0, "right of the area");
  expect_colour(25, 30, 0, "below the area");
  expect_colour(10, 10, 0, "clear part");
}

// The clear at the start of a frame may only be left out when what follows
// covers every pixel with solid colour.
TEST_F(SdlKitWindow, ClearHoldsUnlessASolidScreenCoversIt) {
  test::write_bmp(dir_.path() / "grey.bmp", 640, 480, [](int, int) { return 0x808080; });
  const int backdrop = kit_.kit_load_image(dir_.file("grey.bmp"), 0);
  ASSERT_GT(backdrop, 0);
  struct Case {
    const char* name;
    int blend_level;  // mode 1 at this level; 255 draws solid
    int area_right;   // the draw area is [0, area_right) x [0, 480)
    int expected_inside;
    int expected_outside;  // at (630, 240), outside a narrowed area
  };
  const Case cases[] = {
      {"solid over the whole screen", 255, 640, 0x808080, 0x808080},
      {"half strength mixes with black, not with the last frame", 128, 640, 0x404040, 0x404040},
      {"a narrowed area leaves the rest cleared", 255, 320, 0x808080, 0x000000},
  };
  for (const Case& c : cases) {
    kit_.kit_draw_box(0, 0, 640, 480, 0xFFFFFF, 1);  // the last frame
    kit_.kit_clear_screen();
    kit_.kit_set_draw_area(0, 0, c.area_right, 480);
    kit_.kit_set_blend(1, c.blend_level);
    kit_.kit_draw_image(0, 0, backdrop, 1);
    kit_.kit_set_blend(0, 255);
    kit_.kit_set_draw_area(0, 0, 640, 480);
    expect_colour(10, 240, c.expected_inside, c.name, 1);
    expect_colour(630, 240, c.expected_outside, c.name, 1);
  }
  kit_.kit_draw_box(0, 0, 640, 480, 0xFFFFFF, 1);
  kit_.kit_clear_screen();
  expect_colour(320, 240, 0, "a clear with nothing after it");
}

// Loading a picture again right after deleting it may reuse its pixels,
// but never once the file or the colour key has changed.
TEST_F(SdlKitWindow, ReloadAfterDeleteSeesTheFileAndKeyAsTheyAreNow) {
  const auto path = dir_.path() / "swap.bmp";
  const auto load_and_show = [&](int x) {
    const int image = kit_.kit_load_image(dir_.file("swap.bmp"), 0);
    EXPECT_GT(image, 0);
    kit_.kit_draw_image(x, 0, image, 1);
    return image;
  };
  test::write_bmp(path, 8, 8, [](int, int) { return red; });
  kit_.kit_set_trans_color(0, 255, 0);
  EXPECT_EQ(kit_.kit_delete_image(load_and_show(0), 0), 0);
  expect_colour(4, 4, red, "first load");

  int cells[2] = {};
  ASSERT_EQ(kit_.kit_load_div_image(dir_.file("swap.bmp"), 2, 2, 1, 4, 8, cells, 0), 0);
  kit_.kit_draw_image(20, 0, cells[1], 1);
  expect_colour(21, 4, red, "cells of the same file");
  kit_.kit_delete_image(cells[0], 0);
  kit_.kit_delete_image(cells[1], 0);

  test::write_bmp(path, 8, 8, [](int, int) { return blue; });
  EXPECT_EQ(kit_.kit_delete_image(load_and_show(40), 0), 0);
  expect_colour(44, 4, blue, "rewritten file");

  kit_.kit_draw_box(60, 0, 70, 10, 0xFFFFFF, 1);
  kit_.kit_set_trans_color(0, 0, 255);
  load_and_show(60);
  expect_colour(64, 4, 0xFFFFFF, "the new key makes blue see-through");
  EXPECT_EQ(kit_.kit_delete_image(12345, 0), -1);
}

// A PNG of the whole screen, written by the kit: green (the usual key)
// with a red square at (100, 100)-(110, 110).
std::string write_keyed_png(SdlKit& kit, const test::TempDir& dir, const char* name) {
  kit.kit_set_blend(0, 255);
  kit.kit_draw_box(0, 0, 640, 480, green, 1);
  kit.kit_draw_box(100, 100, 110, 110, red, 1);
  EXPECT_EQ(kit.save_screen_png(dir.file(name)), 0);
  return dir.file(name);
}

// Loading reads a picture's size alone; its first draw decodes it, and
// pixels not drawn for a few seconds of flips are let go, to be decoded
// again, the same, when next drawn.
TEST_F(SdlKitWindow, PicturesHoldPixelsOnlyWhileDrawn) {
  const std::string path = write_keyed_png(kit_, dir_, "keyed.png");
  kit_.kit_set_trans_color(0, 255, 0);
  const int image = kit_.kit_load_image(path, 0);
  ASSERT_GT(image, 0);
  int width = 0, height = 0;
  kit_.kit_get_image_size(image, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(kit_.pictures_holding_pixels(), 0u) << "loaded, not drawn";

  const auto draw_and_check = [&](const char* when) {
    kit_.kit_draw_box(0, 0, 640, 480, blue, 1);
    kit_.kit_draw_image(-50, -50, image, 1);  // unturned: the run-length form
    expect_colour(55, 55, red, when);
    expect_colour(45, 55, blue, when);
    kit_.kit_draw_image_rotated(320, 240, 1.0, std::numbers::pi, image, 1, 0);  // a texture
    expect_colour(640 - 105, 480 - 105, red, when);
    expect_colour(640 - 115, 480 - 105, blue, when);
  };
  draw_and_check("first draw");
  EXPECT_EQ(kit_.pictures_holding_pixels(), 1u);

  int flips = 0;
  while (kit_.pictures_holding_pixels() != 0 && flips < 1000) {
    kit_.kit_flip_screen();
    ++flips;
  }
  EXPECT_EQ(kit_.pictures_holding_pixels(), 0u);
  EXPECT_GE(flips, 180) << "pixels kept for three seconds of flips at least";
  EXPECT_LE(flips, 240);

  draw_and_check("drawn again after its pixels were let go");
  EXPECT_EQ(kit_.pictures_holding_pixels(), 1u);
  int cells[4] = {};
  ASSERT_EQ(kit_.kit_load_div_image(path, 4, 2, 2, 320, 240, cells, 0), 0);
  EXPECT_EQ(kit_.pictures_holding_pixels(), 1u) << "cells of another file hold nothing yet";
  kit_.kit_draw_image(0, 0, cells[0], 1);
  EXPECT_EQ(kit_.pictures_holding_pixels(), 2u);
}

struct ComeBackCase {
  const char* name;
  int width;
  int height;
  int least_flips;  // before a picture that came back is let go again
  int most_flips;
};

// A small picture let go for being unused and drawn again is kept five
// times as long the next time; a larger one, or one of the screen's size,
// goes as soon as before. Each time it is drawn the same.
TEST_F(SdlKitWindow, SmallPicturesThatComeBackAreKeptLonger) {
  const ComeBackCase cases[] = {
      {"a strip of cells", 320, 64, 900, 960},
      {"just too large to be kept", 257, 256, 180, 240},
      {"the screen's size", 640, 480, 180, 240},
  };
  kit_.kit_set_trans_color(0, 255, 0);
  for (const ComeBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("come_back_") + std::to_string(c.width) + ".bmp";
    test::write_bmp(dir_.path() / name, c.width, c.height,
                    [](int x, int) { return x < 8 ? red : green; });
    const int image = kit_.kit_load_image(dir_.file(name), 0);
    ASSERT_GT(image, 0);
    const auto draw_and_check = [&](const char* when) {
      kit_.kit_draw_box(0, 0, 640, 480, blue, 1);
      kit_.kit_draw_image(20, 20, image, 1);
      expect_colour(22, 22, red, when);
      expect_colour(30, 22, blue, when);
    };
    const auto flips_until_let_go = [&] {
      int flips = 0;
      while (kit_.pictures_holding_pixels() != 0 && flips < 2000) {
        kit_.kit_flip_screen();
        ++flips;
      }
      return flips;
    };
    draw_and_check("first draw");
    const int first = flips_until_let_go();
    EXPECT_GE(first, 180) << "the first time, as any picture";
    EXPECT_LE(first, 240);
    draw_and_check("drawn again after it was let go");
    const int second = flips_until_let_go();
    EXPECT_GE(second, c.least_flips);
    EXPECT_LE(second, c.most_flips);
    draw_and_check("drawn a third time");
    kit_.kit_delete_image(image, 0);
  }
}

// A new backdrop (a solid picture drawn over the whole screen) that takes
// over from one shown for a while starts a new screen: every picture not
// drawn in that frame so far lets go of its pixels at once. Backdrops taking
// turns frame by frame, or drawn in the same frame, keep theirs.
TEST_F(SdlKitWindow, NewBackdropLetsGoOfTheOldScreen) {
  test::write_bmp(dir_.path() / "a.bmp", 640, 480, [](int x, int) { return x < 320 ? red : blue; });
  test::write_bmp(dir_.path() / "b.bmp", 640, 480, [](int, int y) { return y < 240 ? blue : red; });
  test::write_bmp(dir_.path() / "panel.bmp", 64, 64,
                  [](int x, int) { return x < 32 ? green : 0xFFFFFF; });
  test::write_bmp(dir_.path() / "veil.bmp", 640, 480,
                  [](int, int y) { return y < 240 ? green : blue; });
  kit_.kit_set_trans_color(0, 255, 0);
  const int a = kit_.kit_load_image(dir_.file("a.bmp"), 0);
  const int b = kit_.kit_load_image(dir_.file("b.bmp"), 0);
  const int panel = kit_.kit_load_image(dir_.file("panel.bmp"), 0);
  const int veil = kit_.kit_load_image(dir_.file("veil.bmp"), 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(panel, 0);
  ASSERT_GT(veil, 0);
  struct Case {
    const char* name;
    // One frame each, flipped after: 'A' and 'B' the backdrops, 'P' the
    // panel over them, 'V' a see-through picture of the screen's size.
    std::vector<std::string> frames;
    std::size_t holding;  // pictures holding pixels after the last draw
  };
  const std::vector<std::string> settled_a(40, "AP");
  const auto then = [&](std::vector<std::string> frames, std::vector<std::string> more) {
    frames.insert(frames.end(), more.begin(), more.end());
    return frames;
  };
  const Case cases[] = {
      {"a new backdrop after one shown for a while", then(settled_a, {"B"}), 1},
      {"the new screen draws the panel again", then(settled_a, {"BP"}), 2},
      {"both backdrops in one frame", then(settled_a, {"AB"}), 3},
      {"the panel before the new backdrop", then(settled_a, {"PB"}), 2},
      {"backdrops taking turns", {"AP", "BP", "AP", "BP", "AP", "B"}, 3},
      {"taking turns after a settled one", then(settled_a, {"B", "A", "B"}), 2},
      // A picture of the screen's size is taken for the next backdrop
      // before it is decoded: the old screen is let go first, even when
      // it turns out see-through.
      {"a screen-sized picture first in a frame", then(settled_a, {"V"}), 1},
      {"a screen-sized picture over the backdrop", then(settled_a, {"AV"}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start: nothing held, no backdrop.
    // (The small panel, once it came back, waits longer before it goes.)
    for (int i = 0; i < 1200 && kit_.pictures_holding_pixels() != 0; ++i) kit_.kit_flip_screen();
    kit_.kit_draw_box(0, 0, 640, 480, 0x101010, 1);
    for (int i = 0; i < 40; ++i) kit_.kit_flip_screen();
    ASSERT_EQ(kit_.pictures_holding_pixels(), 0u);
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      for (char what : c.frames[f]) {
        const int handle = what == 'A' ? a : what == 'B' ? b : what == 'V' ? veil : panel;
        EXPECT_EQ(kit_.kit_draw_image(what == 'P' ? 100 : 0, what == 'P' ? 100 : 0, handle, 1), 0);
      }
      if (f + 1 < c.frames.size()) kit_.kit_flip_screen();
    }
    EXPECT_EQ(kit_.pictures_holding_pixels(), c.holding);
    // Whatever was let go draws as before.
    kit_.kit_draw_image(0, 0, a, 1);
    kit_.kit_draw_image(100, 100, panel, 1);
    expect_colour(50, 300, red, "backdrop a, left half");
    expect_colour(600, 300, blue, "backdrop a, right half");
    expect_colour(110, 110, red, "the panel's clear half");
    expect_colour(150, 110, 0xFFFFFF, "the panel's solid half");
    kit_.kit_flip_screen();
  }
}

// A frame that starts with the backdrop the last one started with restores
// it only where the last frame drew. Every presented screen of a scripted
// run must be exactly the one drawn with whole backdrops: each kind of draw
// appears in one frame and not in the next (a reach too small for it would
// leave a trace), and the run changes backdrops, clears without one,
// clips, blends, scales the backdrop and deletes pictures in between.
TEST_F(SdlKitWindow, RestoredBackdropsGiveTheSameScreens) {
  const auto gradient = [](int x, int y) {
    return ((x * 255 / 640) << 16) | ((y * 255 / 480) << 8) | 0x40;
  };
  test::write_bmp(dir_.path() / "back_a.bmp", 640, 480, gradient);
  test::write_bmp(dir_.path() / "back_b.bmp", 640, 480,
                  [](int x, int y) { return ((x ^ y) & 0xFF) * 0x010101; });
  // Mostly clear (the key colour) with two solid blocks far apart.
  test::write_bmp(dir_.path() / "overlay.bmp", 640, 480, [](int x, int y) {
    if (x >= 40 && x < 120 && y >= 30 && y < 70) return 0xE0E0E0;
    if (x >= 500 && x < 600 && y >= 400 && y < 420) return 0x2060A0;
    return green;
  });
  test::write_bmp(dir_.path() / "sprite.bmp", 40, 30, [](int x, int y) {
    return (x - 20) * (x - 20) + (y - 15) * (y - 15) < 150 ? red : green;
  });
  kit_.kit_set_trans_color(0, 255, 0);
  const int back_a = kit_.kit_load_image(dir_.file("back_a.bmp"), 0);
  const int back_b = kit_.kit_load_image(dir_.file("back_b.bmp"), 0);
  const int overlay = kit_.kit_load_image(dir_.file("overlay.bmp"), 0);
  const int sprite = kit_.kit_load_image(dir_.file("sprite.bmp"), 0);
  ASSERT_GT(back_a, 0);
  ASSERT_GT(back_b, 0);
  ASSERT_GT(overlay, 0);
  ASSERT_GT(sprite, 0);
  const int font = kit_.kit_create_font("", 16, -1, 2, -1, -1, 0, -1, -1);

  constexpr int frames = 150;  // past two sweeps of unused pictures
  const auto run = [&](std::vector<std::vector<std::uint32_t>>& shots) {
    int spare = -1;  // a picture loaded and deleted again within the run
    for (int f = 0; f < frames; ++f) {
      kit_.kit_clear_screen();
      kit_.kit_set_blend(0, 255);
      kit_.kit_set_draw_area(0, 0, 640, 480);
      if (f == 20) {
        // no backdrop: the clear shows
      } else if (f == 30) {
        kit_.kit_set_draw_area(0, 0, 320, 480);  // clipped: covers half
        kit_.kit_draw_image(0, 0, back_a, 1);
        kit_.kit_set_draw_area(0, 0, 640, 480);
      } else if (f == 40) {
        kit_.kit_draw_image_quad(-2, -2, 642, -2, 642, 482, -2, 482, back_a, 1);  // scaled
      } else if (f == 50) {
        kit_.kit_draw_box(300, 200, 310, 210, blue, 1);  // drawn before the backdrop
        kit_.kit_draw_image(0, 0, back_a, 1);
      } else {
        kit_.kit_draw_image(0, 0, (f / 10) % 4 == 3 ? back_b : back_a, 1);
      }
      kit_.kit_draw_image(0, 0, overlay, 1);
      const int k = f % 8;  // which of the moving things this frame draws
      const int x = 20 + (f * 37) % 560;
      const int y = 20 + (f * 23) % 420;
      if (k == 0) kit_.kit_draw_box(x, y, x + 25, y + 18, 0xFFFF00, 1);
      if (k == 1) kit_.kit_draw_circle(x, y, 9, 0x00FFFF, 1);
      if (k == 2) kit_.kit_draw_image_rotated(x, y, 1.5, f * 0.37, sprite, 1, f % 2);
      if (k == 3) kit_.kit_draw_line(x, y, x + 40, y + 13, 0xFF00FF, 3);
      if (k == 4) kit_.kit_draw_triangle(x, y, x + 30, y + 5, x + 8, y + 27, 0x80FF80, f % 3 == 0);
      if (k == 5 && font > 0) kit_.kit_draw_text(x, y, "Vertil", 0xFFFFFF, font, 0, 0);
      if (k == 6)
        kit_.kit_draw_image_quad(x, y, x + 50, y + 8, x + 44, y + 40, x - 4, y + 30, sprite, 1);
      if (k == 7) kit_.kit_draw_image(x, y, sprite, 1);
      kit_.kit_set_blend(3, 200);
      kit_.kit_draw_box(x + 5, y + 30, x + 45, y + 50, 0x406080, 1);
      kit_.kit_set_blend(1, 128);
      kit_.kit_draw_image(600 - x, y, sprite, 1);
      kit_.kit_set_blend(0, 255);
      if (f % 25 == 24) {
        if (spare > 0) kit_.kit_delete_image(spare, 0);
        spare = kit_.kit_load_image(dir_.file("sprite.bmp"), 0);
        kit_.kit_draw_image(100, 100, spare, 1);
      }
      kit_.kit_flip_screen();
      shots.push_back(kit_.read_screen());
    }
    if (spare > 0) kit_.kit_delete_image(spare, 0);
  };

  std::vector<std::vector<std::uint32_t>> restored;
  const std::uint64_t before = kit_.backdrops_restored();
  run(restored);
  const std::uint64_t restoring = kit_.backdrops_restored() - before;
  EXPECT_GT(restoring, static_cast<std::uint64_t>(frames) / 2) << "the shortcut was taken";

  kit_.set_backdrop_restoring(false);
  std::vector<std::vector<std::uint32_t>> whole;
  run(whole);
  EXPECT_EQ(kit_.backdrops_restored() - before, restoring) << "off means off";
  kit_.set_backdrop_restoring(true);

  test::expect_same_screens(restored, whole);
}

// A panel with solid, half-solid and clear parts, over the whole screen:
// a solid side panel from column 440 with a half-solid strip across it
// (rows `strip_top` on, `strip_rows` of them) and a clear hole (columns
// 500 to 519, rows `hole_top` on, 40 of them), and a small solid box
// (columns 50 to 149, `box_rows` rows from `box_top`).
struct PanelShape {
  int strip_top = 200;
  int strip_rows = 30;
  int hole_top = 100;
  int hole_rows = 40;
  int box_top = 50;
  int box_rows = 40;
};

void write_panel(const std::filesystem::path& path, const PanelShape& shape = {}) {
  test::write_bmp_with_alpha(path, 640, 480, [shape](int x, int y) -> std::uint32_t {
    const auto colour = static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8);
    if (x >= 500 && x < 520 && y >= shape.hole_top && y < shape.hole_top + shape.hole_rows) {
      return 0;
    }
    if (x >= 440 && y >= shape.strip_top && y < shape.strip_top + shape.strip_rows) {
      return 0x80000000U | colour | 0x40;
    }
    if (x >= 440) return 0xFF000000U | colour | 0x20;
    if (x >= 50 && x < 150 && y >= shape.box_top && y < shape.box_top + shape.box_rows) {
      return 0xFF3060A0U;
    }
    return 0;
  });
}

// The backdrop waits under panels (see pending_restore.h): every screen of
// a scripted run must be exactly the one drawn with whole backdrops, with
// the panel at the screen's corner, across its edges, under a clip, left
// out, drawn twice; with things drawn under the panel and over it, the
// backdrop's own picture drawn turned over it, blending and subtraction,
// the screen read in the middle of a frame, and the window resized or
// switched to full screen and back in the middle of one.
TEST_F(SdlKitWindow, WaitingBackdropGivesTheSameScreensUnderPanels) {
  test::write_bmp(dir_.path() / "back.bmp", 640, 480, [](int x, int y) {
    return ((x * 255 / 640) << 16) | ((y * 255 / 480) << 8) | 0x40;
  });
  write_panel(dir_.path() / "panel.bmp");
  test::write_bmp(dir_.path() / "sprite.bmp", 40, 30, [](int x, int y) {
    return (x - 20) * (x - 20) + (y - 15) * (y - 15) < 150 ? red : green;
  });
  kit_.kit_set_trans_color(0, 255, 0);
  const int back = kit_.kit_load_image(dir_.file("back.bmp"), 0);
  const int panel = kit_.kit_load_image(dir_.file("panel.bmp"), 0);
  const int sprite = kit_.kit_load_image(dir_.file("sprite.bmp"), 0);
  ASSERT_GT(back, 0);
  ASSERT_GT(panel, 0);
  ASSERT_GT(sprite, 0);
  // The panel's half-solid strip blends: the case is real.
  kit_.kit_draw_box(0, 0, 640, 480, 0x000000, 1);
  kit_.kit_draw_image(0, 0, panel, 1);
  int r = 0, g = 0, b = 0;
  ASSERT_TRUE(kit_.read_pixel(600, 210, r, g, b));
  EXPECT_GT(b, 0x10);
  EXPECT_LT(b, 0x40) << "half solid over black";
  kit_.kit_flip_screen();

  constexpr int frames = 90;
  const auto run = [&](std::vector<std::vector<std::uint32_t>>& shots) {
    for (int f = 0; f < frames; ++f) {
      kit_.kit_clear_screen();
      kit_.kit_set_blend(0, 255);
      kit_.kit_set_draw_area(0, 0, 640, 480);
      if (f % 30 != 29) kit_.kit_draw_image(0, 0, back, 1);  // else the clear shows
      const int x = 380 + (f * 37) % 240;
      const int y = 10 + (f * 23) % 440;
      kit_.kit_draw_image(x, y, sprite, 1);  // under the panel
      if (f % 4 == 1) kit_.kit_draw_image_rotated(x, y + 20, 1.3, f * 0.5, sprite, 1, 0);
      // The window changes in the middle of a frame: resized, back, full
      // screen and back, each followed by its events.
      if (f == 40) kit_.set_window_place(0, 0, 800, 600);
      if (f == 50) kit_.set_window_place(100, 100, 640, 480);
      if (f == 60) kit_.ChangeWindowMode(0);
      if (f == 70) kit_.ChangeWindowMode(1);
      if (f % 10 == 0) kit_.ProcessMessage();
      const int where = f % 9;
      if (where == 0) {
        // left out: what waits is copied when the frame is shown
      } else if (where == 1) {
        kit_.kit_draw_image(-30, -20, panel, 1);  // across the top and left edges
      } else if (where == 2) {
        kit_.kit_draw_image(150, 60, panel, 1);  // across the right and bottom edges
      } else if (where == 3) {
        kit_.kit_set_draw_area(460, 90, 600, 400);
        kit_.kit_draw_image(0, 0, panel, 1);
        kit_.kit_set_draw_area(0, 0, 640, 480);
      } else if (where == 4) {
        kit_.kit_draw_image(0, 0, panel, 1);
        kit_.kit_draw_image(0, 0, panel, 1);  // twice: the half-solid strip darkens again
      } else if (where == 5) {
        int pr = 0, pg = 0, pb = 0;
        kit_.read_pixel(x, y, pr, pg, pb);  // settles the frame half way
        kit_.kit_draw_image(0, 0, panel, 1);
      } else {
        kit_.kit_draw_image(0, 0, panel, 1);
      }
      kit_.kit_draw_image(x - 60, y, sprite, 1);  // over the panel
      if (f % 3 == 0) kit_.kit_draw_image_rotated(520, 300, 0.25, f * 0.2, back, 1, f % 2);
      if (f % 5 == 2) {
        kit_.kit_set_blend(3, 180);
        kit_.kit_draw_box(x - 20, y - 10, x + 40, y + 30, 0x406080, 1);
        kit_.kit_set_blend(1, 100);
        kit_.kit_draw_image(x - 100, y + 5, sprite, 1);
        kit_.kit_set_blend(0, 255);
      }
      kit_.kit_flip_screen();
      shots.push_back(kit_.read_screen());
    }
  };

  std::vector<std::vector<std::uint32_t>> waiting;
  const std::uint64_t before = kit_.backdrops_restored();
  run(waiting);
  EXPECT_GT(kit_.backdrops_restored() - before, static_cast<std::uint64_t>(frames) / 2)
      << "the shortcut was taken";
  kit_.set_backdrop_restoring(false);
  std::vector<std::vector<std::uint32_t>> whole;
  run(whole);
  kit_.set_backdrop_restoring(true);

  test::expect_same_screens(waiting, whole);
}

struct PanelCopyCase {
  const char* name;
  int panel_x;  // where the panel is drawn again in the third frame
  bool drawn_again;
  std::uint64_t copied;  // pixels of the backdrop copied back in it
};

// Under the solid pixels of a panel drawn again, the backdrop is not copied
// back at all; under its half-solid parts, and wherever the panel is not
// drawn again, it is. The panel's parts lie on whole bands of 16 rows, the
// bands its solid and fully solid areas are read in, so that what is
// copied is known to the pixel.
TEST_F(SdlKitWindow, BackdropIsCopiedBackOnlyWhereThePanelDoesNotCoverIt) {
  test::write_bmp(dir_.path() / "back.bmp", 640, 480, [](int x, int y) { return (x ^ y) & 0xFF; });
  write_panel(dir_.path() / "panel.bmp", PanelShape{208, 16, 96, 48, 48, 48});
  const int back = kit_.kit_load_image(dir_.file("back.bmp"), 0);
  const int panel = kit_.kit_load_image(dir_.file("panel.bmp"), 0);
  ASSERT_GT(back, 0);
  ASSERT_GT(panel, 0);
  // What the panel's draw changes: the side panel (200 x 480) but its hole
  // (20 x 48), and the box (100 x 48). Of it, the half-solid strip
  // (200 x 16) is not fully solid.
  const std::uint64_t changed = 200 * 480 - 20 * 48 + 100 * 48;
  const std::uint64_t strip = 200 * 16;
  const std::uint64_t box = 100 * 48;
  const PanelCopyCase cases[] = {
      {"drawn again in place", 0, true, strip},
      {"left out", 0, false, changed},
      {"drawn again off the screen", 640, true, changed},
      {"drawn again with its side over its old box", -460, true, changed - box},
  };
  for (const PanelCopyCase& c : cases) {
    for (int f = 0; f < 2; ++f) {
      kit_.kit_draw_image(0, 0, back, 0);
      kit_.kit_draw_image(0, 0, panel, 1);
      kit_.kit_flip_screen();
    }
    const std::uint64_t before = kit_.backdrop_pixels_copied();
    kit_.kit_draw_image(0, 0, back, 0);
    if (c.drawn_again) kit_.kit_draw_image(c.panel_x, 0, panel, 1);
    kit_.kit_flip_screen();
    EXPECT_EQ(kit_.backdrop_pixels_copied() - before, c.copied) << c.name;
  }
}

// The picture formats read by size alone are checked whole when loaded, so
// a damaged file still fails at once, as a decoded one would.
TEST_F(SdlKitWindow, DamagedPicturesFailToLoad) {
  const std::string path = write_keyed_png(kit_, dir_, "whole.png");
  const std::vector<unsigned char> bytes = test::read_bytes(path);
  ASSERT_GT(bytes.size(), 100u);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> bad_crc = bytes;
  bad_crc[bytes.size() / 2] ^= 0x40;
  const Case cases[] = {
      {"png cut inside its header", {bytes.begin(), bytes.begin() + 24}},
      {"png cut before its end", {bytes.begin(), bytes.end() - 1}},
      {"png with a damaged chunk", bad_crc},
      {"jpeg without its end", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}},
      {"no known format", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}},
  };
  for (const Case& c : cases) {
    test::write_bytes(dir_.path() / "damaged.png", c.bytes);
    EXPECT_EQ(kit_.kit_load_image(dir_.file("damaged.png"), 0), -1) << c.name;
    int cells[2] = {7, 7};
    EXPECT_EQ(kit_.kit_load_div_image(dir_.file("damaged.png"), 2, 2, 1, 32, 32, cells, 0), -1)
        << c.name;
    EXPECT_EQ(cells[1], -1) << c.name;
  }
  EXPECT_EQ(kit_.kit_load_image(dir_.file("missing.png"), 0), -1);
  EXPECT_GT(kit_.kit_load_image(path, 0), 0) << "the whole file";
}

TEST_F(SdlKitWindow, DivImageCellsRowByRow) {
  // 2 x 2 cells of 4 x 4: red, green / blue, white.
  test::write_bmp(dir_.path() / "cells.bmp", 8, 8, [](int x, int y) {
    const int cell = (y / 4) * 2 + x / 4;
    const int colours[] = {red, green, blue, 0xFFFFFF};
    return colours[cell];
  });
  kit_.kit_set_trans_color(1, 2, 3);
  int handles[4] = {};
  ASSERT_EQ(kit_.kit_load_div_image(dir_.file("cells.bmp"), 4, 2, 2, 4, 4, handles, 0), 0);
  const int expected[] = {red, green, blue, 0xFFFFFF};
  for (int i = 0; i < 4; ++i) {
    int w = 0;
    int h = 0;
    ASSERT_EQ(kit_.kit_get_image_size(handles[i], w, h), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    kit_.kit_draw_image(10 * i, 0, handles[i], 1);
    expect_colour(10 * i + 2, 2, expected[i], "cell");
    expect_colour(10 * i + 4, 2, 0, "cell ends after its width");
  }
  int too_many[5] = {};
  EXPECT_EQ(kit_.kit_load_div_image(dir_.file("cells.bmp"), 5, 2, 3, 4, 4, too_many, 0), -1);
  EXPECT_EQ(too_many[0], -1);
}

TEST_F(SdlKitWindow, RotatedAndQuadImagesPlaceTheirCorners) {
  // Left half red, right half blue.
  test::write_bmp(dir_.path() / "halves.bmp", 20, 10,
                  [](int x, int) { return x < 10 ? red : blue; });
  const int image = kit_.kit_load_image(dir_.file("halves.bmp"), 0);
  ASSERT_GT(image, 0);

  kit_.kit_draw_image_rotated(100, 100, 2.0, 0.0, image, 1, 0);
  expect_colour(82, 100, red, "scaled left");
  expect_colour(118, 100, blue, "scaled right");
  expect_colour(78, 100, 0, "beyond scaled size");

  kit_.kit_draw_image_rotated(200, 100, 1.0, std::numbers::pi, image, 1, 0);
  expect_colour(193, 100, blue, "half turn puts blue left");
  kit_.kit_draw_image_rotated(300, 100, 1.0, 0.0, image, 1, 1);
  expect_colour(293, 100, blue, "mirror puts blue left");
  kit_.kit_draw_image_rotated(400, 100, 1.0, std::numbers::pi / 2, image, 1, 0);
  expect_colour(400, 93, red, "quarter turn clockwise puts the left half on top");

  kit_.kit_draw_image_quad(100, 200, 140, 200, 140, 240, 100, 240, image, 1);
  expect_colour(105, 220, red, "quad left");
  expect_colour(135, 220, blue, "quad right");
  kit_.kit_draw_image_quad(240, 200, 200, 200, 200, 240, 240, 240, image, 1);
  expect_colour(205, 220, blue, "flipped quad left");
  expect_colour(235, 220, red, "flipped quad right");

  // The darkening of a resting piece: a turned image subtracted from the
  // screen, only where the image is.
  kit_.kit_draw_box(400, 200, 440, 240, 0x808080, 1);
  kit_.kit_set_blend(3, 128);
  kit_.kit_draw_image_rotated(420, 220, 1.0, std::numbers::pi, image, 1, 0);
  kit_.kit_set_blend(0, 255);
  expect_colour(412, 220, 0x808000, "subtracted blue, turned to the left", 1);
  expect_colour(427, 220, 0x008080, "subtracted red, turned to the right", 1);
  expect_colour(405, 220, 0x808080, "grey beside the image");
  expect_colour(420, 230, 0x808080, "grey below the image");
  expect_colour(500, 220, 0, "black elsewhere");
}

TEST_F(SdlKitWindow, CirclesTrianglesAndLines) {
  kit_.kit_draw_circle(100, 100, 10, red, 1);
  expect_colour(100, 100, red, "disc centre");
  expect_colour(110, 100, red, "disc rim");
  expect_colour(112, 100, 0, "outside disc");
  kit_.kit_draw_circle(200, 100, 10, green, 0);
  expect_colour(210, 100, green, "ring rim");
  expect_colour(200, 100, 0, "ring hollow");

  kit_.kit_draw_triangle(300, 50, 340, 50, 300, 90, blue, 1);
  expect_colour(305, 55, blue, "inside triangle");
  expect_colour(335, 85, 0, "outside hypotenuse");

  kit_.kit_draw_line(10, 300, 100, 300, 0xFFFFFF, 1);
  expect_colour(50, 300, 0xFFFFFF, "thin line");
  expect_colour(50, 302, 0, "thin line is thin");
  kit_.kit_draw_line(10, 320, 100, 320, 0xFFFFFF, 5);
  expect_colour(50, 322, 0xFFFFFF, "thick line");
  expect_colour(50, 326, 0, "thick line ends");
}

TEST_F(SdlKitWindow, TextIsDrawnMeasuredAndCached) {
  const int font = kit_.kit_create_font("", 24, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_GT(font, 0);
  const int whole = kit_.kit_text_width("Vertil", 6, font, 0);
  EXPECT_GT(whole, 30);
  EXPECT_LT(kit_.kit_text_width("Vertil", 3, font, 0), whole);
  EXPECT_EQ(kit_.kit_text_width("Vertil", 100, font, 0), whole);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(kit_.kit_draw_text(10, 10, "MMMM", 0xFFFFFF, font, 0, 0), 0);
  }
  EXPECT_EQ(kit_.cached_text_count(), 1U);
  int lit = 0;
  for (int x = 10; x < 10 + kit_.kit_text_width("MMMM", 4, font, 0); ++x) {
    const Rgb c = at(x, 22);
    if (c.r > 128) ++lit;
  }
  EXPECT_GT(lit, 4);
  EXPECT_EQ(kit_.kit_draw_text(10, 10, "x", 0xFFFFFF, 999, 0, 0), -1);

  const int edged = kit_.kit_create_font("", 12, -1, 3, -1, -1, 0, -1, -1);
  ASSERT_GT(edged, 0);
  EXPECT_EQ(kit_.kit_draw_text(100, 100, "Edge", 0xFFFFFF, edged, 0, 0), 0);
  int created = 2;
  while (kit_.kit_create_font("", 10, -1, 2, -1, -1, 0, -1, -1) > 0) ++created;
  EXPECT_EQ(created, 40);
}

struct WidthCase {
  const char* name;
  const char* text;
  int length;
};

// Widths are remembered by font and text: asked again, in any order and
// between fonts of other sizes, each is what it was the first time, and a
// larger font of the same face measures wider.
TEST_F(SdlKitWindow, TextWidthsStayTheSameAskedAgain) {
  const int large = kit_.kit_create_font("", 24, -1, 2, -1, -1, 0, -1, -1);
  const int small = kit_.kit_create_font("", 12, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_GT(large, 0);
  ASSERT_GT(small, 0);
  const WidthCase cases[] = {
      {"a word", "Score", -1},
      {"digits", "0123456789", -1},
      {"its first three bytes", "Score", 3},
      {"a length past its end", "Score", 50},
      {"spaces inside", "Lv 12  x", -1},
      {"empty", "", -1},
  };
  std::vector<std::pair<int, int>> first;
  for (const WidthCase& c : cases) {
    first.emplace_back(kit_.kit_text_width(c.text, c.length, large, 0),
                       kit_.kit_text_width(c.text, c.length, small, 0));
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = std::size(cases); i-- > 0;) {
      const WidthCase& c = cases[i];
      EXPECT_EQ(kit_.kit_text_width(c.text, c.length, small, 0), first[i].second) << c.name;
      EXPECT_EQ(kit_.kit_text_width(c.text, c.length, large, 0), first[i].first) << c.name;
      if (std::string(c.text).empty() || c.length == 0) {
        EXPECT_EQ(first[i].first, 0) << c.name;
      } else {
        EXPECT_GT(first[i].first, first[i].second) << c.name << ": the larger font is wider";
      }
    }
  }
  EXPECT_LT(first[2].first, first[0].first) << "three bytes measure less than five";
  EXPECT_EQ(first[3].first, first[0].first) << "a length past the end measures it all";
  EXPECT_EQ(kit_.kit_text_width("Score", -1, 999, 0), -1) << "no such font";
}

TEST_F(SdlKitWindow, WindowStateAndScreen) {
  EXPECT_NE(kit_.kit_main_window(), nullptr);
  EXPECT_FALSE(kit_.is_full_screen());
  int w = 0;
  int h = 0;
  int bits = 0;
  kit_.kit_get_screen_state(w, h, bits);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(kit_.ProcessMessage(), 0);
  int x = -1;
  int y = -1;
  kit_.kit_get_mouse_point(x, y);
  EXPECT_GE(x, 0);
  EXPECT_LT(x, 640);
  EXPECT_GE(y, 0);
  EXPECT_LT(y, 480);
  EXPECT_NE(kit_.kit_system_cursor("hand"), 0);
  EXPECT_EQ(kit_.kit_set_cursor(kit_.kit_system_cursor("hand")), 0);
  EXPECT_EQ(kit_.kit_system_cursor("no such cursor"), 0);
}

// The screen shares the window's pixels while their sizes match; switching
// to full screen and back must neither lose the drawing nor leave the window
// showing an old picture.
TEST_F(SdlKitWindow, DrawingSurvivesFullScreenSwitches) {
  const int colours[] = {red, green, blue, 0xFFFFFF};
  int windowed = 1;
  for (const int colour : colours) {
    kit_.kit_clear_screen();
    kit_.kit_draw_box(100, 100, 200, 200, colour, 1);
    EXPECT_EQ(kit_.kit_flip_screen(), 0);
    expect_colour(150, 150, colour, "the screen after the flip");
    windowed = 1 - windowed;
    kit_.ChangeWindowMode(windowed);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(kit_.ProcessMessage(), 0);
      expect_colour(150, 150, colour, "the screen through the switch");
      EXPECT_EQ(kit_.kit_flip_screen(), 0);
    }
    int width = 0;
    int height = 0;
    ASSERT_TRUE(kit_.window_pixel_size(width, height));
    EXPECT_EQ(width > 640, windowed == 0) << "full screen is larger, a window is not";
    const ScreenPlacement placed = place_screen(width, height, 640, 480);
    const auto shown = [&](int screen_x, int screen_y) {
      Rgb c;
      EXPECT_TRUE(kit_.read_window_pixel(placed.x + screen_x * placed.width / 640,
                                         placed.y + screen_y * placed.height / 480, c.r, c.g, c.b));
      return (c.r << 16) | (c.g << 8) | c.b;
    };
    EXPECT_EQ(shown(150, 150), colour) << "the window shows the box, " << width << " x " << height;
    EXPECT_EQ(shown(50, 50), 0) << "and the clear screen around it";
  }
}

TEST_F(SdlKitWindow, WaitSleepsUntilTheTarget) {
  const int start = kit_.kit_now_ms(0);
  kit_.kit_wait_until_ms(start + 40);
  const int end = kit_.kit_now_ms(0);
  EXPECT_GE(end - start, 40);
  EXPECT_LT(end - start, 200);
}

TEST_F(SdlKitWindow, SoundOnDummyDevice) {
  EXPECT_EQ(kit_.kit_load_sound(dir_.file("missing.ogg"), 3, -1), -1);
  EXPECT_EQ(kit_.kit_play_sound(12345, 1, 1), -1);
  EXPECT_EQ(kit_.kit_play_music("", 1), 0);  // only stops
  EXPECT_EQ(kit_.kit_play_music(dir_.file("missing.mp3"), 3), -1);
  EXPECT_EQ(kit_.kit_stop_music(), 0);
}

TEST_F(SdlKitWindow, TerminationSignalClosesForGood) {
  EXPECT_EQ(kit_.ProcessMessage(), 0);
  std::raise(SIGTERM);
  EXPECT_EQ(kit_.ProcessMessage(), -1);
  EXPECT_EQ(kit_.ProcessMessage(), -1);
}

// The screen's one-pixel lines, in a different colour at every place: the
// window must show each screen pixel as one square of factor x factor
// window pixels, centred, with black bars around.
TEST_F(SdlKitWindow, WindowSizesShowTheScreenByWholePixels) {
  for (int x = 0; x < 640; x += 7) kit_.kit_draw_box(x, 0, x + 1, 480, 0x100000 * (x % 16) + x, 1);
  for (int y = 0; y < 480; y += 5) kit_.kit_draw_box(0, y, 640, y + 1, 0x001000 * (y % 16) + y, 1);
  kit_.kit_draw_box(0, 0, 1, 1, 0xFFFFFF, 1);
  kit_.kit_draw_box(639, 479, 640, 480, 0xFFFF00, 1);
  struct Case {
    const char* name;
    int width;
    int height;
    int factor;
  };
  const Case cases[] = {
      {"wide and low", 900, 500, 1},
      {"larger but under double", 1000, 800, 1},
      {"double and a bit", 1300, 1000, 2},
      {"the screen's size", 640, 480, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_.set_window_place(0, 0, c.width, c.height);
    ASSERT_TRUE(pump_until([&] { return window_is(0, 0, c.width, c.height); }))
        << "the window did not take " << c.width << " x " << c.height;
    ASSERT_EQ(kit_.kit_flip_screen(), 0);
    const int left = (c.width - 640 * c.factor) / 2;
    const int top = (c.height - 480 * c.factor) / 2;
    int wrong = 0;
    for (int wy = 0; wy < c.height && wrong < 5; ++wy) {
      for (int wx = 0; wx < c.width && wrong < 5; ++wx) {
        const int sx = wx - left;
        const int sy = wy - top;
        Rgb expected;
        if (sx >= 0 && sy >= 0 && sx < 640 * c.factor && sy < 480 * c.factor) {
          ASSERT_TRUE(
              kit_.read_pixel(sx / c.factor, sy / c.factor, expected.r, expected.g, expected.b));
        } else {
          expected = {0, 0, 0};
        }
        Rgb shown;
        ASSERT_TRUE(kit_.read_window_pixel(wx, wy, shown.r, shown.g, shown.b));
        if (shown.r != expected.r || shown.g != expected.g || shown.b != expected.b) {
          ADD_FAILURE() << "window pixel " << wx << "," << wy << " is " << shown.r << "," << shown.g
                        << "," << shown.b << ", not " << expected.r << "," << expected.g << ","
                        << expected.b;
          ++wrong;
        }
      }
    }
  }
}

TEST_F(SdlKitWindow, LeavingFullScreenRestoresTheWindowPlace) {
  kit_.set_window_place(50, 60, 900, 500);
  ASSERT_TRUE(pump_until([&] { return window_is(50, 60, 900, 500); }));
  kit_.ChangeWindowMode(0);
  ASSERT_TRUE(pump_until([&] {
    int pw = 0, ph = 0;
    return kit_.window_pixel_size(pw, ph) && pw > 900 && ph > 500;
  })) << "full screen did not grow the window";
  int x = -1, y = -1, w = 0, h = 0;
  ASSERT_TRUE(kit_.get_window_place(x, y, w, h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(kit_.is_full_screen());
  kit_.ChangeWindowMode(1);
  EXPECT_TRUE(pump_until([&] { return window_is(50, 60, 900, 500); }))
      << "the window did not go back to 900 x 500 at 50, 60";
  EXPECT_FALSE(kit_.is_full_screen());
}

// --- game pads ----------------------------------------------------------------

using PadButton = sdl::VirtualPad::Button;
using PadAxis = sdl::VirtualPad::Axis;

class SdlKitPad : public SdlKitWindow {
 protected:
  void TearDown() override {
    // The pads go before the kit that runs SDL's pad support.
    first_.detach();
    second_.detach();
    SdlKitWindow::TearDown();
  }

  // The pad bits the game reads after SDL has taken in the pads' state.
  int bits() {
    kit_.ProcessMessage();
    return kit_.kit_get_pad_state(pad::keyboard_and_pad1);
  }

  // SDL drops pad presses while none of the program's windows has the
  // keyboard focus. Tests running side by side share one X server, and a
  // window another test maps can take the focus from this one at any
  // moment, so these tests read the pad whatever has the focus.
  ScopedEnv background_pad_{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
  sdl::VirtualPad first_;
  sdl::VirtualPad second_;
};

TEST_F(SdlKitPad, EveryControlGivesItsPadBit) {
  EXPECT_EQ(bits(), 0);
  ASSERT_TRUE(first_.attach());
  EXPECT_EQ(bits(), 0) << "a pad at rest";
  struct ButtonCase {
    const char* name;
    PadButton button;
    int expected;
  };
  const ButtonCase buttons[] = {
      {"A is button 1", PadButton::a, pad::button1},
      {"B is button 2", PadButton::b, pad::button2},
      {"X is button 3", PadButton::x, pad::button3},
      {"Y is button 4", PadButton::y, pad::button4},
      {"left shoulder is button 5", PadButton::left_shoulder, pad::button5},
      {"right shoulder is button 6", PadButton::right_shoulder, pad::button6},
      {"back is button 7", PadButton::back, pad::button7},
      {"start is button 9", PadButton::start, pad::button9},
      {"d-pad up", PadButton::dpad_up, pad::up},
      {"d-pad down", PadButton::dpad_down, pad::down},
      {"d-pad left", PadButton::dpad_left, pad::left},
      {"d-pad right", PadButton::dpad_right, pad::right},
      {"guide is not read", PadButton::guide, 0},
      {"left stick press is not read", PadButton::left_stick, 0},
      {"right stick press is not read", PadButton::right_stick, 0},
  };
  for (const ButtonCase& c : buttons) {
    first_.set_button(c.button, true);
    EXPECT_EQ(bits(), c.expected) << c.name;
    first_.set_button(c.button, false);
    EXPECT_EQ(bits(), 0) << c.name << ", let go";
  }
  struct AxisCase {
    const char* name;
    PadAxis axis;
    int value;
    int expected;
  };
  const AxisCase axes[] = {
      {"stick fully left", PadAxis::left_x, -32768, pad::left},
      {"stick fully right", PadAxis::left_x, 32767, pad::right},
      {"stick fully up", PadAxis::left_y, -32768, pad::up},
      {"stick fully down", PadAxis::left_y, 32767, pad::down},
      {"stick past half way right", PadAxis::left_x, 16001, pad::right},
      {"stick past half way up", PadAxis::left_y, -16001, pad::up},
      {"stick at half way right is in the dead zone", PadAxis::left_x, 16000, 0},
      {"stick a little left is in the dead zone", PadAxis::left_x, -9000, 0},
      {"stick a little down is in the dead zone", PadAxis::left_y, 12000, 0},
      {"right stick is not read", PadAxis::right_x, 32767, 0},
      {"left trigger is not read", PadAxis::left_trigger, 32767, 0},
  };
  for (const AxisCase& c : axes) {
    first_.set_axis(c.axis, c.value);
    EXPECT_EQ(bits(), c.expected) << c.name;
    first_.set_axis(c.axis, c.axis == PadAxis::left_trigger ? -32768 : 0);
    EXPECT_EQ(bits(), 0) << c.name << ", back at rest";
  }
  // Diagonals and chords: the bits add up.
  first_.set_axis(PadAxis::left_x, -30000);
  first_.set_axis(PadAxis::left_y, 30000);
  first_.set_button(PadButton::left_shoulder, true);
  first_.set_button(PadButton::right_shoulder, true);
  EXPECT_EQ(bits(), pad::left | pad::down | pad::button5 | pad::button6);
}

TEST_F(SdlKitPad, RebindingMovesPadButtonsAndPressesAreQueued) {
  ASSERT_TRUE(first_.attach());
  bits();
  while (kit_.kit_take_pressed_pad_button() != 0) {
  }
  PadBindings bindings = default_pad_bindings();
  bindings[4].button = 3;   // button 1 on the pad's X
  bindings[6].button = 1;   // button 3 on its A
  bindings[12].button = 0;  // button 9 on nothing
  kit_.kit_set_pad_bindings(bindings);
  first_.set_button(PadButton::x, true);
  EXPECT_EQ(bits(), pad::button1);
  first_.set_button(PadButton::x, false);
  first_.set_button(PadButton::a, true);
  EXPECT_EQ(bits(), pad::button3);
  first_.set_button(PadButton::a, false);
  first_.set_button(PadButton::start, true);
  EXPECT_EQ(bits(), 0) << "start is bound to nothing";
  first_.set_button(PadButton::start, false);
  first_.set_button(PadButton::dpad_left, true);
  EXPECT_EQ(bits(), pad::left) << "the d-pad always steers";
  first_.set_button(PadButton::dpad_left, false);
  bits();
  EXPECT_EQ(kit_.kit_take_pressed_pad_button(), 3);
  EXPECT_EQ(kit_.kit_take_pressed_pad_button(), 1);
  EXPECT_EQ(kit_.kit_take_pressed_pad_button(), 9) << "read whether bound or not";
  EXPECT_EQ(kit_.kit_take_pressed_pad_button(), 0) << "the d-pad is no pad button";
  EXPECT_EQ(kit_.kit_take_pressed_key(), 0);
}

TEST_F(SdlKitWindow, KeysAreNamedByTheLayout) {
  // The virtual display's layout is US QWERTY.
  EXPECT_EQ(kit_.kit_key_name(key::z), "Z");
  EXPECT_EQ(kit_.kit_key_name(key::down), "Down");
  EXPECT_EQ(kit_.kit_key_name(key::escape), "Escape");
  EXPECT_EQ(kit_.kit_key_name(key::none), "");
  EXPECT_EQ(kit_.kit_key_name(key::last + 1), "");
}

TEST_F(SdlKitPad, PadsComeAndGoWhileTheGameRuns) {
  // Attached after the kit is running: read from the next frame on.
  ASSERT_TRUE(first_.attach());
  first_.set_button(PadButton::a, true);
  first_.set_axis(PadAxis::left_x, 32767);
  EXPECT_EQ(bits(), pad::button1 | pad::right);

  // Pulled out while held: nothing stays held.
  first_.detach();
  EXPECT_EQ(bits(), 0);
  EXPECT_EQ(bits(), 0);

  // Plugged in again: works at once, and nothing of before is held.
  ASSERT_TRUE(first_.attach());
  EXPECT_EQ(bits(), 0);
  first_.set_button(PadButton::start, true);
  EXPECT_EQ(bits(), pad::button9);
  first_.set_button(PadButton::start, false);

  // A second pad is ignored while the first stays ...
  ASSERT_TRUE(second_.attach());
  second_.set_button(PadButton::b, true);
  EXPECT_EQ(bits(), 0);
  first_.set_button(PadButton::x, true);
  EXPECT_EQ(bits(), pad::button3);
  first_.set_button(PadButton::x, false);

  // ... and takes over when the first goes, with what it holds.
  first_.detach();
  EXPECT_EQ(bits(), pad::button2);
  second_.set_button(PadButton::b, false);
  second_.set_button(PadButton::dpad_up, true);
  EXPECT_EQ(bits(), pad::up);

  // The first, back again, does not take over from the second.
  ASSERT_TRUE(first_.attach());
  first_.set_button(PadButton::y, true);
  EXPECT_EQ(bits(), pad::up);
}

TEST_F(SdlKitPad, KeyboardAndPadBitsAddUp) {
  ASSERT_TRUE(first_.attach());
  first_.set_button(PadButton::a, true);
  EXPECT_EQ(bits(), pad::button1);
  // Only the pad half when only the pad is asked for, and the other way.
  EXPECT_EQ(kit_.kit_get_pad_state(0x1), pad::button1);
  EXPECT_EQ(kit_.kit_get_pad_state(0x1000), 0);
}

TEST(SdlKitNoDisplay, InitFailsAndMessageBoxFallsBack) {
  const ScopedEnv no_x("DISPLAY", nullptr);
  const ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv no_driver("SDL_VIDEODRIVER", nullptr);
  SdlKit kit;
  EXPECT_EQ(kit.kit_message_box(nullptr, "Full Screen?", "Vertil", MessageBoxButtons::yes_no),
            MessageBoxAnswer::no);
  EXPECT_EQ(kit.kit_message_box(nullptr, "x", "MESSAGE", MessageBoxButtons::ok),
            MessageBoxAnswer::ok);
  EXPECT_EQ(kit.kit_init(), -1);
  EXPECT_EQ(kit.ProcessMessage(), -1);
  EXPECT_EQ(kit.kit_end(), 0);
}

}  // namespace
}  // namespace vertil
