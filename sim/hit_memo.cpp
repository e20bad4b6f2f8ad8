#include "sim/hit_memo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/obj.h"
#include "engine/scene_base.h"
#include "geometry/poly.h"
#include "sim/probe_cache.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

// A cell never entered has no item; entered ones count from 1.
std::uint64_t generation_of(const SceneBase& scene, Cell cell) {
  const PartitionItem* item = scene.cell_item(cell);
  return item == nullptr ? 0 : item->generation();
}

// Whether a candidate kept clear at `at` within `allowance` still is: the
// same box but for a centre no further than that.
bool still_clear(const Box& at, const Box& now, double allowance) {
  if (!same_bits(at.width, now.width) || !same_bits(at.height, now.height) ||
      !same_bits(at.scale, now.scale) || !same_bits(at.angle, now.angle) || at.shape != now.shape) {
    return false;
  }
  const double dx = now.centre.real() - at.centre.real();
  const double dy = now.centre.imag() - at.centre.imag();
  // The allowance is already short of the true one by far more than this
  // rounds by.
  return dx * dx + dy * dy <= allowance * allowance;
}

#ifdef VERTIL_PROBE_CROSS_CHECK
[[noreturn]] void report_wrong_clearance(int body, int candidate) {
  std::fprintf(stderr, "probe memo: body %d kept clear of %d, but hits it\n", body, candidate);
  std::abort();
}
#endif

}  // namespace

HitMemo::Question HitMemo::question_at(const Obj& object, Point centre, std::string_view label,
                                       int hittable) {
  Box body = object.box();
  body.centre = centre;
  return Question{object.id(), body, label, hittable, object.age()};
}

HitMemo::Question HitMemo::question_of(const Obj& body, std::string_view label, int hittable) {
  return question_at(body, body.position(), label, hittable);
}

bool HitMemo::asks(const Answer& answer, const Question& question) {
  return answer.valid && answer.hittable == question.hittable &&
         same_bits(answer.body, question.body) && answer.label == question.label;
}

bool HitMemo::cells_unchanged(SceneBase& scene, Answer& answer) {
  // Stamps are unique among every state of every partition: the same one
  // means no cell was entered or left since.
  const std::uint64_t stamp = scene.stamp();
  if (stamp == answer.partition_stamp) return true;
  for (const CellMark& mark : answer.cells) {
    const std::uint64_t now =
        mark.item != nullptr ? mark.item->generation() : generation_of(scene, mark.cell);
    if (now != mark.generation) return false;
  }
  answer.partition_stamp = stamp;
  return true;
}

bool HitMemo::cells_quiet_since_checked(const Answer& answer) {
  if (answer.watched_count == 0) return false;
  // The latest mark of the cells, without a branch per cell.
  std::uint64_t latest = 0;
  for (std::size_t i = 0; i < answer.watched_count; ++i) {
    latest = std::max(latest, answer.watched[i]->changed_at());
  }
  return latest < answer.checked;
}

bool HitMemo::quiet_since_checked(const SceneBase& scene, const Answer& answer) {
  if (scene.placed() != 0) return false;
  // The region may have been marked by a cell beside the covered ones;
  // the cells themselves decide then.
  if (answer.region != nullptr && *answer.region < answer.checked) {
#ifdef VERTIL_PROBE_CROSS_CHECK
    check_region(scene, -1, answer);
#endif
    return true;
  }
  return cells_quiet_since_checked(answer);
}

#ifdef VERTIL_PROBE_CROSS_CHECK
void HitMemo::check_region(const SceneBase& scene, int id, const Answer& answer) {
  // Every covered cell's own mark, looked up again, is below the time too.
  for (const CellMark& mark : answer.cells) {
    const PartitionItem* item = scene.watched_item(mark.cell);
    if (item == nullptr || item->changed_at() < answer.checked) continue;
    std::fprintf(stderr, "probe memo: body %d found quiet by its region, but cell %d,%d marked\n",
                 id, mark.cell.column, mark.cell.row);
    std::abort();
  }
}
#endif

void HitMemo::watch_cells(const SceneBase& scene, Answer& answer) {
  answer.region = nullptr;
  if (!answer.cells.empty()) {
    Cell first = answer.cells.front().cell;
    Cell last = first;
    for (const CellMark& mark : answer.cells) {
      first.column = std::min(first.column, mark.cell.column);
      first.row = std::min(first.row, mark.cell.row);
      last.column = std::max(last.column, mark.cell.column);
      last.row = std::max(last.row, mark.cell.row);
    }
    answer.region = scene.region_mark(first, last);
  }
  answer.watched_count = 0;
  if (answer.cells.size() > answer.watched.size()) return;
  for (std::size_t i = 0; i < answer.cells.size(); ++i) {
    if (answer.cells[i].item == nullptr) return;
    answer.watched[i] = answer.cells[i].item;
  }
  answer.watched_count = answer.cells.size();
}

