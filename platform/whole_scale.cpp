/*
 * Enlarges a picture one source row at a time. Each pixel of a row is repeated factor times across
 * the first target row of its band, and the band's other factor - 1 rows are byte copies of that
 * first row, so each source pixel is read only once.
 */
#include "platform/whole_scale.h"

#include <algorithm>
#include <cstring>

namespace vertil {

namespace {

const std::uint32_t* row_of(const std::uint32_t* pixels, std::ptrdiff_t pitch, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                pitch * y);
}

std::uint32_t* row_of(std::uint32_t* pixels, std::ptrdiff_t pitch, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + pitch * y);
}

}  // namespace

void scale_whole(const std::uint32_t* source, int width, int height, std::ptrdiff_t source_pitch,
                 std::uint32_t* target, std::ptrdiff_t target_pitch, int factor) {
  if (width <= 0 || height <= 0 || factor < 1) return;
  // Bytes in one enlarged row: width 3 at factor 2 gives 6 pixels, or 24 bytes. Any pitch padding
  // beyond them is left untouched.
  const std::size_t row_bytes = static_cast<std::size_t>(width) * factor * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in = row_of(source, source_pitch, y);
    std::uint32_t* first = row_of(target, target_pitch, y * factor);
    std::uint32_t* out = first;
    // fill_n returns the end of what it wrote, so out walks along the row one square at a time.
    for (int x = 0; x < width; ++x) out = std::fill_n(out, factor, in[x]);
    // The other rows of the square are the same row again.
    for (int copy = 1; copy < factor; ++copy) {
      std::memcpy(row_of(target, target_pitch, y * factor + copy), first, row_bytes);
    }
  }
}

}  // namespace vertil
