/*
 * Checks Randbox, a bag that fill() shuffles from the kit's random numbers into a permutation of 0
 * to n-1. next() hands the items out in order and wraps to the start, while state() and
 * set_state() save and restore the order and cursor. The last test checks that Blocks::at refuses
 * indices outside its entries.
 */
#include "game/rules/randbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "game/rules/blocks.h"
#include "platform/headless_kit.h"

namespace vertil {
namespace {

// peek(-1) straight after fill gives the last item, and each full pass of n draws brings the
// cursor back to 0.
TEST(RandboxTest, FillGivesAPermutationAndNextWalksItCyclically) {
  HeadlessKit kit;
  for (int n : {1, 7, 9}) {
    Randbox bag;
    bag.fill(kit, n);
    ASSERT_EQ(bag.size(), n);
    std::vector<int> items;
    for (int i = 0; i < n; ++i) items.push_back(bag.at(i));
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);

    EXPECT_EQ(bag.peek(-1), items.back()) << "peek(-1) after fill is the last element";
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < n; ++i) EXPECT_EQ(bag.next(), items[static_cast<std::size_t>(i)]);
      EXPECT_EQ(bag.cursor(), 0);
    }
  }
}

TEST(RandboxTest, FirstNextLeavesTheCursorAtOne) {
  HeadlessKit kit;
  Randbox bag;
  bag.fill(kit, 9);
  const int first = bag.at(0);
  EXPECT_EQ(bag.next(), first);
  EXPECT_EQ(bag.cursor(), 1);
}

// The same kit seed gives the same order. The seed check asks that more than four of seven seed
// pairs differ, not all seven.
TEST(RandboxTest, SameSeedSameShuffleDifferentSeedsDiffer) {
  auto shuffle = [](std::uint32_t seed) {
    HeadlessKit kit;
    kit.kit_seed_rand(seed);
    Randbox bag;
    bag.fill(kit, 9);
    std::vector<int> items;
    for (int i = 0; i < 9; ++i) items.push_back(bag.at(i));
    return items;
  };
  EXPECT_EQ(shuffle(42), shuffle(42));
  int distinct = 0;
  for (std::uint32_t seed = 1; seed < 8; ++seed) distinct += shuffle(seed) != shuffle(seed + 100);
  EXPECT_GT(distinct, 4) << "the shuffle should depend on the seed";
}

// Each bag repeats after its own size, 9 and 7 items, so the pairs repeat after their least common
// multiple, 63 draws. By draw 18 the colour bag has wrapped at 7, so the first nine pairs differ
// from the next nine.
TEST(RandboxTest, PairOfBagsRepeatsEvery63Draws) {
  HeadlessKit kit;
  Randbox shapes;
  Randbox colours;
  shapes.fill(kit, 9);
  colours.fill(kit, 7);
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 126; ++i) seen.emplace_back(shapes.next(), colours.next());
  for (int i = 0; i < 63; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], seen[i + 63u]);
  EXPECT_NE(std::vector(seen.begin(), seen.begin() + 9),
            std::vector(seen.begin() + 9, seen.begin() + 18))
      << "the colour period makes the first 9 pairs differ from the next 9";
}

// A state taken mid-way and set back later hands out the same sequence; a
// state that is no state of this bag changes nothing.
TEST(RandboxTest, StateSetBackRepeatsTheSequenceAndBadStatesAreRefused) {
  HeadlessKit kit;
  Randbox bag;
  bag.fill(kit, 9);
  bag.next();
  bag.next();
  const Randbox::State taken = bag.state();
  std::vector<int> after;
  for (int i = 0; i < 12; ++i) after.push_back(bag.next());
  ASSERT_TRUE(bag.set_state(taken));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bag.next(), after[static_cast<std::size_t>(i)]) << i;

  // Each refused state changes one field of a valid state: a repeated item, a shorter list, an
  // item of 9 or -1 outside 0 to 8, or a cursor outside 0 to 8.
  const Randbox::State before = bag.state();
  Randbox::State repeated = taken;
  repeated.items[1] = repeated.items[0];
  Randbox::State short_one = taken;
  short_one.items.pop_back();
  Randbox::State out_of_range = taken;
  out_of_range.items[0] = 9;
  Randbox::State negative = taken;
  negative.items[0] = -1;
  Randbox::State cursor_at_end = taken;
  cursor_at_end.cursor = 9;
  Randbox::State cursor_negative = taken;
  cursor_negative.cursor = -1;
  const struct {
    const char* name;
    Randbox::State state;
  } refused[] = {{"an item twice", repeated},           {"another size", short_one},
                 {"an item too large", out_of_range},   {"a negative item", negative},
                 {"cursor at the size", cursor_at_end}, {"negative cursor", cursor_negative}};
  for (const auto& c : refused) {
    EXPECT_FALSE(bag.set_state(c.state)) << c.name;
    // A refused state must leave the bag exactly as it was.
    EXPECT_EQ(bag.state(), before) << c.name;
  }
}

// next() on a bag that was never filled throws std::out_of_range with exactly this text.
TEST(RandboxTest, EmptyBagThrowsTheStandardText) {
  Randbox bag;
  try {
    bag.next();
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "vector:: at(size_t)");
  }
}

// Two blocks accept indices 0 and 1 only; 2 and -1 throw std::out_of_range.
TEST(BlocksTest, AtChecksItsRange) {
  Blocks blocks;
  blocks.add("square32x32", 0);
  blocks.add("circle32x32", 1);
  EXPECT_EQ(blocks.size(), 2);
  EXPECT_EQ(blocks.at(1).name(), "circle32x32");
  EXPECT_EQ(blocks.at(1).shape(), 1);
  EXPECT_THROW(blocks.at(2), std::out_of_range);
  EXPECT_THROW(blocks.at(-1), std::out_of_range);
}

}  // namespace
}  // namespace vertil
