/*
 * Tests the screen's change list and the rectangle finders beside it. ScreenChanges keeps the
 * rectangles that notes touch, cut to the screen, but only while it holds a cover set by
 * set_covered. solid_areas, opaque_areas and join_bands turn a picture's pixels into bands of
 * rectangles over its solid or fully solid pixels. The tests build pictures from rows of
 * characters and check, pixel by pixel, that each rectangle list covers what it must.
 */
#include "platform/screen_changes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vertil {
namespace {

// The whole 640 x 480 screen as x, y, width and height; notes are cut to it.
constexpr PixelRect screen{0, 0, 640, 480};

TEST(ScreenChanges, NothingIsHeldUntilCovered) {
  ScreenChanges changes(screen);
  const ScreenCover cover{&changes, 0, 0};
  EXPECT_FALSE(changes.holds(cover));
  // A note made before any cover is held is dropped, not kept for later.
  changes.note(PixelRect{0, 0, 10, 10});
  EXPECT_TRUE(changes.changed().empty()) << "nothing to restore on an unknown screen";
  changes.set_covered(cover);
  EXPECT_TRUE(changes.holds(cover));
  // Changing either number or the pointer gives a cover that is not held.
  EXPECT_FALSE(changes.holds(ScreenCover{&changes, 0, 480})) << "another cell of the picture";
  EXPECT_FALSE(changes.holds(ScreenCover{&cover, 0, 0})) << "another picture";
  // forget drops the held cover, so holds is false again for the same cover.
  changes.forget();
  EXPECT_FALSE(changes.holds(cover));
}

// One note and what changed() must hold after it: nothing when the note falls off the screen or
// has no width.
struct NoteCase {
  const char* name;
  PixelRect reach;
  std::vector<PixelRect> kept;
};

TEST(ScreenChanges, NotesAreCutToTheScreen) {
  // Cutting: {-5, -6, 20, 20} ends at x 15 and y 14, so it keeps {0, 0, 15, 14}; {630, 470, 20,
  // 20} ends at 650 and 490, so a 10 x 10 corner is left.
  const NoteCase cases[] = {
      {"inside", {10, 20, 30, 40}, {{10, 20, 30, 40}}},
      {"across the left and top edges", {-5, -6, 20, 20}, {{0, 0, 15, 14}}},
      {"across the right and bottom edges", {630, 470, 20, 20}, {{630, 470, 10, 10}}},
      {"larger than the screen", {-10, -10, 700, 500}, {{0, 0, 640, 480}}},
      {"off the screen", {640, 0, 10, 10}, {}},
      {"empty", {50, 50, 0, 10}, {}},
  };
  for (const NoteCase& c : cases) {
    ScreenChanges changes(screen);
    changes.set_covered(ScreenCover{&changes, 0, 0});
    changes.note(c.reach);
    EXPECT_EQ(changes.changed(), c.kept) << c.name;
  }
}

TEST(ScreenChanges, CoveringAgainStartsAfreshAndManyNotesMerge) {
  ScreenChanges changes(screen);
  const ScreenCover cover{&changes, 0, 0};
  changes.set_covered(cover);
  // Exactly most_rects one-pixel notes, one on each even row, fill the list without merging.
  for (int i = 0; i < static_cast<int>(ScreenChanges::most_rects); ++i) {
    changes.note(PixelRect{i, 2 * i, 1, 1});
  }
  EXPECT_EQ(changes.changed().size(), ScreenChanges::most_rects);
  // One note more than most_rects turns the list into one rectangle bounding them all: x from 0 to
  // 600 + 5, y from 0 to the last small note's row 2 * (most_rects - 1) plus its one row.
  changes.note(PixelRect{600, 10, 5, 5});
  ASSERT_EQ(changes.changed().size(), 1u) << "merged once there are too many";
  const PixelRect all{0, 0, 605, 2 * static_cast<int>(ScreenChanges::most_rects) - 1};
  EXPECT_EQ(changes.changed()[0], all) << "the merged one holds every note";
  // Setting a cover again, even the same one, empties the list.
  changes.set_covered(cover);
  EXPECT_TRUE(changes.changed().empty());
}

// Pixels as rows of characters: '.' clear, anything else solid.
std::vector<std::uint32_t> pixels_of(const std::vector<std::string>& rows) {
  // Clear pixels keep their colour bits set with alpha zero, so only the alpha byte tells them
  // from solid ones.
  std::vector<std::uint32_t> pixels;
  for (const std::string& row : rows) {
    for (const char c : row) pixels.push_back(c == '.' ? 0x00FFFFFFU : 0xFF000000U);
  }
  return pixels;
}

// band_rows is how many rows make a band, gap is passed as solid_areas' last argument, and areas
// is the exact list expected, in order.
struct AreaCase {
  const char* name;
  std::vector<std::string> rows;
  int band_rows;
  int gap;
  std::vector<PixelRect> areas;
};

TEST(SolidAreas, HoldEverySolidPixelInFewRectangles) {
  // With gap 2, runs one clear column apart join into one rectangle and runs four apart stay
  // separate; each rectangle spans its band's full height, as one pixel on row 1 gives {3, 0, 1,
  // 2}, except in a last band cut short by the picture.
  const AreaCase cases[] = {
      {"all clear", {"......", "......"}, 2, 2, {}},
      {"one pixel", {"......", "...x.."}, 2, 2, {{3, 0, 1, 2}}},
      {"near runs join", {"x.x...", "......"}, 2, 2, {{0, 0, 3, 2}}},
      {"far runs stay apart", {"x....x", "......"}, 2, 2, {{0, 0, 1, 2}, {5, 0, 1, 2}}},
      {"a frame round the picture, row by row",
       {"xxxxxx", "x....x", "x....x", "xxxxxx"},
       1,
       2,
       {{0, 0, 6, 1}, {0, 1, 1, 1}, {5, 1, 1, 1}, {0, 2, 1, 1}, {5, 2, 1, 1}, {0, 3, 6, 1}}},
      {"bands take the columns of all their rows",
       {"xxxxxx", "x....x", "x....x", "xxxxxx"},
       2,
       2,
       {{0, 0, 6, 2}, {0, 2, 6, 2}}},
      {"last band shorter", {"......", "......", ".x...."}, 2, 2, {{1, 2, 1, 1}}},
      {"solid to the right edge", {".....x", "....xx"}, 1, 2, {{5, 0, 1, 1}, {4, 1, 2, 1}}},
  };
  for (const AreaCase& c : cases) {
    const std::vector<std::uint32_t> pixels = pixels_of(c.rows);
    const int width = static_cast<int>(c.rows[0].size());
    const int height = static_cast<int>(c.rows.size());
    const std::vector<PixelRect> areas =
        solid_areas(pixels.data(), width, height, width, 0xFF000000U, c.band_rows, c.gap);
    EXPECT_EQ(areas, c.areas) << c.name;
    // Whatever the grouping, every solid pixel lies in one of them.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '.') continue;
        bool held = false;
        for (const PixelRect& a : areas) {
          held = held || (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h);
        }
        EXPECT_TRUE(held) << c.name << ": pixel " << x << "," << y;
      }
    }
  }
}

