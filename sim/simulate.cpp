/*
 * Simulate keeps a copy of one object as its body, and each try sets that body's geometry and then
 * calls find_hits. find_hits first asks the scene's HitMemo about the body and filters. When the
 * memo has no answer, search runs the probe and passes the covered cells, candidate ids and hits
 * back to the memo. search sends each neighbour through the filters, the quick reject, a kept
 * clearance and then the outline test, and it can measure how clear a miss was so later tries can
 * skip that test. With VERTIL_PROBE_CROSS_CHECK defined, every memo answer and every clearance is
 * checked against a full search, and any disagreement aborts.
 */
#include "sim/simulate.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/scene_base.h"
#include "geometry/geometry.h"
#include "geometry/poly.h"
#include "sim/probe_cache.h"

namespace vertil {

#ifdef VERTIL_PROBE_CROSS_CHECK
namespace {
// A remembered answer that a fresh probe contradicts: the memo missed a
// change it depends on, and the game would go its own way from here.
// A clearance that spared an outline test the test contradicts.
[[noreturn]] void report_wrong_clearance(const Obj& body, int candidate) {
  // %.17g prints each double with enough digits to read it back exactly.
  std::fprintf(stderr, "probe clearance: body %d at (%.17g, %.17g) kept clear of %d, but hits it\n",
               body.id(), body.x(), body.y(), candidate);
  std::abort();
}

[[noreturn]] void report_stale_answer(const Obj& body, const std::vector<int>& remembered,
                                      const std::vector<int>& fresh) {
  std::fprintf(stderr,
               "probe memo: body %d at (%.17g, %.17g) remembered %zu hits, found %zu:", body.id(),
               body.x(), body.y(), remembered.size(), fresh.size());
  for (int id : remembered) std::fprintf(stderr, " r%d", id);
  for (int id : fresh) std::fprintf(stderr, " f%d", id);
  std::fprintf(stderr, "\n");
  std::abort();
}
}  // namespace
#endif

Simulate::Simulate(const Obj& object) : body_(object), footprint_(object.owner()) {}

// The clearances are not cleared here; search's use_body decides whether they still hold for the
// new body.
void Simulate::reset(const Obj& object) {
  body_ = object;
  hit_list_.clear();
  footprint_.set_partition(object.owner());
}

int Simulate::find_hits(std::string_view label, int hittable) {
  hit_list_.clear();
  SceneBase* scene = body_.owner();
  // A body outside any scene has no partition to search.
  if (scene == nullptr) return 0;
  HitMemo& memo = probe_cache(*scene).hits();
  const HitMemo::Question question = HitMemo::question_of(body_, label, hittable);
  if (const std::vector<int>* known = memo.recall(*scene, question)) {
#ifdef VERTIL_PROBE_CROSS_CHECK
    // search overwrites hit_list_ and the footprint, so the remembered list is compared with a
    // fresh one before it is copied in.
    search(*scene, label, hittable);
    if (hit_list_ != *known) report_stale_answer(body_, *known, hit_list_);
#endif
    hit_list_ = *known;
    return hit_count();
  }
  search(*scene, label, hittable);
  // The footprint's cells and neighbours are the ones search left just now, so this call has to
  // follow search directly.
  memo.remember(*scene, question, footprint_.cells(), footprint_.last_neighbours(), hit_list_);
  return hit_count();
}

void Simulate::search(SceneBase& scene, std::string_view label, int hittable) {
  hit_list_.clear();
  footprint_.set_partition(&scene);
  footprint_.compute(body_);
  // The filters are pure, so the cheap ones go before the outline test; the
  // body's outline is built once for all candidates and theirs come from the
  // scene's cache. The hits found are those of Obj::hits, bit for bit.
  Poly body_outline;
  bool body_outline_built = false;
  OutlineCache& outlines = probe_cache(scene).outlines();
  // When the body's id, size, scale, angle or shape changed, use_body moves to a new epoch, and
  // every kept clearance is forgotten before the loop reads one.
  clearances_.use_body(body_);
  const Point centre = body_.position();
  for (int c : footprint_.neighbours(body_.id())) {
    const Obj& other = scene.object(c);
    if (!passes_probe_filters(other, label, hittable)) continue;
    if (!body_.might_hit(other)) continue;
    const Box other_box = other.box();
    // Example: allowance 3 kept at centre (10, 10). At (12, 12) the squared distance is 8, which
    // is at most 9, so the miss is certain. At (13, 11) it is 10, so the outline test runs.
    const bool kept_clear = clearances_.clear(c, other_box, centre);
    if (kept_clear) clearances_.note_spared();
#ifndef VERTIL_PROBE_CROSS_CHECK
    if (kept_clear) continue;
#endif
    // The body's outline is built only once a candidate actually reaches the outline test.
    if (!body_outline_built) {
      body_outline.build_from(body_.box());
      body_outline_built = true;
    }
    const Poly& theirs = outlines.outline(other);
    if (!outlines_overlap(body_outline, theirs)) {
      // worth_measuring also records a first miss, and because of the short-circuit it is reached
      // only when measuring is on and no clearance already applied.
      if (!kept_clear && measure_clearances_ && clearances_.worth_measuring(c, other_box, centre)) {
        clearances_.keep(c, other_box, centre,
                         separation_allowance(body_outline, theirs, clearances_.body_keeps_axes()));
      }
      continue;
    }
#ifdef VERTIL_PROBE_CROSS_CHECK
    // A clearance that spared a test which finds an overlap aborts here instead of dropping the
    // hit.
    if (kept_clear) report_wrong_clearance(body_, c);
#endif
    hit_list_.push_back(c);
  }
}

void Simulate::Clearances::use_body(const Obj& body) {
  Box box = body.box();
  // Zeroing the centre lets the stored box ignore position, so clearances outlive moves of the
  // body.
  box.centre = Point(0.0, 0.0);
  if (have_body_ && body.id() == body_id_ && same_bits(box, body_)) return;
  have_body_ = true;
  body_ = box;
  body_id_ = body.id();
  keeps_axes_ = box_keeps_axes(box);
  // Bumping the epoch makes every entry stale without touching the vector.
  ++epoch_;
}

bool Simulate::Clearances::clear(int id, const Box& candidate, Point centre) const {
  if (id < 0 || static_cast<std::size_t>(id) >= kept_.size()) return false;
  const Kept& k = kept_[static_cast<std::size_t>(id)];
  // The negated test rejects an allowance of 0 (measured, nothing to spare) and NaN alike.
  if (k.epoch != epoch_ || !(k.allowance > 0) || !same_bits(k.candidate, candidate)) return false;
  const double dx = centre.real() - k.centre.real();
  const double dy = centre.imag() - k.centre.imag();
  // The allowance is already short of the true one by far more than this
  // rounds by.
  return dx * dx + dy * dy <= k.allowance * k.allowance;
}

bool Simulate::Clearances::worth_measuring(int id, const Box& candidate, Point centre) {
  if (id < 0) return false;
  const auto index = static_cast<std::size_t>(id);
  if (index >= kept_.size()) kept_.resize(index + 1);
  Kept& k = kept_[index];
  // A first miss in this epoch, or a miss of a candidate whose box changed, is only noted, so
  // measuring starts from the second miss.
  if (k.epoch != epoch_ || !same_bits(k.candidate, candidate)) {
    k.epoch = epoch_;
    k.candidate = candidate;
    k.centre = centre;
    k.allowance = 0;
    k.measured = false;
    return false;
  }
  // Example: allowance 0.5 measured at (0, 0). At (3, 0) the squared distance 9 is below 16, so no
  // new measure. At (4, 0) it reaches 16, so the clearance is measured again.
  if (!k.measured || k.allowance >= small_allowance) return true;
  const double dx = centre.real() - k.centre.real();
  const double dy = centre.imag() - k.centre.imag();
  return dx * dx + dy * dy >= remeasure_distance * remeasure_distance;
}

void Simulate::Clearances::keep(int id, const Box& candidate, Point centre, double allowance) {
  if (id < 0) return;
  const auto index = static_cast<std::size_t>(id);
  if (index >= kept_.size()) kept_.resize(index + 1);
  Kept& k = kept_[index];
  k.epoch = epoch_;
  k.measured = true;
  k.candidate = candidate;
  k.centre = centre;
  k.allowance = allowance;
}

int Simulate::try_body(const Obj& object, std::string_view label, int hittable) {
  body_ = object;
  return find_hits(label, hittable);
}

int Simulate::try_moved(const Obj& object, double angle, double distance, std::string_view label,
                        int hittable) {
  // Copy-assignment reuses the body's buffers; the displacement is the one
  // of Obj::moved_copy, term for term, so the bits agree.
  body_ = object;
  body_.set_position(
      Point(object.x() + cos_deg(angle) * distance, object.y() + sin_deg(angle) * distance));
  return find_hits(label, hittable);
}

int Simulate::try_geometry_moved(const Obj& object, double angle, double distance,
                                 std::string_view label, int hittable) {
  body_.set_id(object.id());
  // add_age by the difference sets the body's age to the object's, and the memo's question carries
  // that age.
  body_.add_age(object.age() - body_.age());
  body_.set_width(object.width());
  body_.set_height(object.height());
  body_.set_scale(object.scale());
  body_.set_angle(object.angle());
  body_.set_shape(object.shape());
  // The displacement of try_moved, term for term.
  body_.set_position(
      Point(object.x() + cos_deg(angle) * distance, object.y() + sin_deg(angle) * distance));
  return find_hits(label, hittable);
}

int Simulate::try_at(Point centre, std::string_view label, int hittable) {
  // Only the centre changes; the id, age, size and the rest stay as the last try left them.
  body_.set_position(centre);
  return find_hits(label, hittable);
}

Obj& Simulate::hit_object(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= hit_list_.size()) {
    throw std::out_of_range("vector:: at(size_t)");
  }
  SceneBase* scene = body_.owner();
  if (scene == nullptr) throw std::out_of_range("vector:: at(size_t)");
  return scene->object(hit_list_[static_cast<std::size_t>(i)]);
}

}  // namespace vertil
