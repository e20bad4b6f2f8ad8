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
    search(*scene, label, hittable);
    if (hit_list_ != *known) report_stale_answer(body_, *known, hit_list_);
#endif
    hit_list_ = *known;
    return hit_count();
  }
  search(*scene, label, hittable);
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
  for (int c : footprint_.neighbours(body_.id())) {
    const Obj& other = scene.object(c);
    if (!passes_probe_filters(other, label, hittable)) continue;
    if (!body_.might_hit(other)) continue;
    if (!body_outline_built) {
      body_outline.build_from(body_.box());
      body_outline_built = true;
    }
    if (!outlines_overlap(body_outline, outlines.outline(other))) continue;
    hit_list_.push_back(c);
  }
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
