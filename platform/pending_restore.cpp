#include "platform/pending_restore.h"

#include <utility>

namespace vertil {

void subtract(const PixelRect& from, const PixelRect& cut, std::vector<PixelRect>& out) {
  if (from.empty()) return;
  const PixelRect inner = intersect(from, cut);
  if (inner.empty()) {
    out.push_back(from);
    return;
  }
  const int right = from.x + from.w;
  const int bottom = from.y + from.h;
  const int inner_right = inner.x + inner.w;
  const int inner_bottom = inner.y + inner.h;
  // Whole rows above and below, then the sides of the rows between.
  if (inner.y > from.y) out.push_back(PixelRect{from.x, from.y, from.w, inner.y - from.y});
  if (inner_bottom < bottom) {
    out.push_back(PixelRect{from.x, inner_bottom, from.w, bottom - inner_bottom});
  }
  if (inner.x > from.x) out.push_back(PixelRect{from.x, inner.y, inner.x - from.x, inner.h});
  if (inner_right < right) {
    out.push_back(PixelRect{inner_right, inner.y, right - inner_right, inner.h});
  }
}

void PendingRestore::add(const std::vector<PixelRect>& parts) {
  for (const PixelRect& p : parts) {
    if (!p.empty()) waiting_.push_back(p);
  }
}

std::vector<PixelRect> PendingRestore::take(const PixelRect& reach,
                                            const std::vector<PixelRect>& covered) {
  std::vector<PixelRect> now;
  if (waiting_.empty() || reach.empty()) return now;
  std::vector<PixelRect> still;
  std::vector<PixelRect> inside;
  for (const PixelRect& p : waiting_) {
    const PixelRect in = intersect(p, reach);
    if (in.empty()) {
      still.push_back(p);
      continue;
    }
    subtract(p, reach, still);
    inside.push_back(in);
  }
  waiting_ = std::move(still);
  std::vector<PixelRect> pieces;
  for (const PixelRect& cover : covered) {
    if (inside.empty() || inside.size() > most_pieces) break;
    pieces.clear();
    for (const PixelRect& p : inside) subtract(p, cover, pieces);
    inside.swap(pieces);
  }
  now = std::move(inside);
  return now;
}

std::vector<PixelRect> PendingRestore::take_all() {
  std::vector<PixelRect> all;
  all.swap(waiting_);
  return all;
}

}  // namespace vertil
