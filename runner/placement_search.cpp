#include "runner/placement_search.h"

#include <algorithm>
#include <cmath>

#include "game/rules/block_area.h"
#include "game/rules/piece_control.h"
#include "game/rules/piece_set.h"
#include "game/screens/data.h"
#include "geometry/geometry.h"
#include "runner/play_ahead.h"
#include "shell/loop.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

constexpr double turn_step = 15.0;
constexpr Sweep all_sweeps[] = {Sweep::down, Sweep::up, Sweep::right, Sweep::left};
constexpr double touch_directions[] = {0, 90, 180, 270};
// Frames a resting piece still slides before it locks.
constexpr int resting_slide_frames = 9;
// Pixels per frame added to the fall speed when judging what is in reach.
constexpr double reach_anticipation = 6.0;
// How far a landed piece slides before it locks, from rest.
constexpr double pushed_at_most = 44;
// How far beyond a block a push is aimed, to end against it.
constexpr double press_on = 4;
// Places along a landed piece's path across, every so many pixels.
constexpr double slide_step = 6;
// Two imagined places count as the same when this close at the same angle.
constexpr double same_place = 3.0;
constexpr double lost_game = -1e9;
constexpr double won_game = 1e9;

// The angle after which the piece's outline repeats.
double symmetry_period(const Obj& piece) {
  switch (piece.shape()) {
    case 0:
      return piece.width() == piece.height() ? 90 : 180;
    case 1:
      return 30;  // a 12-gon
    default:
      return 360;
  }
}

// Of the angles that give the same outline, the one nearest the piece's.
double nearest_equivalent(double angle, double period, double current) {
  double best = angle;
  double best_turn = 360;
  for (double a = angle; a < 360; a += period) {
    const double d = normalize_deg(a - current);
    const double turn = std::min(d, 360 - d);
    if (turn < best_turn) {
      best_turn = turn;
      best = a;
    }
  }
  return best;
}

// Frames the pad needs to carry the piece that far sideways from rest.
int frames_to_cover(double distance, const SideMotion& m) {
  SideState s;
  int frames = 0;
  while (frames < 200 && coast_to(s, m) < distance) {
    s = step_sideways(s, pad::right, m);
    ++frames;
  }
  while (frames < 200 && s.speed != 0) {
    s = step_sideways(s, 0, m);
    ++frames;
  }
  return frames;
}

bool touches(const Outline& a, const WellBlock& b) {
  const Extent box = box_of(a);
  if (box.right + touch_distance < b.box.left || box.left - touch_distance > b.box.right ||
      box.bottom + touch_distance < b.box.top || box.top - touch_distance > b.box.bottom) {
    return false;
  }
  for (const Sweep s : all_sweeps) {
    if (sweep_distance(a, b.outline, s) <= touch_distance) return true;
  }
  return false;
}

// Steps an outline falls straight down before it would touch the floor or
// a block; -1 when it overlaps a block where it is.
double fall_steps(const Outline& start, const std::vector<WellBlock>& blocks) {
  const Extent pb = box_of(start);
  double free = well_bounds().floor - pb.bottom;
  for (const WellBlock& b : blocks) {
    if (b.box.right < pb.left || b.box.left > pb.right || b.box.bottom < pb.top) continue;
    if (overlap(start, b.outline)) return -1;
    free = std::min(free, sweep_distance(start, b.outline, Sweep::down));
  }
  return free <= 0 ? -1 : std::ceil(free) - 1;
}

// Whether a block beside the outline (within a push of it, at its height,
// on that side) lies on the path of a push that way.
bool beside(const Extent& box, const WellBlock& b, int way) {
  if (b.box.bottom < box.top || b.box.top > box.bottom) return false;
  if (way > 0) return b.box.right > box.left && b.box.left <= box.right + pushed_at_most + 2;
  return b.box.left < box.right && b.box.right >= box.left - pushed_at_most - 2;
}

// How far the outline can be pushed that way (-1 left, 1 right) before it
// meets a block or the wall.
double side_room(const Outline& o, int way, const std::vector<WellBlock>& blocks) {
  const Extent box = box_of(o);
  const WellBounds& well = well_bounds();
  double room = way < 0 ? box.left - well.left : well.right - box.right;
  for (const WellBlock& b : blocks) {
    if (!beside(box, b, way)) continue;
    room = std::min(room, sweep_distance(o, b.outline, way < 0 ? Sweep::left : Sweep::right));
  }
  return room;
}

