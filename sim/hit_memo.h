// The answers of a scene's probes, remembered per body so that a probe asked
// again about a neighbourhood where nothing changed costs a comparison
// instead of the outline tests.
//
// A probe's hit list is a pure function of:
//   - the body: its id, centre, width, height, scale, angle and shape (the
//     cells it covers come from the centre, width and height; the quick
//     rejects and the outline from all of them; its own id is left out);
//   - the filters: label and hittable flag;
//   - the ids registered in the cells the body covers;
//   - for each of those ids: whether the object is ended, its label and
//     hittable flag (the filters), and for the ones that pass, the same
//     geometry as the body's (the quick rejects and the outline).
// Nothing else is read (variables, images, windows, layers are not). So an
// answer is kept with all of that: the body and filters as its key, the
// generation of every covered cell (each cell counts the changes of its id
// set, and a cell never entered counts as generation 0), and for each
// candidate the object in the scene's table and its change count
// (Obj::changes, which moves on with every change of the fields above). It
// is handed out again only when the key compares equal, the numbers as
// bits, and no cell generation and no candidate's change count moved. A
// candidate id that now names another object (ids are reused) names the
// same table slot, which was assigned over: its count moved. No answer is
// kept while a candidate is placed for its draw (its count carries the
// placed bit then, which no kept count has).
//
// Before any of that, the cells' change marks are read (see
// Partition::checked_now): the partition marks a cell whenever its ids
// change or the object in the table place of one of them changes, so a
// kept answer none of whose cells was marked since it was last found true
// holds, one comparison per cell. Otherwise the generations and counts
// decide, as below.
//
// The check reads the cells' items and the candidates where they were found
// at remember time, without looking them up again: an entered cell's item
// keeps its address for the partition's life, and an object's place in the
// table keeps its for the scene's (SceneBase::object).
//
// When some of that did change, the kept answer is brought up to date
// instead of dropped, as long as no neighbour is placed for its draw: the
// ids now registered in the covered cells are read again, a candidate whose
// count did not move keeps its verdict, and every other one goes through the
// probe's own tests (filters, quick rejects, outlines from the scene's
// outline cache), in the probe's order. So a resting body beside one moving
// neighbour tests that neighbour alone.
//
// Remembered answers are never wrong, only unused: a stale one is brought up
// to date or replaced at the next probe of that body. The memo is not
// carried into copies of the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/obj.h"
#include "engine/part.h"
#include "engine/partition.h"
#include "engine/scene_base.h"
#include "geometry/box.h"
#include "geometry/point.h"

namespace vertil {

class HitMemo {
 public:
  // What a probe is asked: the body's id and box (what its quick rejects,
  // covered cells and outline are made from), and the filters. The label is
  // viewed, not copied.
  struct Question {
    int id = -1;
    Box body;
    std::string_view label;
    int hittable = 0;
    // The body's age: not part of the question, only of when it was asked.
    int age = 0;
  };

  // The question of a probe whose body is the object moved to that centre.
  static Question question_at(const Obj& object, Point centre, std::string_view label,
                              int hittable);
  static Question question_of(const Obj& body, std::string_view label, int hittable);

  // The hit list remembered for the question, brought up to date when
  // anything it depends on has changed since; null when none is kept or when
  // a neighbour is placed for its draw. The list is the one a probe would
  // find now. Reads the scene's partition and objects (and builds outlines
  // in the scene's outline cache); the pointer stays good until the next
  // recall or remember.
  const std::vector<int>* recall(SceneBase& scene, const Question& question);
  // recall(scene, make()), for a question that `make` builds from what a
  // probe reads of the object alone (its id and geometry), the same way every
  // time for the same `way` (a nonzero number the caller gives each way of
  // making one). When the object is a place of the scene's table and has not
  // changed (Obj::changes) since it last got an answer this way, its question
  // is the one it asked then, and the answer found for it is looked at
  // without making the question again; a body at rest asks the same one
  // every frame.
  template <class Make>
  const std::vector<int>* recall_made(SceneBase& scene, const Obj& object, int way, Make make) {
    if (const std::vector<int>* known = recall_quiet(scene, object, way)) return known;
    if (const std::vector<int>* known = recall_unchanged(scene, object, way)) return known;
    const std::vector<int>* found = recall(scene, make());
    if (found != nullptr) note_made(scene, object, way);
    return found;
  }
  // Keeps the answer of a probe made just now in the scene: the cells the
  // body covered, the ids found there (ascending) and the hits among them.
  // The first time a question is asked only the question is noted; the answer
  // is kept when the body asks it again at another age. Bodies without a
  // table id (negative) are not remembered.
  void remember(SceneBase& scene, const Question& question, const std::vector<Cell>& cells,
                const std::vector<int>& candidates, const std::vector<int>& hits);

