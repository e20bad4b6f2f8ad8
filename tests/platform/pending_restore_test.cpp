/*
 * Tests subtract, join_neighbours and PendingRestore by comparing the pixels that rectangle lists
 * cover on a 48×48 grid, rather than the rectangles themselves, so any split that covers the right
 * pixels passes. subtract and join_neighbours are checked for exact coverage, no overlap and the
 * number of pieces. PendingRestore is filled with add; take then removes a draw's reach and hands
 * back only the parts the draw does not cover, meets tells whether a rectangle touches what still
 * waits, and take_all or drop empties it.
 */
#include "platform/pending_restore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace vertil {
namespace {

// Pixel sets on a small grid, to compare rectangle lists by what they cover.
constexpr int side = 48;
using Pixels = std::array<bool, side * side>;

// Marks the pixels of each rectangle, clipped to the grid. A rectangle covers x to x + w − 1, and
// one with no width or height marks nothing.
Pixels cover(const std::vector<PixelRect>& rects) {
  Pixels p{};
  for (const PixelRect& r : rects) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, side); ++y) {
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, side); ++x) p[y * side + x] = true;
    }
  }
  return p;
}

std::size_t count(const Pixels& p) {
  std::size_t n = 0;
  for (const bool b : p) n += b ? 1 : 0;
  return n;
}

struct SubtractCase {
  const char* name;
  PixelRect from;
  PixelRect cut;
  // The most pieces subtract may produce for the case.
  std::size_t most_pieces;
};

TEST(PendingRestore, SubtractLeavesExactlyTheRestWithoutOverlaps) {
  const SubtractCase cases[] = {
      {"apart", {2, 2, 10, 10}, {20, 20, 5, 5}, 1},
      {"touching edges only", {2, 2, 10, 10}, {12, 2, 5, 10}, 1},
      {"hole in the middle", {2, 2, 20, 20}, {8, 8, 4, 4}, 4},
      {"cut over the left side", {10, 10, 20, 10}, {0, 5, 15, 30}, 1},
      {"cut across the middle rows", {10, 10, 20, 20}, {0, 15, 40, 5}, 2},
      {"corner", {10, 10, 20, 20}, {25, 25, 10, 10}, 2},
      {"cut holds it all", {10, 10, 5, 5}, {0, 0, 40, 40}, 0},
      {"the same rectangle", {10, 10, 5, 5}, {10, 10, 5, 5}, 0},
      {"empty source", {10, 10, 0, 5}, {0, 0, 4, 4}, 0},
  };
  for (const SubtractCase& c : cases) {
    std::vector<PixelRect> out;
    subtract(c.from, c.cut, out);
    EXPECT_LE(out.size(), c.most_pieces) << c.name;
    const Pixels from = cover({c.from});
    const Pixels cut = cover({c.cut});
    const Pixels got = cover(out);
    std::size_t area = 0;
    for (const PixelRect& r : out) {
      EXPECT_FALSE(r.empty()) << c.name;
      area += static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
    }
    // Piece areas add up to the marked count only when no pixel is counted twice: two 10×10 pieces
    // sharing 25 pixels give an area of 200 but only 175 marked pixels.
    EXPECT_EQ(area, count(got)) << c.name << ": pieces overlap";
    for (int i = 0; i < side * side; ++i) {
      // A pixel must come back exactly when it lies in from and not in cut.
      ASSERT_EQ(got[i], from[i] && !cut[i]) << c.name << " at " << i % side << "," << i / side;
    }
  }
}

struct TakeCase {
  const char* name;
  std::vector<PixelRect> waiting;
  PixelRect reach;
  std::vector<PixelRect> covered;
};