TEST(SolidAreas, RowsFollowTheirOwnLength) {
  // Rows of 4 pixels held 6 apart: the 2 beyond each row are not read.
  const std::vector<std::uint32_t> pixels = {0, 0, 0, 0, 0xFF000000U, 0xFF000000U,
                                             0, 0, 0, 0, 0xFF000000U, 0xFF000000U};
  EXPECT_TRUE(solid_areas(pixels.data(), 4, 2, 6, 0xFF000000U).empty());
}

struct OpaqueCase {
  const char* name;
  std::vector<std::string> rows;  // '.' clear, 'h' half solid, 'x' solid
  int band_rows;
};

// Only pixels solid through a whole band count: a half-solid pixel (which
// a draw blends with the screen) or a clear one anywhere in a band's column
// takes that column out of the band.
TEST(OpaqueAreas, HoldOnlySolidPixelsAndEveryColumnSolidThroughItsBand) {
  // No rectangles are listed: the loop below checks that each pixel lies in exactly one rectangle
  // when its column is solid through its whole band, and in none otherwise.
  const OpaqueCase cases[] = {
      {"all clear", {"....", "...."}, 2},
      {"all solid", {"xxxx", "xxxx", "xxxx"}, 2},
      {"half solid counts as not solid", {"xhxx", "xxxx"}, 2},
      {"a hole in one row breaks its band's column", {"xxxx", "xx.x", "xxxx", "xxxx"}, 2},
      {"runs apart stay apart", {"xx.xx", "xx.xx"}, 1},
      {"solid to both edges", {"x..x", "x..x"}, 2},
      {"last band shorter", {"....", "....", "xx.."}, 2},
      {"a frame round the picture", {"xxxxx", "x...x", "x...x", "xxxxx"}, 1},
  };
  for (const OpaqueCase& c : cases) {
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : c.rows) {
      for (const char ch : row) {
        // 'h' has alpha 0x80 under the mask 0xFF000000 and must count as not solid.
        pixels.push_back(ch == '.' ? 0x00FFFFFFU : ch == 'h' ? 0x80FFFFFFU : 0xFF123456U);
      }
    }
    const int width = static_cast<int>(c.rows[0].size());
    const int height = static_cast<int>(c.rows.size());
    const std::vector<PixelRect> areas =
        opaque_areas(pixels.data(), width, height, width, 0xFF000000U, c.band_rows);
    const auto solid = [&](int x, int y) {
      return c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'x';
    };
    for (int y = 0; y < height; ++y) {
      // The band holding row y: with band_rows 2 and 3 rows, row 2 gives top 2 and bottom 3, the
      // shorter last band.
      const int top = y / c.band_rows * c.band_rows;
      const int bottom = std::min(top + c.band_rows, height);
      for (int x = 0; x < width; ++x) {
        int held = 0;
        for (const PixelRect& a : areas) held += a.contains(x, y) ? 1 : 0;
        bool column_solid = true;
        for (int r = top; r < bottom; ++r) column_solid = column_solid && solid(x, r);
        // held counts overlaps too, so two rectangles over one pixel fail as surely as none.
        EXPECT_EQ(held, column_solid ? 1 : 0) << c.name << ": pixel " << x << "," << y;
      }
    }
  }
}

