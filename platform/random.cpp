#include "platform/random.h"

namespace vertil {

namespace {
constexpr std::uint64_t multiplier = 6364136223846793005ULL;
constexpr std::uint64_t increment = 1442695040888963407ULL;

// Spreads a small seed over all 64 bits, so that seeds 1 and 2 start far
// apart instead of giving nearly the same first draws.
std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

void RandomSource::seed_with(std::uint32_t seed) {
  state_ = 0;
  next();
  state_ += splitmix64(seed);
  next();
}

std::uint32_t RandomSource::next() {
  const std::uint64_t old = state_;
  state_ = old * multiplier + increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  return (xorshifted >> rotation) | (xorshifted << ((32U - rotation) & 31U));
}

int RandomSource::below_or_equal(int max) {
  if (max <= 0) return 0;
  const std::uint32_t range = static_cast<std::uint32_t>(max) + 1U;
  // 2^32 mod range: the count of low values that a plain modulo would
  // produce once more often than the others.
  const std::uint32_t threshold = (0U - range) % range;
  for (;;) {
    const std::uint32_t r = next();
    if (r >= threshold) return static_cast<int>(r % range);
  }
}

}  // namespace vertil
