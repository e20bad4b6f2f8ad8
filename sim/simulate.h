// A collision probe: a private copy of one scene object that can be moved or
// turned freely and asked which other scene objects it would overlap.
// Nothing in the scene changes while probing; a caller that likes the
// answer copies the body back over the real object.
//
// A probe may be reused for many decisions: every try replaces the body and
// the hit list, and the buffers (body variables, cells, ids) are kept, so
// repeated tries do not allocate.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/obj.h"
#include "engine/part.h"
#include "geometry/box.h"
#include "geometry/point.h"

namespace vertil {

class SceneBase;

// Filter values of find_hits.
inline constexpr std::string_view any_label{};
inline constexpr int any_hittable = -1;

// Whether another object passes a probe's filters: not ended, with that
// label (any_label: any), with that hittable flag (any_hittable: any).
// Asked of every candidate of every probe and of every remembered answer.
inline bool passes_probe_filters(const Obj& other, std::string_view label, int hittable) {
  if (other.ended()) return false;
  if (!label.empty() && other.label() != label) return false;
  return hittable == any_hittable || static_cast<int>(other.hittable()) == hittable;
}

class Simulate {
 public:
  explicit Simulate(const Obj& object);

  // Makes the probe a fresh copy of the object, keeping its buffers: a probe
  // reused this way costs no allocation once it has seen a body like it.
  void reset(const Obj& object);

  // Rebuilds the hit list from the objects registered in the partition cells
  // the body covers: not ended, hit by the body, with that label (empty:
  // any) and that hittable flag (-1: any). Ascending ids. Returns the count.
  // The answer may come from the scene's memo of earlier probes (see
  // sim/hit_memo.h), which gives the very same list.
  int find_hits(std::string_view label, int hittable);
  // body = object, then find_hits.
  int try_body(const Obj& object, std::string_view label, int hittable);
  // try_body(object.moved_copy(angle, distance), ...) without building the
  // intermediate copy.
  int try_moved(const Obj& object, double angle, double distance, std::string_view label,
                int hittable);
  // The same hits as try_moved, for callers that read only the hits: the
  // body takes the object's id, age and geometry (centre moved as try_moved
  // moves it, size, scale, angle, shape), all a probe reads of it, without
  // copying the rest (variables, names, pictures), which stays what it was.
  // The body must already belong to the object's scene.
  int try_geometry_moved(const Obj& object, double angle, double distance, std::string_view label,
                         int hittable);
  // The body moved to that centre, everything else kept; then find_hits.
  // For callers that keep the body a copy of one object apart from its
  // centre, this is try_body of that object moved, without copying it again.
  int try_at(Point centre, std::string_view label, int hittable);
  // The scene object of hit i. Throws std::out_of_range ("vector:: at(size_t)")
  // when i is not below hit_count() or the id is outside the scene's table.
  Obj& hit_object(int i);
  Obj body_copy() const { return body_; }
  Obj& body() { return body_; }
  const Obj& body() const { return body_; }
  int hit_count() const { return static_cast<int>(hit_list_.size()); }
  const std::vector<int>& hit_list() const { return hit_list_; }
  // Whether misses are measured for clearances (see Clearances below): worth
  // it for the probe that follows a body pixel by pixel, not for one asked
  // once or a few times about a body that stays. Off at first; kept ones are
  // used either way.
  void measure_clearances(bool on) { measure_clearances_ = on; }
  // How many outline tests this probe has left out so far because a kept
  // clearance (below) already gave their answer.
  long long spared_tests() const { return clearances_.spared(); }

 private:
  // Clearances kept between the tries of one body: for each candidate the
  // body's outline missed, the body's centre then and how far from it the
  // body may be tried (any direction) with the miss certain
  // (separation_allowance). A try within that distance of the kept centre
  // leaves the outline test out. Kept only while the body's id, size,
  // scale, angle and shape and the candidate's box stay the same bits; a
  // candidate moved, turned, resized or reshaped, or a body that turned or
  // changed size, starts afresh. A candidate that stops passing the filters
  // (ended, relabelled, made unhittable) is dropped by them before its
  // clearance is read.
  class Clearances {
   public:
    // Starts afresh unless the body's geometry but its centre is the one of
    // the kept clearances.
    void use_body(const Obj& body);
    bool body_keeps_axes() const { return keeps_axes_; }
    // Whether the body at that centre certainly misses the candidate.
    bool clear(int id, const Box& candidate, Point centre) const;
    // Whether a miss is worth measuring the clearance of (the measure costs
    // several outline tests): only from the second miss of the candidate by
    // this body, as a body probed once (a block at rest) would never use it,
    // and not when the last measure, near here, found less than a pixel (a
    // body sliding along the pile stays that near the blocks under it).
    // Notes the first miss. Only saves work; a clearance kept is always
    // measured.
    bool worth_measuring(int id, const Box& candidate, Point centre);
    // A clearance of 0 keeps only the note that it was measured.
    void keep(int id, const Box& candidate, Point centre, double allowance);
    void note_spared() { ++spared_; }
    long long spared() const { return spared_; }

   private:
    static constexpr double small_allowance = 1;
    static constexpr double remeasure_distance = 4;
    struct Kept {
      std::uint64_t epoch = 0;
      Box candidate;
      Point centre;
      double allowance = 0;
      bool measured = false;
    };
    std::vector<Kept> kept_;
    // Kept entries of another epoch are forgotten ones.
    std::uint64_t epoch_ = 1;
    bool have_body_ = false;
    Box body_;
    int body_id_ = -1;
    bool keeps_axes_ = false;
    long long spared_ = 0;
  };

  Obj body_;
  // The probe itself, without the memo: fills the hit list and leaves the
  // covered cells and the ids found there in the footprint.
  void search(SceneBase& scene, std::string_view label, int hittable);

  std::vector<int> hit_list_;
  // Scratch: the cells the body covers and the ids registered there.
  Part footprint_;
  Clearances clearances_;
  bool measure_clearances_ = false;
};

}  // namespace vertil