// A draw takes the waiting area in its reach, less what it covers; the rest
// of its reach stops waiting (it is either copied now or covered), and
// nothing outside its reach changes.
TEST(PendingRestore, TakeGivesTheReachLessTheCoveredAndKeepsTheRest) {
  // covered is what the draw paints over itself, so those pixels need not be copied first. In
  // "panel covering its middle", the 20×20 reach less the 16×16 cover leaves a 2-pixel frame of
  // 144 pixels copied now, and 1600 − 400 = 1200 pixels still wait.
  const TakeCase cases[] = {
      {"reach misses", {{0, 0, 10, 10}}, {20, 20, 5, 5}, {}},
      {"reach inside one part", {{0, 0, 30, 30}}, {5, 5, 10, 10}, {}},
      {"reach over two overlapping parts", {{0, 0, 20, 20}, {10, 10, 20, 20}}, {5, 5, 20, 20}, {}},
      {"panel covering its middle", {{0, 0, 40, 40}}, {10, 10, 20, 20}, {{12, 12, 16, 16}}},
      {"panel covering all it reaches", {{0, 0, 40, 40}}, {10, 10, 20, 20}, {{10, 10, 20, 20}}},
      {"bands of cover with gaps",
       {{0, 0, 40, 40}},
       {0, 16, 40, 32},
       {{0, 16, 10, 16}, {20, 16, 20, 16}, {0, 32, 40, 16}}},
      {"cover beyond the waiting parts", {{5, 5, 5, 5}}, {0, 0, 40, 40}, {{0, 0, 40, 40}}},
      {"nothing waits", {}, {0, 0, 40, 40}, {}},
      {"empty reach", {{0, 0, 40, 40}}, {10, 10, 0, 0}, {}},
  };
  for (const TakeCase& c : cases) {
    PendingRestore pending;
    pending.add(c.waiting);
    const std::vector<PixelRect> now = pending.take(c.reach, c.covered);
    const Pixels waiting = cover(c.waiting);
    const Pixels reach = cover({c.reach});
    const Pixels covered = cover(c.covered);
    const Pixels got = cover(now);
    const Pixels left = cover(pending.waiting());
    for (int i = 0; i < side * side; ++i) {
      const int x = i % side, y = i / side;
      // Copied now is waiting, inside the reach, and not covered; still waiting is waiting and
      // outside the reach.
      ASSERT_EQ(got[i], waiting[i] && reach[i] && !covered[i])
          << c.name << ", copied now, at " << x << "," << y;
      ASSERT_EQ(left[i], waiting[i] && !reach[i])
          << c.name << ", still waiting, at " << x << "," << y;
    }
    EXPECT_EQ(pending.empty(), count(left) == 0) << c.name;
    // A later draw's quick look must still see every part left waiting.
    for (const PixelRect& w : pending.waiting()) {
      EXPECT_TRUE(pending.meets(w)) << c.name << ": a waiting part is missed";
    }
    // When nothing is left waiting, meets must not report the reach as touching anything.
    EXPECT_FALSE(pending.meets(c.reach) && count(left) == 0) << c.name;
    const std::vector<PixelRect> rest = pending.take_all();
    // take_all gives exactly the pixels left waiting and then empties the restore.
    EXPECT_EQ(cover(rest), left) << c.name << ": take_all gives what waited";
    EXPECT_TRUE(pending.empty()) << c.name;
  }
}

// Very many covers over very many pieces stop being cut: the draw then has
// more copied than it needs, never less.
TEST(PendingRestore, ManyPiecesAreCopiedRatherThanCutFurther) {
  // 24×24 = 576 single-pixel covers on every other row and column would split the area into a
  // great many pieces. take must instead return at most four times most_pieces rectangles that
  // still hold every uncovered pixel, even if some covered ones come with them.
  PendingRestore pending;
  pending.add({{0, 0, side, side}});
  std::vector<PixelRect> covered;
  for (int y = 0; y < side; y += 2) {
    for (int x = 0; x < side; x += 2) covered.push_back(PixelRect{x, y, 1, 1});
  }
  const std::vector<PixelRect> now = pending.take(PixelRect{0, 0, side, side}, covered);
  const Pixels got = cover(now);
  const Pixels hole = cover(covered);
  for (int i = 0; i < side * side; ++i) {
    if (!hole[i]) {
      ASSERT_TRUE(got[i]) << "uncovered pixel " << i % side << "," << i / side;
    }
  }
  EXPECT_LE(now.size(), 4 * PendingRestore::most_pieces) << "cutting stopped";
  // The reach held the whole waiting area, so nothing waits afterwards.
  EXPECT_TRUE(pending.empty());
}

