#include "sim/hit_memo.h"

#include <bit>

#include "engine/obj.h"
#include "engine/scene_base.h"
#include "sim/simulate.h"

namespace vertil {

namespace {

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A cell never entered has no item; entered ones count from 1.
std::uint64_t generation_of(const SceneBase& scene, Cell cell) {
  const PartitionItem* item = scene.cell_item(cell);
  return item == nullptr ? 0 : item->generation();
}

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

bool HitMemo::same(const Box& a, const Box& b) {
  return same_bits(a.x(), b.x()) && same_bits(a.y(), b.y()) && same_bits(a.width, b.width) &&
         same_bits(a.height, b.height) && same_bits(a.scale, b.scale) &&
         same_bits(a.angle, b.angle) && a.shape == b.shape;
}

bool HitMemo::asks(const Answer& answer, const Question& question) {
  return answer.valid && answer.hittable == question.hittable && same(answer.body, question.body) &&
         answer.label == question.label;
}

bool HitMemo::still_true(SceneBase& scene, const Answer& answer) {
  for (std::size_t i = 0; i < answer.cells.size(); ++i) {
    if (generation_of(scene, answer.cells[i]) != answer.generations[i]) return false;
  }
  // The same cells with the same generations hold the same ids: the
  // candidates are those recorded, in the same order.
  for (const Candidate& c : answer.candidates) {
    const Obj& other = scene.object(c.id);
    const bool passes = passes_probe_filters(other, answer.label, answer.hittable);
    if (passes != c.passed) return false;
    if (passes && !same(c.geometry, other.box())) return false;
  }
  return true;
}

const std::vector<int>* HitMemo::recall(SceneBase& scene, const Question& question) const {
  if (question.id < 0 || static_cast<std::size_t>(question.id) >= bodies_.size()) return nullptr;
  const Body& body = bodies_[static_cast<std::size_t>(question.id)];
  for (const Answer& answer : body.answers) {
    if (!asks(answer, question)) continue;
    return answer.kept && still_true(scene, answer) ? &answer.hits : nullptr;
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
  a.kept = true;
  a.cells = cells;
  a.generations.clear();
  for (const Cell& cell : cells) a.generations.push_back(generation_of(scene, cell));
  a.candidates.clear();
  for (int id : candidates) {
    const Obj& other = scene.object(id);
    Candidate c;
    c.id = id;
    c.passed = passes_probe_filters(other, question.label, question.hittable);
    if (c.passed) c.geometry = other.box();
    a.candidates.push_back(c);
  }
  a.hits = hits;
}

}  // namespace vertil
