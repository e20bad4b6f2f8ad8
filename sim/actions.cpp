#include "sim/actions.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/obj.h"
#include "engine/scene_base.h"
#include "geometry/geometry.h"
#include "geometry/poly.h"
#include "sim/probe_cache.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

constexpr double step_length = 1.0;
constexpr double down = 90;
constexpr double no_slide = -1;
// Only hittable objects (walls, the piece, landed blocks) stop a body.
constexpr int blocking = 1;
// The memo's tag for the question a body at rest asks (HitMemo::recall_made).
constexpr int support_question = 1;

// The motion variables, read for every body every frame (see
// values/var_name.h).
constinit const VarName action_moveCount{"action_moveCount"};
constinit const VarName action_moveDeceleration{"action_moveDeceleration"};
constinit const VarName action_fallFlag{"action_fallFlag"};
constinit const VarName action_fallCount{"action_fallCount"};
constinit const VarName action_gravity{"action_gravity"};
constinit const VarName turnFlag{"turnFlag"};

// cos_deg and sin_deg of the directions tried every pixel, computed once by
// the same functions: the same bits as computing them at every try.
struct Direction {
  std::uint64_t angle_bits;
  Point unit;
};

Direction direction(double angle) {
  return {std::bit_cast<std::uint64_t>(angle), Point(cos_deg(angle), sin_deg(angle))};
}

const std::array<Direction, 10> fixed_directions = {
    direction(0),   direction(90),  direction(135), direction(180), direction(225),
    direction(270), direction(315), direction(360), direction(405), direction(450)};

Point unit_of(double angle) {
  const auto bits = std::bit_cast<std::uint64_t>(angle);
  for (const Direction& d : fixed_directions) {
    if (d.angle_bits == bits) return d.unit;
  }
  return Point(cos_deg(angle), sin_deg(angle));
}

// Whether one pixel along the angle would overlap something. The probe keeps
// the moved body and its hits for the caller.
//
// The probe's body must be a copy of the object apart from its centre (and
// from variables written since, which probes never read): then moving the
// body to the object's centre moved is exactly try_body of the object's
// moved_copy, without copying the object for every try.
Point one_step(const Obj& object, double angle) {
  const Point u = unit_of(angle);
  return Point(object.x() + u.real() * step_length, object.y() + u.imag() * step_length);
}

bool blocked(Simulate& probe, const Obj& object, double angle) {
  return probe.try_at(one_step(object, angle), any_label, blocking) > 0;
}

// Accepts a probe's step: its body is the object moved, nothing else differs,
// so only the centre needs copying back.
void take_step(Obj& object, const Simulate& probe) {
  object.set_position(probe.body().position());
}

// Whether the object could take one free pixel along the angle. Asked on a
// probe of its own, so the caller's probe still shows the obstacle.
bool moves_freely(const Obj& object, double angle) {
  Simulate fresh(object);
  return !blocked(fresh, object, angle);
}

// Glide direction for an edge heading along a (normalised, not vertical to
// the nearest degree), taken so that the glide runs the way the body faces.
// `flip` turns the edge round first. Returns -1 when the edge does not fit.
double glide_along(double a, bool flip, bool leftward) {
  if (flip) a = normalize_deg(a + 180);
  if (!leftward) {
    if (a == 0) return no_slide;
    return ((0 < a && a < 90) || (270 < a && a < 360)) ? a : no_slide;
  }
  if (a == 180) return no_slide;
  return (90 < a && a < 270) ? a : no_slide;
}

// The edge direction of (from, to), or -1 for edges vertical to the nearest
// degree (they never carry a glide).
double edge_direction(Point from, Point to) {
  const double a = normalize_deg(angle_of(from, to));
  const double r = std::floor(a + 0.5);
  return (r == 90 || r == 270) ? no_slide : a;
}

// Sideways step: up to the speed in pixels, each along the direction the
// body faces or along a glide found by the five tries.
void move_sideways(Obj& object, Simulate& probe) {
  if (object.get_real(action_moveCount) == 0) return;
  int i = 0;
  while (object.get_real(action_moveCount) > i) {
    double slide = no_slide;
    const int t = object.get_int(turnFlag);
    // Up first, then round through the facing side to straight down; the
    // angles go past 360 unfolded, as the trig functions take them.
    for (int k = 0; k < 5; ++k) {
      const double a = t == 0 ? 270 + 45 * k : 270 - 45 * k;
      if (blocked(probe, object, a)) {
        const double s = find_slide_angle(object, probe, t != 0);
        if (s != no_slide) {
          slide = s;
          break;
        }
      }
    }
    if (slide == no_slide) slide = object.get_int(turnFlag) == 1 ? 180 : 0;
    if (blocked(probe, object, slide)) break;
    take_step(object, probe);
    ++i;
  }
  if (object.get_real(action_moveCount) > i) {
    object.set_real(action_moveCount, 0);
  } else if (object.add_real(action_moveCount, -object.get_real(action_moveDeceleration)) < 0) {
    // Only a truncated value below zero stops the body: -0.5 survives and
    // is reduced again next frame.
    object.set_real(action_moveCount, 0);
  }
}