struct AddCase {
  const char* name;
  std::vector<PixelRect> parts;
  std::size_t kept;
};

// Parts inside others are not kept twice; what waits covers the same.
TEST(PendingRestore, PartsInsideOthersAreKeptOnce) {
  // A part inside one already kept is dropped, and a larger part swallows earlier ones it
  // contains; overlapping parts where neither holds the other are both kept.
  const AddCase cases[] = {
      {"apart", {{0, 0, 5, 5}, {10, 10, 5, 5}}, 2},
      {"the same twice", {{0, 0, 5, 5}, {0, 0, 5, 5}}, 1},
      {"smaller after larger", {{0, 0, 20, 20}, {5, 5, 5, 5}}, 1},
      {"larger after two smaller", {{5, 5, 5, 5}, {12, 2, 3, 3}, {0, 0, 20, 20}}, 1},
      {"overlapping, neither inside", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 2},
  };
  for (const AddCase& c : cases) {
    PendingRestore pending;
    pending.add(c.parts);
    EXPECT_EQ(pending.waiting().size(), c.kept) << c.name;
    EXPECT_EQ(cover(pending.waiting()), cover(c.parts)) << c.name;
  }
}

struct JoinCase {
  const char* name;
  std::vector<PixelRect> rects;
  std::size_t left;  // rectangles after joining
};

// Neighbours with the same rows or the same columns become one, through
// chains of them, and the pixels held stay the same.
TEST(PendingRestore, JoinNeighboursKeepsThePixelsInFewerPieces) {
  // The chain's ends touch only through the middle piece, which comes last. The four sides around
  // a hole stay four, since each touching pair differs in rows or in columns. In the grown case,
  // the first two pieces become 0,0,8,2, which then shares its columns with 0,2,8,3.
  const JoinCase cases[] = {
      {"side by side, same rows", {{0, 0, 5, 4}, {5, 0, 3, 4}}, 1},
      {"one on the other, same columns", {{2, 0, 5, 4}, {2, 4, 5, 6}}, 1},
      {"a chain joined only once its middle is", {{0, 0, 4, 4}, {8, 0, 4, 4}, {4, 0, 4, 4}}, 1},
      {"an L stays two", {{0, 0, 4, 4}, {0, 4, 8, 4}}, 2},
      {"touching corners only", {{0, 0, 4, 4}, {4, 4, 4, 4}}, 2},
      {"a gap between", {{0, 0, 4, 4}, {5, 0, 4, 4}}, 2},
      {"the four sides round a hole",
       {{0, 0, 12, 4}, {0, 8, 12, 4}, {0, 4, 4, 4}, {8, 4, 4, 4}},
       4},
      {"a grown piece meeting a later one", {{0, 0, 4, 2}, {4, 0, 4, 2}, {0, 2, 8, 3}}, 1},
      {"empty ones dropped", {{0, 0, 4, 4}, {4, 0, 0, 4}}, 1},
  };
  for (const JoinCase& c : cases) {
    std::vector<PixelRect> rects = c.rects;
    join_neighbours(rects);
    EXPECT_EQ(rects.size(), c.left) << c.name;
    EXPECT_EQ(cover(rects), cover(c.rects)) << c.name;
  }
}

TEST(PendingRestore, DropForgetsWithoutGivingAnything) {
  PendingRestore pending;
  // The second part has no width, so it is not stored.
  pending.add({{0, 0, 10, 10}, {5, 5, 0, 3}});
  ASSERT_EQ(pending.waiting().size(), 1u) << "empty parts are not kept";
  // drop discards what waits and returns nothing.
  pending.drop();
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(pending.take_all().empty());
}

}  // namespace
}  // namespace vertil