bool HitMemo::candidates_unchanged(const Answer& answer) {
  // The same cells with the same generations hold the same ids: the
  // candidates are those recorded, in the same order, and an unchanged
  // count means unchanged filters' fields and geometry.
  for (const Candidate& c : answer.candidates) {
    if (c.object->changes() != c.changes) return false;
  }
  return true;
}

bool HitMemo::bring_up_to_date(SceneBase& scene, int id, Answer& answer, bool same_cells) {
  // The body as Simulate::search holds it: what its covered cells and quick
  // rejects are made from.
  body_.set_id(id);
  body_.set_position(answer.body.centre);
  body_.set_width(answer.body.width);
  body_.set_height(answer.body.height);
  body_.set_scale(answer.body.scale);
  body_.set_angle(answer.body.angle);
  body_.set_shape(answer.body.shape);

  Poly body_outline;
  bool body_outline_built = false;
  OutlineCache& outlines = probe_cache(scene).outlines();
  // The verdict of a candidate whose count moved (or that is new), by
  // Simulate::search's tests in its order. Every test but the last answers
  // a miss, so a clearance kept may stand in for the outline test; one is
  // measured from the candidate's second miss on (a block beside the piece
  // for one frame would never use it).
  const auto test = [&](const Obj& other, Candidate& c, bool missed_before) {
    if (!passes_probe_filters(other, answer.label, answer.hittable) || !body_.might_hit(other)) {
      return false;
    }
    const Box box = other.box();
    const bool kept_clear = c.allowance > 0 && still_clear(c.clear_at, box, c.allowance);
#ifndef VERTIL_PROBE_CROSS_CHECK
    if (kept_clear) return false;
#endif
    if (!body_outline_built) {
      body_outline.build_from(answer.body);
      body_outline_built = true;
    }
    const Poly& theirs = outlines.outline(other);
    const bool hit = outlines_overlap(body_outline, theirs);
#ifdef VERTIL_PROBE_CROSS_CHECK
    if (kept_clear && hit) report_wrong_clearance(id, other.id());
    if (kept_clear) return false;
#endif
    if (hit) {
      c.allowance = 0;
    } else if (missed_before) {
      c.allowance = separation_allowance(theirs, body_outline, box_keeps_axes(box));
      c.clear_at = box;
    }
    return hit;
  };

  bool hits_changed = false;
  if (same_cells) {
    // The cells hold the ids they held: the candidates are the kept ones,
    // in the same order, at the same places in the table. Only those whose
    // count moved are tested again, in place, once none is placed.
    for (const Candidate& c : answer.candidates) {
      if (c.object->changes() & ChangeCount::placed_bit) return false;
    }
    for (Candidate& c : answer.candidates) {
      const std::uint64_t count = c.object->changes();
      if (count == c.changes) continue;
      c.changes = count;
      const bool hit = test(*c.object, c, !c.hit);
      hits_changed = hits_changed || hit != c.hit;
      c.hit = hit;
    }
  } else {
    // The ids registered in the covered cells now, as the probe lists them.
    Part& footprint = body_.footprint();
    footprint.set_partition(&scene);
    footprint.compute(body_);
    candidates_.clear();
    std::size_t k = 0;
    for (int n : footprint.neighbours(id)) {
      const Obj& other = scene.object(n);
      const std::uint64_t count = other.changes();
      if (count & ChangeCount::placed_bit) return false;
      while (k < answer.candidates.size() && answer.candidates[k].id < n) ++k;
      if (k < answer.candidates.size() && answer.candidates[k].id == n) {
        Candidate& c = candidates_.emplace_back(answer.candidates[k]);
        c.object = &other;
        if (count != c.changes) {
          c.changes = count;
          c.hit = test(other, c, !c.hit);
        }
      } else {
        Candidate& c = candidates_.emplace_back(Candidate{n, &other, count, false, 0, Box{}});
        c.hit = test(other, c, false);
      }
    }
    answer.candidates.swap(candidates_);
    hits_changed = true;
  }

  if (hits_changed) {
    answer.hits.clear();
    for (const Candidate& c : answer.candidates) {
      if (c.hit) answer.hits.push_back(c.id);
    }
  }
  // The same cells with their generations as recorded are all watched
  // already, unless some had no item.
  if (!same_cells || answer.watched_count == 0) {
    for (CellMark& mark : answer.cells) {
      if (mark.item == nullptr) mark.item = scene.watched_item(mark.cell);
      mark.generation = mark.item == nullptr ? 0 : mark.item->generation();
    }
    watch_cells(scene, answer);
  }
  answer.partition_stamp = scene.stamp();
  return true;
}

