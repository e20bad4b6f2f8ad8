#include "platform/pixel_blending.h"

#include <cstring>
#include <initializer_list>

namespace vertil {

namespace {

// Two pixels' bytes, and the same widened to 16 bits each: every product
// of two bytes fits a lane, so one multiply covers every channel of two
// pixels, in one register of the processor's base vector set.
using Bytes = std::uint8_t __attribute__((vector_size(8)));
using Lanes = std::uint16_t __attribute__((vector_size(16)));

constexpr int lanes_per_pixel = 4;
constexpr int pixels_per_step = 2;

Lanes widen(const std::uint32_t* pixels) {
  Bytes bytes;
  std::memcpy(&bytes, pixels, sizeof bytes);
  return __builtin_convertvector(bytes, Lanes);
}

void narrow(const Lanes& lanes, std::uint32_t* pixels) {
  const Bytes bytes = __builtin_convertvector(lanes, Bytes);
  std::memcpy(pixels, &bytes, sizeof bytes);
}

Lanes divide_lanes_by_255(const Lanes& x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// Blue, green and red of each pixel kept, the fourth byte cleared
// (little-endian: a pixel's bytes are blue, green, red, fourth).
constexpr Lanes colour_lanes = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};

std::uint32_t channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFU;
}

std::uint32_t fill_one(std::uint32_t screen, std::uint32_t colour, std::uint32_t alpha) {
  const std::uint32_t keep = 255 - alpha;
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    out |= (vertil::divide_by_255(channel(colour, shift) * alpha) +
            vertil::divide_by_255(channel(screen, shift) * keep))
           << shift;
  }
  return out;
}

std::uint32_t blend_one(std::uint32_t picture, std::uint32_t screen, std::uint32_t strength) {
  const std::uint32_t a = vertil::divide_by_255((picture >> 24) * strength);
  if (a == 0) return screen;
  const std::uint32_t keep = 255 - a;
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    out |= (vertil::divide_by_255(channel(picture, shift) * a) +
            vertil::divide_by_255(channel(screen, shift) * keep))
           << shift;
  }
  return out;
}

}  // namespace

void blend_fill(std::uint32_t* pixels, int count, std::uint32_t colour, std::uint8_t alpha) {
  if (count <= 0) return;
  const std::uint32_t keep = 255U - alpha;
  // The colour's share is the same for every pixel.
  Lanes share{};
  for (int lane = 0; lane < pixels_per_step * lanes_per_pixel; ++lane) {
    const int byte = lane % lanes_per_pixel;
    share[lane] =
        byte == 3
            ? 0
            : static_cast<std::uint16_t>(vertil::divide_by_255(channel(colour, byte * 8) * alpha));
  }
  int x = 0;
  for (; x + pixels_per_step <= count; x += pixels_per_step) {
    const Lanes screen = widen(pixels + x);
    narrow((share + divide_lanes_by_255(screen * static_cast<std::uint16_t>(keep))) & colour_lanes,
           pixels + x);
  }
  for (; x < count; ++x) pixels[x] = fill_one(pixels[x], colour, alpha);
}

void blend_at_strength(const std::uint32_t* from, std::uint32_t* to, int count,
                       std::uint8_t strength) {
  int x = 0;
  for (; x + pixels_per_step <= count; x += pixels_per_step) {
    // Clear pixels change nothing, and pictures have many.
    if (((from[x] | from[x + 1]) >> 24) == 0) continue;
    const Lanes picture = widen(from + x);
    const Lanes screen = widen(to + x);
    const Lanes alpha = __builtin_shufflevector(picture, picture, 3, 3, 3, 3, 7, 7, 7, 7);
    const Lanes a = divide_lanes_by_255(alpha * strength);
    const Lanes keep = 255 - a;
    const Lanes blended =
        (divide_lanes_by_255(picture * a) + divide_lanes_by_255(screen * keep)) & colour_lanes;
    // Where a is 0 the screen pixel stays whole.
    const Lanes untouched = reinterpret_cast<Lanes>(a == 0);
    narrow((screen & untouched) | (blended & ~untouched), to + x);
  }
  for (; x < count; ++x) to[x] = blend_one(from[x], to[x], strength);
}

}  // namespace vertil
