#include "platform/pending_restore.h"

#include <algorithm>
#include <cstddef>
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

namespace {

// The one rectangle `a` and `b` make together, when they make one.
bool join(PixelRect& a, const PixelRect& b) {
  if (a.y == b.y && a.h == b.h && (a.x + a.w == b.x || b.x + b.w == a.x)) {
    a = PixelRect{std::min(a.x, b.x), a.y, a.w + b.w, a.h};
    return true;
  }
  if (a.x == b.x && a.w == b.w && (a.y + a.h == b.y || b.y + b.h == a.y)) {
    a = PixelRect{a.x, std::min(a.y, b.y), a.w, a.h + b.h};
    return true;
  }
  return false;
}

}  // namespace

void join_neighbours(std::vector<PixelRect>& rects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  // A rectangle grown by one join may then meet another it did not before.
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!join(rects[i], rects[j])) continue;
        rects[j] = rects.back();
        rects.pop_back();
        j = i;  // the grown one is tried against all the others again
        joined = true;
      }
    }
  }
}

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
    bounds_ = unite(bounds_, p);
  }
}

const std::vector<PixelRect>& PendingRestore::take(const PixelRect& reach,
                                                   const std::vector<PixelRect>& covered) {
  now_.clear();
  // Most draws in a frame reach nowhere near what still waits.
  if (waiting_.empty() || !meets(reach)) return now_;
  // The parts the reach misses stay where they are; what is left of those
  // it meets goes after them.
  still_.clear();
  bounds_ = PixelRect{};
  PixelRect inside;
  std::size_t kept = 0;
  for (const PixelRect& p : waiting_) {
    const PixelRect in = intersect(p, reach);
    if (in.empty()) {
      waiting_[kept++] = p;
      bounds_ = unite(bounds_, p);
      continue;
    }
    subtract(p, reach, still_);
    now_.push_back(in);
    inside = unite(inside, in);
  }
  waiting_.resize(kept);
  for (const PixelRect& p : still_) {
    waiting_.push_back(p);
    bounds_ = unite(bounds_, p);
  }
  for (const PixelRect& cover : covered) {
    if (now_.empty() || now_.size() > most_pieces) break;
    if (intersect(cover, inside).empty()) continue;
    pieces_.clear();
    for (const PixelRect& p : now_) subtract(p, cover, pieces_);
    now_.swap(pieces_);
  }
  join_neighbours(now_);
  return now_;
}

const std::vector<PixelRect>& PendingRestore::take_all() {
  now_.clear();
  now_.swap(waiting_);
  bounds_ = PixelRect{};
  join_neighbours(now_);
  return now_;
}

void PendingRestore::drop() {
  waiting_.clear();
  bounds_ = PixelRect{};
}

}  // namespace vertil
