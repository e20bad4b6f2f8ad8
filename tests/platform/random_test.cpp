#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_kit.h"
#include "platform/sdl_kit.h"

namespace vertil {
namespace {

std::vector<int> draws(Kit& kit, int max, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(kit.kit_get_rand(max));
  return out;
}

TEST(RandomSource, SameSeedSameSequenceOtherSeedOther) {
  RandomSource a(7);
  RandomSource b(7);
  RandomSource c(8);
  int differing = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    if (x != c.next()) ++differing;
  }
  EXPECT_GT(differing, 990);
  a.seed_with(7);
  RandomSource fresh(7);
  EXPECT_EQ(a.next(), fresh.next());
}

TEST(RandomSource, BoundedDrawCoversZeroToMaxInclusive) {
  RandomSource random(12345);
  for (const int max : {1, 2, 4, 6, 10, 30, 359}) {
    std::vector<int> seen(static_cast<std::size_t>(max) + 1, 0);
    for (int i = 0; i < 200 * (max + 1); ++i) {
      const int r = random.below_or_equal(max);
      ASSERT_GE(r, 0) << "max " << max;
      ASSERT_LE(r, max) << "max " << max;
      ++seen[static_cast<std::size_t>(r)];
    }
    for (int v = 0; v <= max; ++v)
      EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << max << ":" << v;
  }
}

TEST(RandomSource, BoundedDrawIsEven) {
  // 70000 draws over 7 values: each within 5 % of 10000 (about 5 standard
  // deviations), which a modulo bias or a broken generator would miss.
  RandomSource random(99);
  std::vector<int> counts(7, 0);
  for (int i = 0; i < 70000; ++i) ++counts[static_cast<std::size_t>(random.below_or_equal(6))];
  for (int v = 0; v < 7; ++v) {
    EXPECT_NEAR(counts[static_cast<std::size_t>(v)], 10000, 500) << v;
  }
}

TEST(RandomSource, NonPositiveMaxGivesZeroWithoutDrawing) {
  RandomSource random(3);
  RandomSource twin(3);
  EXPECT_EQ(random.below_or_equal(0), 0);
  EXPECT_EQ(random.below_or_equal(-5), 0);
  EXPECT_EQ(random.next(), twin.next());  // no state used up
}

TEST(KitRandom, BothKitsGiveTheSameSequenceForOneSeed) {
  HeadlessKit headless;
  SdlKit sdl;  // the generator works without kit_init
  headless.kit_seed_rand(2024);
  sdl.kit_seed_rand(2024);
  const std::vector<int> a = draws(headless, 30, 200);
  EXPECT_EQ(a, draws(sdl, 30, 200));
  headless.kit_seed_rand(2024);
  EXPECT_EQ(a, draws(headless, 30, 200));
}

// A state read in the middle of a sequence and set back later (on the same
// kit after other draws, or on the other kit) gives the same draws again.
TEST(KitRandom, StateSetBackRepeatsTheDrawsOnEitherKit) {
  HeadlessKit headless;
  SdlKit sdl;
  headless.kit_seed_rand(77);
  draws(headless, 30, 13);
  const std::uint64_t state = headless.kit_get_rand_state();
  const std::vector<int> after = draws(headless, 359, 100);
  draws(headless, 6, 57);
  headless.kit_set_rand_state(state);
  EXPECT_EQ(headless.kit_get_rand_state(), state);
  EXPECT_EQ(draws(headless, 359, 100), after);
  sdl.kit_set_rand_state(state);
  EXPECT_EQ(draws(sdl, 359, 100), after);
  // Not a seed: seeding with the state's low bits starts elsewhere.
  headless.kit_seed_rand(static_cast<std::uint32_t>(state));
  EXPECT_NE(draws(headless, 359, 100), after);
}

TEST(KitRandom, HeadlessStartsFromItsFixedSeed) {
  HeadlessKit first;
  HeadlessKit second;
  EXPECT_EQ(draws(first, 1000, 50), draws(second, 1000, 50));
  RandomSource reference(HeadlessKit::default_seed);
  HeadlessKit third;
  EXPECT_EQ(third.kit_get_rand(1000), reference.below_or_equal(1000));
}

}  // namespace
}  // namespace vertil