struct JoinCase {
  const char* name;
  std::vector<std::string> rows;  // '.' clear, 'x' solid
  int band_rows;
  std::size_t rectangles;  // after joining
};

// Joined, the bands' rectangles hold exactly the pixels they held, each
// once, in as few rectangles as stacking equal column spans gives.
TEST(JoinBands, KeepsThePixelsInFewerRectangles) {
  // Five rows of one column in bands of 2 give rectangles over rows 0-1, 2-3 and 4, which stack
  // into one; when the middle band is narrower the spans 0-4, 0-2 and 0-4 differ from band to
  // band, so all three stay.
  const JoinCase cases[] = {
      {"a column through every band", {"x...", "x...", "x...", "x...", "x..."}, 2, 1},
      {"two columns side by side", {"x.xx", "x.xx", "x.xx", "x.xx"}, 2, 2},
      {"narrower in the middle band", {"xxxx", "xxxx", "xx..", "xx..", "xxxx", "xxxx"}, 2, 3},
      {"a clear band between", {"xx", "xx", "..", "..", "xx", "xx"}, 2, 2},
      {"a frame round the picture", {"xxxxx", "x...x", "x...x", "x...x", "xxxxx"}, 1, 4},
      {"spans shifting by a column", {"xx..", "xx..", ".xx.", ".xx.", "..xx"}, 2, 3},
      {"nothing solid", {"...", "..."}, 1, 0},
  };
  for (const JoinCase& c : cases) {
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : c.rows) {
      for (const char ch : row) pixels.push_back(ch == 'x' ? 0xFF123456U : 0x00FFFFFFU);
    }
    const int width = static_cast<int>(c.rows[0].size());
    const int height = static_cast<int>(c.rows.size());
    const std::vector<PixelRect> banded =
        opaque_areas(pixels.data(), width, height, width, 0xFF000000U, c.band_rows);
    std::vector<PixelRect> joined = banded;
    join_bands(joined);
    EXPECT_EQ(joined.size(), c.rectangles) << c.name;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int before = 0;
        int after = 0;
        for (const PixelRect& a : banded) before += a.contains(x, y) ? 1 : 0;
        for (const PixelRect& a : joined) after += a.contains(x, y) ? 1 : 0;
        // Equal counts at every pixel show that joining neither lost, added nor doubled any pixel.
        EXPECT_EQ(after, before) << c.name << ": pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace vertil
