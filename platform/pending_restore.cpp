#include "platform/pending_restore.h"

#include <utility>
#include <vector>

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

namespace {

bool holds(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void PendingRestore::add(const std::vector<PixelRect>& parts) {
  // A frame often draws the same place several times (a thing and its
  // shadow, a piece and its outline): a part inside another is copied
  // with it, not once more.
  for (const PixelRect& p : parts) {
    if (p.empty()) continue;
    bool held = false;
    for (const PixelRect& w : waiting_) held = held || holds(w, p);
    if (held) continue;
    std::erase_if(waiting_, [&p](const PixelRect& w) { return holds(p, w); });
    waiting_.push_back(p);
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
