#include "platform/pixel_blending.h"

#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vertil {

namespace {

std::uint32_t channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFU;
}

// One pixel at a time: the pixels past the last group of four, and every
// pixel where the processor's base vector set is not SSE2.
std::uint32_t fill_one(std::uint32_t screen, std::uint32_t colour, std::uint32_t alpha) {
  const std::uint32_t keep = 255 - alpha;
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    out |= (divide_by_255(channel(colour, shift) * alpha) +
            divide_by_255(channel(screen, shift) * keep))
           << shift;
  }
  return out;
}

std::uint32_t blend_one(std::uint32_t picture, std::uint32_t screen, std::uint32_t strength) {
  const std::uint32_t a = divide_by_255((picture >> 24) * strength);
  if (a == 0) return screen;
  const std::uint32_t keep = 255 - a;
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    out |=
        (divide_by_255(channel(picture, shift) * a) + divide_by_255(channel(screen, shift) * keep))
        << shift;
  }
  return out;
}

// A solid pixel's alpha counts as 256, which gives the picture's colour.
std::uint32_t run_one(std::uint32_t picture, std::uint32_t screen) {
  const std::uint32_t alpha = picture >> 24;
  const auto a = static_cast<std::int32_t>(alpha == 0xFFU ? 0x100U : alpha);
  std::uint32_t out = 0xFF000000U;
  for (const int shift : {16, 8, 0}) {
    const auto d = static_cast<std::int32_t>(channel(screen, shift));
    const auto s = static_cast<std::int32_t>(channel(picture, shift));
    out |= static_cast<std::uint32_t>(d + (((s - d) * a) >> 8)) << shift;
  }
  return out;
}

#if defined(__SSE2__)

// Four pixels at a time: their bytes widened into 16-bit lanes (two pixels
// a register), where every product of two bytes fits, so one multiply
// covers every channel of two pixels. x / 255 for a lane x of up to
// 255 * 255 is (x * 0x8081) >> 23, the high half of the product shifted.
constexpr int pixels_per_step = 4;

__m128i divide_lanes_by_255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Blue, green and red of each pixel kept, its fourth byte's lane cleared
// (little-endian: a pixel's bytes are blue, green, red, fourth).
__m128i colour_lanes() {
  return _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
}

int fill_steps(std::uint32_t* pixels, int count, std::uint32_t colour, std::uint32_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  // The colour's share is the same for every pixel; the screen's is
  // multiplied by 0 in the fourth byte's lane, which clears it.
  const __m128i colour_bytes =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour & 0xFFFFFFU)), zero);
  const __m128i share =
      divide_lanes_by_255(_mm_mullo_epi16(colour_bytes, _mm_set1_epi16(static_cast<short>(alpha))));
  const __m128i keep =
      _mm_and_si128(_mm_set1_epi16(static_cast<short>(255 - alpha)), colour_lanes());
  int x = 0;
  for (; x + pixels_per_step <= count; x += pixels_per_step) {
    auto* at = reinterpret_cast<__m128i*>(pixels + x);
    const __m128i screen = _mm_loadu_si128(at);
    const __m128i low = _mm_add_epi16(
        share, divide_lanes_by_255(_mm_mullo_epi16(_mm_unpacklo_epi8(screen, zero), keep)));
    const __m128i high = _mm_add_epi16(
        share, divide_lanes_by_255(_mm_mullo_epi16(_mm_unpackhi_epi8(screen, zero), keep)));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
  return x;
}

// Two pixels of picture and screen, widened.
__m128i blend_two(__m128i picture, __m128i screen, __m128i strength) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(picture, 0xFF), 0xFF);
  const __m128i a = divide_lanes_by_255(_mm_mullo_epi16(alpha, strength));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i blended =
      _mm_and_si128(_mm_add_epi16(divide_lanes_by_255(_mm_mullo_epi16(picture, a)),
                                  divide_lanes_by_255(_mm_mullo_epi16(screen, keep))),
                    colour_lanes());
  // Where a is 0 the screen pixel stays whole.
  const __m128i untouched = _mm_cmpeq_epi16(a, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(untouched, screen), _mm_andnot_si128(untouched, blended));
}

