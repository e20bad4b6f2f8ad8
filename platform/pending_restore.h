// The parts of the backdrop a frame still has to copy back, held until a
// draw needs them.
//
// A frame that starts with the backdrop it started with last time copies
// the backdrop back only where the last frame drew (screen_changes.h). Most
// of that area sits under panels drawn again at once, whose solid pixels
// replace whatever is under them: copying the backdrop there first is work
// thrown away. So the copy waits: each draw first takes the waiting parts
// inside its reach, less the parts it is sure to cover with solid pixels,
// and whatever is still waiting when the frame is settled is copied then.
// Every pixel ends as it would have with the copy made at once, provided a
// draw takes its reach before it changes any pixel, and "covered" is only
// claimed for pixels the draw sets without reading them.
//
// No library types: the kit does the copying.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/pixel_rect.h"

namespace vertil {

// `from` less `cut`: at most four rectangles, none overlapping, appended to
// `out` (all of `from` when they do not meet, nothing when `cut` holds it).
void subtract(const PixelRect& from, const PixelRect& cut, std::vector<PixelRect>& out);

// Joins rectangles of `rects` that sit side by side with the same rows, or
// one on top of the other with the same columns, until no two do: the same
// pixels in fewer rectangles (each copy has a cost of its own). Order is
// not kept.
void join_neighbours(std::vector<PixelRect>& rects);

class PendingRestore {
 public:
  // Past this many waiting pieces the covered parts are no longer cut out
  // (the copy is made whole): cutting many pieces by many covers costs
  // more than copying them.
  static constexpr std::size_t most_pieces = 512;

  bool empty() const { return waiting_.empty(); }
  // Whether a draw reaching `reach` would take anything: false without
  // looking at the parts when `reach` misses the rectangle round them all.
  bool meets(const PixelRect& reach) const { return !intersect(reach, bounds_).empty(); }
  // Adds parts to copy back; they may overlap each other. A part inside
  // one already waiting adds nothing, and replaces those inside it.
  void add(const std::vector<PixelRect>& parts);
  // The waiting parts a draw reaching `reach` must have copied before it
  // draws: the waiting area inside `reach`, less `covered` (pixels the draw
  // sets solid; meaningful only inside `reach`). The parts inside `reach`
  // stop waiting; those outside wait on. The pieces returned may overlap;
  // they stay valid until the next call that changes what waits.
  const std::vector<PixelRect>& take(const PixelRect& reach,
                                     const std::vector<PixelRect>& covered = {});
  // Everything still waiting; nothing waits after. Valid as take's.
  const std::vector<PixelRect>& take_all();
  // Nothing waits any more, without a copy (the screen was covered whole).
  void drop();
  const std::vector<PixelRect>& waiting() const { return waiting_; }

 private:
  std::vector<PixelRect> waiting_;
  PixelRect bounds_;  // round every waiting part
  // Kept from call to call so that a frame's many draws allocate nothing.
  std::vector<PixelRect> now_;
  std::vector<PixelRect> still_;
  std::vector<PixelRect> pieces_;
};

}  // namespace vertil
