#include "platform/circle_raster.h"

namespace vertil {

namespace {

// Half-widths of the disc per row offset dy in [-radius, radius]: the largest
// dx with dx^2 + dy^2 <= r^2 + r, which is (r + 1/2)^2 in integers.
std::vector<int> half_widths(int radius) {
  std::vector<int> widths(static_cast<std::size_t>(2 * radius + 1));
  const long long limit = static_cast<long long>(radius) * radius + radius;
  int dx = radius;
  for (int dy = 0; dy <= radius; ++dy) {
    while (dx > 0 && static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy > limit) {
      --dx;
    }
    widths[static_cast<std::size_t>(radius + dy)] = dx;
    widths[static_cast<std::size_t>(radius - dy)] = dx;
  }
  return widths;
}

}  // namespace

std::vector<Span> filled_circle_spans(int cx, int cy, int radius) {
  std::vector<Span> spans;
  if (radius < 0) return spans;
  const std::vector<int> widths = half_widths(radius);
  spans.reserve(widths.size());
  for (int dy = -radius; dy <= radius; ++dy) {
    const int w = widths[static_cast<std::size_t>(dy + radius)];
    spans.push_back(Span{cy + dy, cx - w, cx + w});
  }
  return spans;
}

std::vector<Span> circle_outline_spans(int cx, int cy, int radius) {
  std::vector<Span> spans;
  if (radius < 0) return spans;
  const std::vector<int> widths = half_widths(radius);
  const auto width_at = [&](int dy) {
    return dy < -radius || dy > radius ? -1 : widths[static_cast<std::size_t>(dy + radius)];
  };
  for (int dy = -radius; dy <= radius; ++dy) {
    const int w = width_at(dy);
    // Interior pixels: |dx| <= inner, with all four neighbours in the disc.
    int inner = w - 1;
    if (width_at(dy - 1) < inner) inner = width_at(dy - 1);
    if (width_at(dy + 1) < inner) inner = width_at(dy + 1);
    if (inner < 0) {
      spans.push_back(Span{cy + dy, cx - w, cx + w});
    } else {
      spans.push_back(Span{cy + dy, cx - w, cx - inner - 1});
      spans.push_back(Span{cy + dy, cx + inner + 1, cx + w});
    }
  }
  return spans;
}

}  // namespace vertil