 private:
  struct Candidate {
    int id = 0;
    const Obj* object = nullptr;
    std::uint64_t changes = 0;
    bool hit = false;
    // A candidate missed twice: its box when the second miss was measured
    // and how far its centre may move from there, the rest of the box the
    // same bits, with the miss certain (separation_allowance). 0: none.
    double allowance = 0;
    Box clear_at;
  };
  struct CellMark {
    Cell cell;
    // The cell's item as Partition::watched_item gives it: null only for a
    // cell outside the dense grid that had not been entered, looked up
    // again then.
    const PartitionItem* item = nullptr;
    std::uint64_t generation = 0;
  };
  struct Answer {
    // A question asked once is only noted (its key and the body's age, no
    // answer): a moving body asks the same question only within one step,
    // and keeping those answers cost more than the memo saved. The answer is
    // kept when the body asks again at another age (a later step).
    bool valid = false;
    bool kept = false;
    int noted_age = 0;
    Box body;
    std::string label;
    int hittable = 0;
    std::vector<CellMark> cells;
    // The partition's stamp when the cells were last found as recorded:
    // while it is the same, no cell has changed.
    std::uint64_t partition_stamp = 0;
    // When the answer was last found true (Partition::checked_now; 0:
    // never): while no covered cell has been marked since, nothing it
    // depends on has changed.
    std::uint64_t checked = 0;
    // The cells' items side by side, for that check: watched_count of them,
    // 0 when some cell has no item or there are more than fit (the check
    // then always fails and the generations and counts decide).
    std::array<const PartitionItem*, 9> watched{};
    std::size_t watched_count = 0;
    // The latest mark of a region holding every covered cell, for the same
    // check with one comparison (Partition::region_mark); null when the
    // cells have none.
    const std::uint64_t* region = nullptr;
    std::vector<Candidate> candidates;
    std::vector<int> hits;
  };
  // A body at rest asks one question a frame; one that scans its neighbours
  // asks five (down and the four sides). Older answers make room round robin.
  static constexpr std::size_t answers_per_body = 6;
  struct Body {
    std::array<Answer, answers_per_body> answers;
    std::size_t next = 0;
    // The answer last asked for, looked at first: a body at rest asks the
    // same question every frame. (No two answers share a question.)
    std::size_t last = 0;
    // The last answer given through recall_made: to the question made
    // `made_way` from the table object at that address when its change
    // count was `made_changes` (null: none, or its slot since given to
    // another question). A count seen at a table place is never seen there
    // again after a change, so the same object and count make the same
    // question.
    const Obj* made_from = nullptr;
    std::uint64_t made_changes = 0;
    int made_way = 0;
    std::size_t made_answer = 0;
  };

  // recall_unchanged's commonest case, inline: the object unchanged since
  // it last got an answer this way, and no cell of that answer's region
  // (Partition::region_mark) marked since the answer was found true, with
  // no object placed for its draw. Null when any of that does not hold
  // (recall_unchanged then decides).
  const std::vector<int>* recall_quiet(const SceneBase& scene, const Obj& object, int way) {
    if (!object.at_table_place_of(scene) || scene.placed() != 0) return nullptr;
    const int id = object.id();
    if (id < 0 || static_cast<std::size_t>(id) >= bodies_.size()) return nullptr;
    Body& body = bodies_[static_cast<std::size_t>(id)];
    if (body.made_from != &object || body.made_changes != object.changes() ||
        body.made_way != way) {
      return nullptr;
    }
    const Answer& answer = body.answers[body.made_answer];
    if (!answer.kept || answer.region == nullptr || *answer.region >= answer.checked) {
      return nullptr;
    }
#ifdef VERTIL_PROBE_CROSS_CHECK
    check_region(scene, id, answer);
#endif
    body.last = body.made_answer;
    return &answer.hits;
  }

  static bool asks(const Answer& answer, const Question& question);
  // Whether no covered cell was marked since the answer was last found
  // true and no object of the table is placed for its draw: then the ids
  // and every candidate are as they were, without reading a candidate.
  static bool quiet_since_checked(const SceneBase& scene, const Answer& answer);
  // Whether no covered cell was marked since the answer was last found
  // true, cell by cell.
  static bool cells_quiet_since_checked(const Answer& answer);
#ifdef VERTIL_PROBE_CROSS_CHECK
  // Aborts unless the cells agree with a region found quiet.
  static void check_region(const SceneBase& scene, int id, const Answer& answer);
#endif
  // Fills the answer's watched items and region from its cell marks.
  static void watch_cells(const SceneBase& scene, Answer& answer);
  // Whether every covered cell has the generation recorded (so holds the
  // ids it held).
  // Notes the stamp the partition has when they do.
  static bool cells_unchanged(SceneBase& scene, Answer& answer);
  // Whether every candidate has the change count recorded.
  static bool candidates_unchanged(const Answer& answer);
  // Brings a kept answer up to date (see above); false, leaving it as it
  // was, when a neighbour is placed for its draw. With same_cells (every
  // cell's generation as recorded) the kept candidates are the ids, and the
  // cells are not listed again.
  // The body is the answer's own (the question's, bit for bit), of that id.
  bool bring_up_to_date(SceneBase& scene, int id, Answer& answer, bool same_cells);
  // The list of an answer of the body of that id, checked and brought up to
  // date.
  const std::vector<int>* answer_of(SceneBase& scene, int id, Answer& answer);
  // The answer kept for the question the object made `way` when it last got
  // one, if the object has not changed since; null otherwise.
  const std::vector<int>* recall_unchanged(SceneBase& scene, const Obj& object, int way);
  // Notes that the object's question made `way` was just answered by its
  // body's last answer.
  void note_made(const SceneBase& scene, const Obj& object, int way);

  std::vector<Body> bodies_;
  // Scratch for bring_up_to_date, kept for their buffers.
  std::vector<Candidate> candidates_;
  Obj body_{nullptr};
};

}  // namespace vertil
