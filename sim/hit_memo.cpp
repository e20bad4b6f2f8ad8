#include "sim/hit_memo.h"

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

}  // namespace

// The verdicts of candidates tested again, by Simulate::search's tests in its
// order (filters, quick rejects, outlines from the scene's outline cache).
// The body and its outline are made at the first candidate that needs them.
class HitMemo::Verdicts {
 public:
  Verdicts(HitMemo& memo, SceneBase& scene, const Question& question, const Answer& answer)
      : memo_(memo),
        outlines_(probe_cache(scene).outlines()),
        question_(question),
        answer_(answer) {}
  // The scratch body already holds the question's.
  void body_is_set() { body_set_ = true; }
  bool hits(const Obj& other);

 private:
  HitMemo& memo_;
  OutlineCache& outlines_;
  const Question& question_;
  const Answer& answer_;
  bool body_set_ = false;
  bool outline_built_ = false;
  Poly outline_;
};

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

void HitMemo::set_body(const Question& question) {
  body_.set_id(question.id);
  body_.set_position(question.body.centre);
  body_.set_width(question.body.width);
  body_.set_height(question.body.height);
  body_.set_scale(question.body.scale);
  body_.set_angle(question.body.angle);
  body_.set_shape(question.body.shape);
}

bool HitMemo::Verdicts::hits(const Obj& other) {
  if (!passes_probe_filters(other, answer_.label, answer_.hittable)) return false;
  if (!body_set_) {
    memo_.set_body(question_);
    body_set_ = true;
  }
  if (!memo_.body_.might_hit(other)) return false;
  if (!outline_built_) {
    outline_.build_from(question_.body);
    outline_built_ = true;
  }
  return outlines_overlap(outline_, outlines_.outline(other));
}

void HitMemo::note_hits(SceneBase& scene, Answer& answer) {
  answer.hits.clear();
  for (const Candidate& c : answer.candidates) {
    if (c.hit) answer.hits.push_back(c.id);
  }
  for (CellMark& mark : answer.cells) {
    if (mark.item == nullptr) mark.item = scene.cell_item(mark.cell);
    mark.generation = mark.item == nullptr ? 0 : mark.item->generation();
  }
  answer.partition_stamp = scene.stamp();
}

bool HitMemo::update_in_place(SceneBase& scene, const Question& question, Answer& answer) {
  // The same cells with the same generations hold the same ids: the
  // candidates are those recorded, in the same order, at the same places in
  // the table, and an unchanged count means unchanged filters' fields and
  // geometry. A body at rest beside one moving neighbour finds that one
  // moved and tests it alone, without listing or copying the rest.
  bool moved = false;
  for (const Candidate& c : answer.candidates) {
    const std::uint64_t count = c.object->changes();
    if (count == c.changes) continue;
    // A kept count never has the placed bit: a placed candidate always
    // shows here, before anything is changed.
    if (count & ChangeCount::placed_bit) return false;
    moved = true;
  }
  if (!moved) return true;
  Verdicts verdicts(*this, scene, question, answer);
  bool flipped = false;
  for (Candidate& c : answer.candidates) {
    const std::uint64_t count = c.object->changes();
    if (count == c.changes) continue;
    const bool hit = verdicts.hits(*c.object);
    flipped = flipped || hit != c.hit;
    c.changes = count;
    c.hit = hit;
  }
  if (flipped) note_hits(scene, answer);
  return true;
}

bool HitMemo::bring_up_to_date(SceneBase& scene, const Question& question, Answer& answer) {
  // The body as Simulate::search holds it: what its covered cells and quick
  // rejects are made from.
  set_body(question);
  Verdicts verdicts(*this, scene, question, answer);
  verdicts.body_is_set();

  candidates_.clear();
  // The ids registered in the covered cells now, as the probe lists them.
  // A candidate's verdict is kept when its count did not move, else found
  // by Simulate::search's tests, in its order.
  Part& footprint = body_.footprint();
  footprint.set_partition(&scene);
  footprint.compute(body_);
  std::size_t k = 0;
  for (int id : footprint.neighbours(question.id)) {
    const Obj& other = scene.object(id);
    const std::uint64_t count = other.changes();
    if (count & ChangeCount::placed_bit) return false;
    while (k < answer.candidates.size() && answer.candidates[k].id < id) ++k;
    const Candidate* kept = k < answer.candidates.size() && answer.candidates[k].id == id
                                ? &answer.candidates[k]
                                : nullptr;
    const bool hit = kept != nullptr && kept->changes == count ? kept->hit : verdicts.hits(other);
    candidates_.push_back(Candidate{id, &other, count, hit});
  }

  answer.candidates.swap(candidates_);
  note_hits(scene, answer);
  return true;
}

const std::vector<int>* HitMemo::answer_of(SceneBase& scene, const Question& question,
                                           Answer& answer) {
  if (!answer.kept) return nullptr;
  const bool brought = cells_unchanged(scene, answer) ? update_in_place(scene, question, answer)
                                                      : bring_up_to_date(scene, question, answer);
  return brought ? &answer.hits : nullptr;
}

const std::vector<int>* HitMemo::recall(SceneBase& scene, const Question& question) {
  if (question.id < 0 || static_cast<std::size_t>(question.id) >= bodies_.size()) return nullptr;
  Body& body = bodies_[static_cast<std::size_t>(question.id)];
  if (asks(body.answers[body.last], question)) {
    return answer_of(scene, question, body.answers[body.last]);
  }
  for (std::size_t i = 0; i < answers_per_body; ++i) {
    if (i == body.last || !asks(body.answers[i], question)) continue;
    body.last = i;
    return answer_of(scene, question, body.answers[i]);
  }
  return nullptr;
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
  a.cells.clear();
  for (const Cell& cell : cells) {
    const PartitionItem* item = scene.cell_item(cell);
    a.cells.push_back(CellMark{cell, item, item == nullptr ? 0 : item->generation()});
  }
  a.partition_stamp = scene.stamp();
  a.candidates.clear();
  // Both lists ascend.
  std::size_t h = 0;
  for (int id : candidates) {
    const Obj& other = scene.object(id);
    while (h < hits.size() && hits[h] < id) ++h;
    const bool hit = h < hits.size() && hits[h] == id;
    a.candidates.push_back(Candidate{id, &other, other.changes(), hit});
  }
  a.hits = hits;
}

}  // namespace vertil