const std::vector<int>* HitMemo::answer_of(SceneBase& scene, int id, Answer& answer) {
  if (!answer.kept) return nullptr;
  if (quiet_since_checked(scene, answer)) return &answer.hits;
  const bool same_cells = cells_unchanged(scene, answer);
  if (!(same_cells && candidates_unchanged(answer)) &&
      !bring_up_to_date(scene, id, answer, same_cells)) {
    return nullptr;
  }
  answer.checked = scene.checked_now();
  return &answer.hits;
}

const std::vector<int>* HitMemo::recall(SceneBase& scene, const Question& question) {
  if (question.id < 0 || static_cast<std::size_t>(question.id) >= bodies_.size()) return nullptr;
  Body& body = bodies_[static_cast<std::size_t>(question.id)];
  if (asks(body.answers[body.last], question)) {
    return answer_of(scene, question.id, body.answers[body.last]);
  }
  for (std::size_t i = 0; i < answers_per_body; ++i) {
    if (i == body.last || !asks(body.answers[i], question)) continue;
    body.last = i;
    return answer_of(scene, question.id, body.answers[i]);
  }
  return nullptr;
}

const std::vector<int>* HitMemo::recall_unchanged(SceneBase& scene, const Obj& object, int way) {
  // Only a place of this scene's table keeps its address and a count that
  // never comes back; a copy elsewhere may show an old count at an address
  // another object had.
  if (!object.at_table_place_of(scene)) return nullptr;
  const int id = object.id();
  if (id < 0 || static_cast<std::size_t>(id) >= bodies_.size()) return nullptr;
  Body& body = bodies_[static_cast<std::size_t>(id)];
  if (body.made_from != &object || body.made_changes != object.changes() || body.made_way != way) {
    return nullptr;
  }
  body.last = body.made_answer;
  return answer_of(scene, id, body.answers[body.made_answer]);
}

void HitMemo::note_made(const SceneBase& scene, const Obj& object, int way) {
  const int id = object.id();
  // Not while placed for a draw: that count comes back at the next draw,
  // with the object placed elsewhere.
  if (!object.at_table_place_of(scene) || object.changes_placed() || id < 0 ||
      static_cast<std::size_t>(id) >= bodies_.size()) {
    return;
  }
  Body& body = bodies_[static_cast<std::size_t>(id)];
  body.made_from = &object;
  body.made_changes = object.changes();
  body.made_way = way;
  body.made_answer = body.last;
}

void HitMemo::remember(SceneBase& scene, const Question& question, const std::vector<Cell>& cells,
                       const std::vector<int>& candidates, const std::vector<int>& hits) {
  if (question.id < 0) return;
  const auto index = static_cast<std::size_t>(question.id);
  if (index >= bodies_.size()) bodies_.resize(index + 1);
  Body& body = bodies_[index];
  // A question asked at an earlier age gets its answer kept (replacing an
  // older one for it); a new one is noted in the oldest place.
  Answer* slot = nullptr;
  for (Answer& answer : body.answers) {
    if (asks(answer, question)) slot = &answer;
  }
  if (slot == nullptr) {
    if (body.made_answer == body.next) body.made_from = nullptr;
    Answer& a = body.answers[body.next];
    body.next = (body.next + 1) % answers_per_body;
    a.valid = true;
    a.kept = false;
    a.body = question.body;
    a.label.assign(question.label);
    a.hittable = question.hittable;
    a.noted_age = question.age;
    return;
  }
  Answer& a = *slot;
  if (!a.kept && a.noted_age == question.age) return;
  // A neighbour placed for its draw stands where it does not stay: its
  // count then is one it may have again in its next draw, somewhere else.
  for (int id : candidates) {
    if (scene.object(id).changes() & ChangeCount::placed_bit) return;
  }
  a.kept = true;
  a.checked = scene.checked_now();
  a.cells.clear();
  for (const Cell& cell : cells) {
    const PartitionItem* item = scene.watched_item(cell);
    a.cells.push_back(CellMark{cell, item, item == nullptr ? 0 : item->generation()});
  }
  watch_cells(scene, a);
  a.partition_stamp = scene.stamp();
  a.candidates.clear();
  // Both lists ascend.
  std::size_t h = 0;
  for (int id : candidates) {
    const Obj& other = scene.object(id);
    while (h < hits.size() && hits[h] < id) ++h;
    const bool hit = h < hits.size() && hits[h] == id;
    a.candidates.push_back(Candidate{id, &other, other.changes(), hit, 0, Box{}});
  }
  a.hits = hits;
}

}  // namespace vertil