// A resting body that lost its support starts falling next frame; it does
// not move in this one.
void start_falling(Obj& object) {
  object.set_int(action_fallFlag, 1);
  object.set_real(action_fallCount, 0);
}

// Vertical step: an airborne body falls up to its speed in pixels and lands
// on the first refused one; a resting body only notices lost support.
void move_vertically(Obj& object, Simulate& probe) {
  if (object.get_int(action_fallFlag) == 1) {
    int j = 0;
    while (object.get_real(action_fallCount) > j) {
      if (blocked(probe, object, down)) break;
      take_step(object, probe);
      ++j;
    }
    if (object.get_real(action_fallCount) > j) {
      // Landed. The speed is kept until the support goes again.
      object.set_int(action_fallFlag, 0);
    } else {
      object.add_real(action_fallCount, object.get_real(action_gravity));
    }
    return;
  }
  if (!blocked(probe, object, down)) start_falling(object);
}

#ifdef VERTIL_PROBE_CROSS_CHECK
// The resting body's remembered answer against the probe it stands for (whose
// own answer find_hits checks against a fresh search).
void check_resting_answer(const Obj& object, bool remembered_blocked) {
  Simulate probe(object);
  if (blocked(probe, object, down) == remembered_blocked) return;
  std::fprintf(stderr, "probe memo: resting body %d at (%.17g, %.17g) remembered %s\n", object.id(),
               object.x(), object.y(), remembered_blocked ? "held" : "free");
  std::abort();
}
#endif

// For a body at rest (no sideways speed, not airborne): when the memo knows
// whether it is still held up, starts its fall if not and answers true; no
// probe is made (copying the object into the probe cost more than the
// answer).
bool support_known(SceneBase& scene, Obj& object) {
  const auto* hits =
      probe_cache(scene).hits().recall_made(scene, object, support_question, [&object] {
        return HitMemo::question_at(object, one_step(object, down), any_label, blocking);
      });
  if (hits == nullptr) return false;
#ifdef VERTIL_PROBE_CROSS_CHECK
  check_resting_answer(object, !hits->empty());
#endif
  if (hits->empty()) start_falling(object);
  return true;
}

// Both steps, each pixel tried on the scene's reused probe.
void move_by_probe(SceneBase& scene, Obj& object) {
  Simulate& probe = probe_cache(scene).motion_probe(object);
  probe.measure_clearances(true);
  move_sideways(object, probe);
  move_vertically(object, probe);
}

}  // namespace

void run_actions(Obj& object) {
  // One probe serves every try of the frame. It starts as a copy of the
  // object; tries only move its body and steps only move the object, so the
  // two stay alike but for the centre (see blocked).
  SceneBase* scene = object.owner();
  if (scene == nullptr) {
    Simulate probe(object);
    move_sideways(object, probe);
    move_vertically(object, probe);
    return;
  }
  // A body at rest only asks whether it is still held up; the variables are
  // read in the order the steps below read them, so a missing one is
  // created the same way.
  if (object.get_real(action_moveCount) == 0 && object.get_int(action_fallFlag) != 1 &&
      support_known(*scene, object)) {
    return;
  }
  move_by_probe(*scene, object);
}

void run_actions_at_rest(Obj& object) {
  SceneBase* scene = object.owner();
  if (scene == nullptr) {
    // No memo to ask: the full step, which reads the same zero speed and
    // the same resting flag.
    run_actions(object);
    return;
  }
  if (!support_known(*scene, object)) move_by_probe(*scene, object);
}

double find_slide_angle(const Obj& object, Simulate& probe, bool leftward) {
  Poly body;
  Poly obstacle;
  body.build_from(probe.body().box());
  obstacle.build_from(probe.hit_object(0).box());
  double result = no_slide;

  // The obstacle's lower side: its edges crossed by the body. Those head
  // leftward, so a body facing right glides along them reversed.
  for (int i = 0; i < obstacle.size() && result == no_slide; ++i) {
    const Point& from = obstacle.vertex(static_cast<std::size_t>(i));
    const Point& to = obstacle.vertex(static_cast<std::size_t>((i + 1) % obstacle.size()));
    if (!body.crosses_segment(from, to)) continue;
    const double a = edge_direction(from, to);
    if (a == no_slide) continue;
    const double glide = glide_along(a, !leftward, leftward);
    if (glide != no_slide && moves_freely(object, glide)) result = glide;
  }
  if (result != no_slide) return result;

  // The body's own upper side: its edges crossed by the obstacle. Those head
  // rightward, so here a body facing left takes them reversed.
  for (int i = 0; i < body.size() && result == no_slide; ++i) {
    const Point& from = body.vertex(static_cast<std::size_t>(i));
    const Point& to = body.vertex(static_cast<std::size_t>((i + 1) % body.size()));
    if (!obstacle.crosses_segment(from, to)) continue;
    const double a = edge_direction(from, to);
    if (a == no_slide) continue;
    const double glide = glide_along(a, leftward, leftward);
    if (glide != no_slide && moves_freely(object, glide)) result = glide;
  }
  return result;
}

}  // namespace vertil