int blend_steps(const std::uint32_t* from, std::uint32_t* to, int count, std::uint32_t strength) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i mod = _mm_set1_epi16(static_cast<short>(strength));
  int x = 0;
  for (; x + pixels_per_step <= count; x += pixels_per_step) {
    const __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    // Clear pixels change nothing, and pictures have many.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(picture, 24), zero)) == 0xFFFF) continue;
    auto* at = reinterpret_cast<__m128i*>(to + x);
    const __m128i screen = _mm_loadu_si128(at);
    const __m128i low =
        blend_two(_mm_unpacklo_epi8(picture, zero), _mm_unpacklo_epi8(screen, zero), mod);
    const __m128i high =
        blend_two(_mm_unpackhi_epi8(picture, zero), _mm_unpackhi_epi8(screen, zero), mod);
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
  return x;
}

// (s - d) * alpha / 256 rounded down lies between s - d and 0, so the
// channel it gives is a byte: only the product's bits 8 to 15 matter, and
// the low half of the 16-bit product holds them whatever its sign. A solid
// pixel's alpha counts as 256 (255 less the lane's all-ones compare).
__m128i run_two(__m128i picture, __m128i screen) {
  const __m128i given = _mm_shufflehi_epi16(_mm_shufflelo_epi16(picture, 0xFF), 0xFF);
  const __m128i alpha = _mm_sub_epi16(given, _mm_cmpeq_epi16(given, _mm_set1_epi16(0xFF)));
  const __m128i share = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(picture, screen), alpha), 8);
  return _mm_and_si128(_mm_add_epi16(screen, share), _mm_set1_epi16(0xFF));
}

__m128i run_four(const std::uint32_t* from, const std::uint32_t* to) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i screen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  const __m128i low = run_two(_mm_unpacklo_epi8(picture, zero), _mm_unpacklo_epi8(screen, zero));
  const __m128i high = run_two(_mm_unpackhi_epi8(picture, zero), _mm_unpackhi_epi8(screen, zero));
  return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000U)));
}

// Every pixel of a run of four or more: the last four are blended first,
// from the screen as it was, and stored last, so that the pixels they
// share with the last group before them come out the same either way.
// Runs are short (a panel's edges), and their pixels past the last group
// of four would otherwise take the one-pixel path.
int run_steps(const std::uint32_t* from, std::uint32_t* to, int count) {
  if (count < pixels_per_step) return 0;
  const int last = count - pixels_per_step;
  const __m128i tail = run_four(from + last, to + last);
  for (int x = 0; x < last; x += pixels_per_step) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), run_four(from + x, to + x));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + last), tail);
  return count;
}

#else

int run_steps(const std::uint32_t*, std::uint32_t*, int) {
  return 0;
}

int fill_steps(std::uint32_t*, int, std::uint32_t, std::uint32_t) {
  return 0;
}

int blend_steps(const std::uint32_t*, std::uint32_t*, int, std::uint32_t) {
  return 0;
}

#endif

}  // namespace

void blend_fill(std::uint32_t* pixels, int count, std::uint32_t colour, std::uint8_t alpha) {
  if (count <= 0) return;
  for (int x = fill_steps(pixels, count, colour, alpha); x < count; ++x) {
    pixels[x] = fill_one(pixels[x], colour, alpha);
  }
}

void blend_at_strength(const std::uint32_t* from, std::uint32_t* to, int count,
                       std::uint8_t strength) {
  if (count <= 0) return;
  for (int x = blend_steps(from, to, count, strength); x < count; ++x) {
    to[x] = blend_one(from[x], to[x], strength);
  }
}

void blend_run(const std::uint32_t* from, std::uint32_t* to, int count) {
  if (count <= 0) return;
  for (int x = run_steps(from, to, count); x < count; ++x) to[x] = run_one(from[x], to[x]);
}

}  // namespace vertil