// Whether a push that way could bring the outline against a block of that
// colour.
bool colour_beside(const Outline& o, int colour, int way, const std::vector<WellBlock>& blocks) {
  const Extent box = box_of(o);
  return std::any_of(blocks.begin(), blocks.end(),
                     [&](const WellBlock& b) { return b.colour == colour && beside(box, b, way); });
}

double noise(const Jitter& jitter, std::uint64_t index) {
  if (jitter.amount == 0) return 0;
  std::uint64_t z = jitter.key * 0x9E3779B97F4A7C15ULL + index * 0xBF58476D1CE4E5B9ULL + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return (static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53) * 2 - 1) * jitter.amount;
}

}  // namespace

Obj* falling_piece(Loop& scene) {
  Hit* pieces = scene.labels().find_label("player");
  if (pieces == nullptr) return nullptr;
  for (int k = 0; k < pieces->count(); ++k) {
    Obj* o = pieces->object_at(k);
    if (o != nullptr && !o->ended() && o->window_name() == "stage") return o;
  }
  return nullptr;
}

void set_reach(Loop& scene, ScoreContext& context) {
  const WellBounds& well = well_bounds();
  context.fall = scene.get_real("player_fallCount");
  // Judged for pieces a few levels faster than now: a block put where it
  // can be reached today should still be reachable a while from now.
  const double fall = std::max(1.0, context.fall + reach_anticipation);
  // Frames to fall to the middle of the well, and the rest before locking.
  const int frames = static_cast<int>((well.floor - well.top) / 2 / fall) + resting_slide_frames;
  SideState s;
  for (int i = 0; i < frames; ++i) s = step_sideways(s, pad::right, side_motion_of(scene));
  context.reach_left = std::max(well.left, spawn_x - s.x);
  context.reach_right = std::min(well.right, spawn_x + s.x);
}

std::vector<Imagined> imagine_places(Loop& scene, Obj& piece, const ScoreContext& context, int keep,
                                     double column_step, const Jitter& jitter) {
  const WellBounds& well = well_bounds();
  const std::vector<WellBlock> blocks = landed_blocks(scene);
  const WellColumns base(blocks);
  const SideMotion motion = side_motion_of(scene);
  const double fall = std::max(1.0, scene.get_real("player_fallCount"));
  const double area = block_area(piece);
  const double period = symmetry_period(piece);
  const int turn_frames_per_step = context.stacking ? 2 : 1;
  const int extra_index = static_cast<int>(blocks.size());

  std::vector<Imagined> all;
  std::vector<int> partners;
  std::vector<Column> columns;
  std::uint64_t index = 0;
  bool lit = false;
  // The judgement of the piece resting with that outline; counts the
  // blocks it would ignite, and notes whether it would ignite at all.
  const auto judge_rest = [&](const Outline& rest, int& partner_count) {
    WellBlock extra;
    extra.outline = rest;
    extra.box = box_of(rest);
    extra.colour = piece.cell();
    extra.area = area;
    partners.clear();
    lit = false;
    if (!context.stacking) {
      for (int i = 0; i < extra_index; ++i) {
        const WellBlock& b = blocks[static_cast<std::size_t>(i)];
        if (b.colour != extra.colour || !touches(extra.outline, b)) continue;
        lit = true;
        if (!b.ignited) partners.push_back(i);
      }
    }
    extra.ignited = lit;
    base.with_placement(extra, extra_index, partners, columns);
    const WellFigures figures =
        measure_well(blocks, &extra, partners, columns, lit ? 1 : 0, context);
    partner_count = static_cast<int>(partners.size());
    return score_well(figures, context);
  };
  for (double a = 0; a < period; a += turn_step) {
    const double angle = nearest_equivalent(a, period, piece.angle());
    const double d = normalize_deg(angle - piece.angle());
    const int turn_frames =
        static_cast<int>(std::lround(std::min(d, 360 - d) / turn_step)) * turn_frames_per_step;
    Obj body = piece;
    body.set_angle(angle);
    body.set_position(Point(0, 0));
    Poly poly;
    poly.build_from(body.box());
    const Outline shape = outline_of(poly);
    const Extent sb = box_of(shape);
    const double x_low = well.left - sb.left + 1;
    const double x_high = well.right - sb.right - 1;
    for (double x = x_low; x <= x_high; x += column_step) {
      ++index;
      const bool leaves_chute = x + sb.left < well.chute_left || x + sb.right > well.chute_right;
      double y0 = piece.y();
      if (leaves_chute) y0 = std::max(y0, well.top - sb.top + 1);
      const Outline start = moved_outline(shape, x, y0);
      const double steps = fall_steps(start, blocks);
      if (steps < 0) continue;
      const double rest_y = y0 + steps;

      // Fast falls leave little time to get across.
      const int needed = std::max(frames_to_cover(std::abs(x - piece.x()), motion), turn_frames);
      const int available = static_cast<int>((rest_y - piece.y()) / fall) + resting_slide_frames;
      if (needed > available) continue;

      const Outline rest = moved_outline(start, 0, steps);
      Imagined place;
      place.target = SteerTarget{angle, x, x, false};
      place.rest_y = rest_y;
      place.score = judge_rest(rest, place.partners) + noise(jitter, index);
      all.push_back(place);

      // Pushed sideways along what it landed on, into a block of its own
      // colour beside it.
      if (context.stacking) continue;
      for (const int push : {-1, 1}) {
        if (!colour_beside(rest, piece.cell(), push, blocks)) continue;
        const double room = std::ceil(side_room(rest, push, blocks)) - 1;
        const double slide = std::min(room, pushed_at_most);
        if (slide < 1) continue;
        const Outline moved = moved_outline(rest, push * slide, 0);
        const double drop = fall_steps(moved, blocks);
        if (drop < 0) continue;
        Imagined pushed;
        // Against what stops it: aimed a little beyond, so the steering
        // presses on until the piece stands against it.
        const double beyond = slide == room ? press_on : 0;
        pushed.target = SteerTarget{angle, x, x + push * (slide + beyond), false};
        pushed.rest_y = rest_y + drop;
        pushed.score = judge_rest(moved_outline(moved, 0, drop), pushed.partners);
        if (pushed.partners == 0 && !lit) continue;
        pushed.score += noise(jitter, index * 3 + static_cast<std::uint64_t>(push + 1));
        all.push_back(pushed);
      }
    }

    // Dropped where it is once turned, then steered across what it lands on
    // during the frames before it locks.
    const Outline here = moved_outline(shape, piece.x(), piece.y());
    const double fall_here = fall_steps(here, blocks);
    if (fall_here < 0) continue;
    const Outline landed = moved_outline(here, 0, fall_here);
    for (const int way : {-1, 1}) {
      const double longest =
          std::min(std::ceil(side_room(landed, way, blocks)) - 1, pushed_at_most);
      for (double slide = way < 0 ? slide_step : 0; slide <= longest; slide += slide_step) {
        ++index;
        const Outline moved = moved_outline(landed, way * slide, 0);
        const double drop = fall_steps(moved, blocks);
        if (drop < 0) continue;
        Imagined quickly;
        quickly.target = SteerTarget{angle, piece.x(), piece.x() + way * slide, true};
        quickly.rest_y = piece.y() + fall_here + drop;
        quickly.score =
            judge_rest(moved_outline(moved, 0, drop), quickly.partners) + noise(jitter, index);
        all.push_back(quickly);
      }
    }
  }

  std::sort(all.begin(), all.end(),
            [](const Imagined& a, const Imagined& b) { return a.score > b.score; });
  // Places of the kinds that go across after landing are less sure to end
  // where imagined (a glide can carry the piece past): a few of each.
  const auto kind = [](const Imagined& p) {
    return p.target.drop_first ? 2 : p.target.land_x != p.target.x ? 1 : 0;
  };
  int of_kind[3] = {0, 0, 0};
  std::vector<Imagined> kept;
  for (const Imagined& p : all) {
    if (static_cast<int>(kept.size()) >= keep) break;
    if (kind(p) != 0 && of_kind[kind(p)] >= keep / 3) continue;
    const bool near = std::any_of(kept.begin(), kept.end(), [&](const Imagined& k) {
      return k.target.angle == p.target.angle && k.target.drop_first == p.target.drop_first &&
             std::abs(k.target.x - p.target.x) < same_place &&
             std::abs(k.target.land_x - p.target.land_x) < same_place;
    });
    if (!near) {
      kept.push_back(p);
      ++of_kind[kind(p)];
    }
  }
  return kept;
}

namespace {

// The blocks that stay once the ignited ones have exploded and what rested
// on them has fallen straight down: how many pairs of one colour then touch
// that do not touch now (a fall that brings a block onto its colour ignites
// it, even one that was out of reach).
int pairs_after_fall(const std::vector<WellBlock>& blocks) {
  std::vector<WellBlock> kept;
  for (const WellBlock& b : blocks) {
    if (!b.ignited) kept.push_back(b);
  }
  if (kept.size() == blocks.size()) return 0;
  std::vector<std::size_t> order(kept.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return kept[a].box.bottom > kept[b].box.bottom; });
  std::vector<WellBlock> fallen = kept;
  std::vector<WellBlock> below;
  for (const std::size_t i : order) {
    const double steps = fall_steps(fallen[i].outline, below);
    if (steps > 0) {
      fallen[i].outline = moved_outline(fallen[i].outline, 0, steps);
      fallen[i].box = box_of(fallen[i].outline);
    }
    below.push_back(fallen[i]);
  }
  int pairs = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (std::size_t j = i + 1; j < kept.size(); ++j) {
      if (kept[i].colour != kept[j].colour) continue;
      if (fallen[i].box.bottom == kept[i].box.bottom &&
          fallen[j].box.bottom == kept[j].box.bottom) {
        continue;
      }
      if (touches(fallen[i].outline, fallen[j]) && !touches(kept[i].outline, kept[j])) ++pairs;
    }
  }
  return pairs;
}

// The block the piece became: the one that entered the table this frame.
Obj* newest_block(Loop& scene) {
  Hit* blocks = scene.labels().find_label("block");
  if (blocks == nullptr) return nullptr;
  for (int k = 0; k < blocks->count(); ++k) {
    Obj* o = blocks->object_at(k);
    if (o != nullptr && !o->ended() && o->age() == 0 && o->window_name() == "stage") return o;
  }
  return nullptr;
}

// Judges the copy as it shows the next piece: the block the piece became
// has not taken its first step yet, so its ignition is found the way that
// step will find it.
void judge(Loop& copy, const ScoreContext& context, Played& played) {
  std::vector<WellBlock> blocks = landed_blocks(copy);
  Obj* newest = newest_block(copy);
  if (newest != nullptr) {
    played.rest_x = newest->x();
    played.rest_y = newest->y();
  }
  if (newest != nullptr && !context.stacking) {
    Simulate probe(*newest);
    std::vector<int> lit;
    bool ignites = false;
    for (const double a : touch_directions) {
      const int n = probe.try_moved(*newest, a, touch_distance, "block", 1);
      for (int i = 0; i < n; ++i) {
        Obj& other = probe.hit_object(i);
        if (other.ended() || other.cell() != newest->cell()) continue;
        ignites = true;
        lit.push_back(other.id());
      }
    }
    played.ignited = ignites;
    if (ignites) lit.push_back(newest->id());
    // landed_blocks lists the blocks in id order.
    int index = 0;
    const int slots = copy.id();
    for (int id = 0; id < slots; ++id) {
      Obj& o = copy.object(id);
      if (o.ended() || o.label() != "block" || o.window_name() != "stage") continue;
      if (std::find(lit.begin(), lit.end(), id) != lit.end()) {
        blocks[static_cast<std::size_t>(index)].ignited = true;
      }
      ++index;
    }
  }
  const WellColumns columns(blocks);
  played.figures =
      measure_well(blocks, nullptr, {}, columns.columns(), played.ignited ? 1 : 0, context);
  if (!context.stacking) played.figures.pairs_after_fall = pairs_after_fall(blocks);
  played.score = score_well(played.figures, context);
}

}  // namespace

Played play_place(PlayAhead& ahead, Loop& scene, GameHub& hub, const SteerTarget& target,
                  const ScoreContext& context, int frame_limit, bool drops) {
  Played played;
  played.target = target;
  std::shared_ptr<Loop> copy = ahead.copy(scene, hub);
  Steering steering(target, context.stacking, drops);
  for (int frame = 0; frame < frame_limit; ++frame) {
    if (copy->get_int("gameover_flag") != 0) {
      played.game_over = true;
      played.score = lost_game;
      return played;
    }
    if (copy->get_int("gameclear_flag") != 0) {
      played.game_clear = true;
      played.score = won_game;
      return played;
    }
    Obj* piece = falling_piece(*copy);
    if (frame > 0 && piece != nullptr && piece->age() == 0) {
      judge(*copy, context, played);
      played.end = copy;
      return played;
    }
    const int bits = piece != nullptr ? steering.next(*copy, *piece) : 0;
    played.bits.push_back(bits);
    played.seen.push_back(piece != nullptr ? Played::Seen{piece->x(), piece->y(), piece->angle()}
                                           : Played::Seen{0, 0, 0});
    PlayAhead::advance(*copy, bits);
  }
  // Still not down after all that: worse than anything that lands.
  played.score = lost_game / 2;
  return played;
}

}  // namespace vertil
