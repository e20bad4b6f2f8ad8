// The probes' memo: a body asking again after any change a probe's answer
// depends on gets the answer a probe without memo gives, never the old one.
#include "sim/hit_memo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/loop.h"
#include "sim/actions.h"
#include "sim/probe_cache.h"
#include "sim/simulate.h"
#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

class HitMemoTest : public ::testing::Test, public testing::SceneFixture {
 protected:
  // A hittable 32 x 32 square put in `window`.
  int put_square(const std::string& label, double left, double top, const std::string& window = "",
                 Callback callback = testing::quiet_callback) {
    Obj o = make(label, left, top, 32, 32, callback);
    o.set_hittable(true);
    return put(o, window);
  }

  // The hits of the body with that id, asked through the scene's memo one
  // step after the last question (the memo keeps answers to questions asked
  // again in a later step).
  std::vector<int> remembered_hits(int body, std::string_view label, int hittable) {
    scene.object(body).add_age(1);
    Simulate probe(scene.object(body));
    probe.find_hits(label, hittable);
    return probe.hit_list();
  }

  // The same asked of a scene that has forgotten every answer.
  std::vector<int> fresh_hits(int body, std::string_view label, int hittable) {
    scene.set_cache(nullptr);
    return remembered_hits(body, label, hittable);
  }
};

struct ChangeCase {
  const char* name;
  const char* label;  // the probe's label filter
  int hittable;       // the probe's hittable filter
  // Changes the scene around a body at left-top (84, 84), 32 x 32, with a
  // hittable "block" 32 x 32 at left-top (112, 112) (its corner overlaps the
  // body's), object `other`.
  std::function<void(Loop& scene, int body, int other)> change;
  bool hit_after;  // whether `other` (or what took its id) is hit afterwards
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class HitMemoChange : public HitMemoTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each change is made after the body asked twice (so its answer is kept);
// the next answer must be the fresh one, and must differ from the old one
// (so a memo that missed the change would fail).
TEST_P(HitMemoChange, NextAnswerIsTheFreshOne) {
  const ChangeCase& c = GetParam();
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  put_square("block", 300, 300);  // far away, never hit
  const std::vector<int> before = remembered_hits(body, c.label, c.hittable);
  ASSERT_EQ(before, (std::vector<int>{other}));
  ASSERT_EQ(remembered_hits(body, c.label, c.hittable), before);

  c.change(scene, body, other);
  const std::vector<int> after = remembered_hits(body, c.label, c.hittable);
  EXPECT_EQ(after, fresh_hits(body, c.label, c.hittable));
  EXPECT_EQ(after, c.hit_after ? std::vector<int>{other} : std::vector<int>{});
  EXPECT_NE(after, before);
}

void move_to(Obj& o, double x, double y) {
  o.set_position(Point(x, y));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HitMemoChange,
    ::testing::Values(
        // Moved within the cells it is registered in, without a step: the
        // partition does not change, only the object.
        ChangeCase{"moved_out_of_reach_without_a_step", "", 1,
                   [](Loop& s, int, int o) { move_to(s.object(o), 133, 133); }, false},
        // Stepped within the cells it is registered in: the cells keep
        // their ids and generations, the object's count moves.
        ChangeCase{"moved_out_of_reach_and_repartitioned_within_its_cells", "", 1,
                   [](Loop& s, int, int o) {
                     const std::vector<Cell> before = s.object(o).footprint().cells();
                     move_to(s.object(o), 133, 133);
                     s.object(o).update_partition();
                     ASSERT_EQ(s.object(o).footprint().cells(), before);
                   },
                   false},
        ChangeCase{"moved_and_repartitioned", "", 1,
                   [](Loop& s, int, int o) {
                     move_to(s.object(o), 200, 200);
                     s.object(o).update_partition();
                   },
                   false},
        ChangeCase{"ended_but_still_registered", "", 1,
                   [](Loop& s, int, int o) { s.object(o).set_ended(true); }, false},
        ChangeCase{"destroyed", "", 1, [](Loop& s, int, int o) { s.destroy_object_at(o); }, false},
        ChangeCase{"made_unhittable", "", 1,
                   [](Loop& s, int, int o) { s.object(o).set_hittable(false); }, false},
        ChangeCase{"relabelled", "block", -1,
                   [](Loop& s, int, int o) { s.object(o).set_label("wall"); }, false},
        ChangeCase{"shrunk_in_scale", "", 1,
                   [](Loop& s, int, int o) { s.object(o).set_scale(0.5); }, false},
        ChangeCase{"narrowed", "", 1,
                   [](Loop& s, int, int o) {
                     s.object(o).set_width(16);
                     s.object(o).set_height(16);
                   },
                   false},
        ChangeCase{"turned", "", 1, [](Loop& s, int, int o) { s.object(o).set_angle(45); }, false},
        ChangeCase{"made_a_circle", "", 1, [](Loop& s, int, int o) { s.object(o).set_shape(1); },
                   false},
        // Every other setter of what a probe reads, each on its own.
        ChangeCase{"moved_by_move_x", "", 1, [](Loop& s, int, int o) { s.object(o).move_x(21); },
                   false},
        ChangeCase{"moved_by_move_y", "", 1, [](Loop& s, int, int o) { s.object(o).move_y(21); },
                   false},
        ChangeCase{"placed_by_x_span", "", 1,
                   [](Loop& s, int, int o) { s.object(o).set_x_span(140, 0); }, false},
        ChangeCase{"placed_by_y_span", "", 1,
                   [](Loop& s, int, int o) { s.object(o).set_y_span(140, 0); }, false},
        ChangeCase{"moved_along_an_angle", "", 1,
                   [](Loop& s, int, int o) { s.object(o).move_along(45, 30); }, false},
        ChangeCase{"turned_by_turn", "", 1, [](Loop& s, int, int o) { s.object(o).turn(45); },
                   false},
        ChangeCase{"shrunk_by_add_scale", "", 1,
                   [](Loop& s, int, int o) { s.object(o).add_scale(-0.5); }, false},
        ChangeCase{"made_unhittable_by_toggle", "", 1,
                   [](Loop& s, int, int o) { s.object(o).toggle_hittable(); }, false},
        // Another object assigned over the neighbour's place in the table,
        // its change count brought level with the neighbour's first: the
        // place must still count as changed.
        ChangeCase{"assigned_over_with_an_equal_count", "", 1,
                   [](Loop& s, int, int o) {
                     Obj far(&s, "block", "default", testing::quiet_callback, 400, 20, 32, 32, 0);
                     far.set_hittable(true);
                     Obj& place = s.object(o);
                     while (far.changes() < place.changes()) far.set_ended(false);
                     ASSERT_EQ(far.changes(), place.changes());
                     place = far;
                   },
                   false},
        ChangeCase{"moved_over_by_an_unhittable_one_with_an_equal_count", "", 1,
                   [](Loop& s, int, int o) {
                     // The same place, not hittable.
                     Obj far(&s, "block", "default", testing::quiet_callback, 112, 112, 32, 32, 0);
                     Obj& place = s.object(o);
                     while (far.changes() < place.changes()) far.set_ended(false);
                     ASSERT_EQ(far.changes(), place.changes());
                     place = std::move(far);
                   },
                   false},
        // Registered where its footprint no longer records: the cells it
        // is still held in must learn of the move all the same.
        ChangeCase{"moved_after_its_footprint_was_computed_elsewhere", "", 1,
                   [](Loop& s, int, int o) {
                     Obj& neighbour = s.object(o);
                     const std::vector<Cell> registered = neighbour.footprint().cells();
                     Obj elsewhere = neighbour;
                     elsewhere.set_position(Point(400, 400));
                     neighbour.footprint().compute(elsewhere);
                     ASSERT_NE(neighbour.footprint().cells(), registered);
                     move_to(neighbour, 133, 133);
                   },
                   false},
        ChangeCase{"id_reused_far_away", "", 1,
                   [](Loop& s, int, int o) {
                     s.destroy_object_at(o);
                     s.flush();
                     Obj far(&s, "block", "default", testing::quiet_callback, 400, 20, 32, 32, 0);
                     far.set_hittable(true);
                     s.window("")->add(far);
                     s.flush();
                     ASSERT_EQ(s.object(o).x(), 416);
                   },
                   false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Changes that bring a hit in, from a remembered miss.
TEST_F(HitMemoTest, ObjectArrivingIsSeen) {
  const int body = put_square("player", 84, 84);
  const int far = put_square("block", 300, 300);
  ASSERT_TRUE(remembered_hits(body, any_label, 1).empty());
  ASSERT_TRUE(remembered_hits(body, any_label, 1).empty());

  // A new object in the body's cells.
  const int arrived = put_square("block", 100, 70);
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{arrived}));
  // One moved in from afar without a step (still registered far away: the
  // probe does not see it, with or without the memo).
  move_to(scene.object(far), 100, 130);
  EXPECT_EQ(remembered_hits(body, any_label, 1), fresh_hits(body, any_label, 1));
  // The same object repartitioned where it now stands.
  scene.object(far).update_partition();
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{far, arrived}));
  EXPECT_EQ(remembered_hits(body, any_label, 1), fresh_hits(body, any_label, 1));
}

TEST_F(HitMemoTest, BodyChangesAreNewQuestions) {
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  scene.object(body).set_scale(0.5);
  EXPECT_TRUE(remembered_hits(body, any_label, 1).empty());
  scene.object(body).set_scale(1);
  scene.object(body).move(-10, -10);
  EXPECT_TRUE(remembered_hits(body, any_label, 1).empty());
  scene.object(body).move(10, 10);
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  // Another filter is another question.
  EXPECT_TRUE(remembered_hits(body, "wall", any_hittable).empty());
  EXPECT_EQ(remembered_hits(body, "block", any_hittable), (std::vector<int>{other}));
}

// What makes the memo worth having: an answer asked twice is kept through
// changes it does not depend on, and only through those.
TEST_F(HitMemoTest, AnswerIsKeptThroughUnrelatedChanges) {
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  const int far = put_square("block", 300, 300);
  HitMemo& memo = probe_cache(scene).hits();
  const HitMemo::Question question = HitMemo::question_of(scene.object(body), any_label, 1);
  remembered_hits(body, any_label, 1);
  EXPECT_EQ(memo.recall(scene, question), nullptr) << "kept after one question";
  // Asked again within the same step: still not kept.
  Simulate(scene.object(body)).find_hits(any_label, 1);
  EXPECT_EQ(memo.recall(scene, question), nullptr) << "kept within one step";
  remembered_hits(body, any_label, 1);
  ASSERT_NE(memo.recall(scene, question), nullptr);
  EXPECT_EQ(*memo.recall(scene, question), (std::vector<int>{other}));

  // Elsewhere: an object moving and repartitioning, one arriving, one
  // ending; and the neighbour's variables and picture.
  scene.object(far).move(50, 0);
  scene.object(far).update_partition();
  put_square("block", 400, 40);
  scene.destroy_object_at(far);
  scene.object(other).set_int("dead_count", 5);
  scene.object(other).set_image("square32x32", 3);
  ASSERT_NE(memo.recall(scene, question), nullptr);
  EXPECT_EQ(*memo.recall(scene, question), (std::vector<int>{other}));

  // A neighbour moved out of reach without a step (its cells stay as they
  // were): the answer is the one a probe finds now.
  scene.object(other).move(21, 21);
  ASSERT_NE(memo.recall(scene, question), nullptr);
  EXPECT_TRUE(memo.recall(scene, question)->empty());
}

// A copied scene holds its objects in its own cells: a change made in the
// copy reaches the answers the copy keeps, and none of the source's, and
// the other way round.
TEST_F(HitMemoTest, CopiedSceneKeepsItsAnswersApart) {
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  const auto ask = [&](Loop& in) {
    in.object(body).add_age(1);
    Simulate probe(in.object(body));
    probe.find_hits(any_label, 1);
    return probe.hit_list();
  };
  ASSERT_EQ(ask(scene), (std::vector<int>{other}));
  ASSERT_EQ(ask(scene), (std::vector<int>{other}));
  Loop copy(scene, scene.hub());
  ASSERT_EQ(ask(copy), (std::vector<int>{other}));
  ASSERT_EQ(ask(copy), (std::vector<int>{other}));
  HitMemo& copy_memo = probe_cache(copy).hits();
  ASSERT_NE(copy_memo.recall(copy, HitMemo::question_of(copy.object(body), any_label, 1)), nullptr)
      << "the copy keeps an answer of its own";

  move_to(copy.object(other), 133, 133);
  EXPECT_TRUE(ask(copy).empty());
  EXPECT_EQ(ask(scene), (std::vector<int>{other}));
  scene.object(other).set_hittable(false);
  EXPECT_TRUE(ask(scene).empty());
  move_to(copy.object(other), 120, 120);
  EXPECT_EQ(ask(copy), (std::vector<int>{other}));
  copy.set_cache(nullptr);
  EXPECT_EQ(ask(copy), (std::vector<int>{other}));
}

std::function<void(Obj&)>& draw_hook() {
  static std::function<void(Obj&)> hook;
  return hook;
}

void hooked_draw(Obj& o) {
  if (o.phase() == phase::draw && draw_hook()) draw_hook()(o);
}

// While a neighbour is drawn it stands in screen coordinates, moved by its
// window's corner: a probe asked then finds it there, not where the kept
// answer saw it; and once it is back, the answer kept before holds again.
TEST_F(HitMemoTest, NeighbourBeingDrawnIsSeenWhereItIsDrawn) {
  scene.open_window("w", nullptr, 40, 40, 400, 400);
  const int body = put_square("player", 84, 84, "w");
  const int other = put_square("block", 112, 112, "w", hooked_draw);
  ASSERT_EQ(scene.object(other).label(), "block");
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));

  std::vector<std::vector<int>> during;
  bool hit_then = true;
  draw_hook() = [&](Obj& drawn) {
    hit_then = scene.object(body).hits(drawn);
    during.push_back(remembered_hits(body, any_label, 1));
    during.push_back(remembered_hits(body, any_label, 1));
  };
  draw_frame();
  draw_hook() = nullptr;
  ASSERT_FALSE(hit_then) << "the window does not move the neighbour out of reach";
  EXPECT_EQ(during, (std::vector<std::vector<int>>{{}, {}}));
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  EXPECT_EQ(remembered_hits(body, any_label, 1), fresh_hits(body, any_label, 1));
}

// With the cells as they were, only the neighbours that changed are tested
// again: one leaving reach and one coming into it within their cells change
// the answer both ways, one left alone keeps its verdict. And when another
// neighbour is placed for its draw at the same time, the answer is found
// again after the draw, not left half brought up to date.
TEST_F(HitMemoTest, NeighboursChangedWithinTheirCellsAreTestedAgain) {
  scene.open_window("w", nullptr, 40, 40, 400, 400);
  const int body = put_square("player", 84, 84, "w");
  const int leaving = put_square("block", 112, 112, "w");
  // Beside the body; drawn, moved by the window's corner, below it.
  const int drawn = put_square("block", 60, 84, "w", hooked_draw);
  const int coming = put_square("block", 84, 130, "w");
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{leaving, drawn}));
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{leaving, drawn}));

  move_to(scene.object(leaving), 133, 133);
  std::vector<std::vector<int>> during;
  draw_hook() = [&](Obj&) { during.push_back(remembered_hits(body, any_label, 1)); };
  draw_frame();
  draw_hook() = nullptr;
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], (std::vector<int>{})) << "the drawn one stands in screen coordinates";
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{drawn}));
  EXPECT_EQ(remembered_hits(body, any_label, 1), fresh_hits(body, any_label, 1));

  move_to(scene.object(coming), 100, 126);
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{drawn, coming}));
  move_to(scene.object(leaving), 120, 120);
  EXPECT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{leaving, drawn, coming}));
  EXPECT_EQ(remembered_hits(body, any_label, 1), fresh_hits(body, any_label, 1));
}

// The motion step of a resting body answers from the memo without a probe:
// it must still notice its support going, whichever way it goes.
struct SupportCase {
  const char* name;
  std::function<void(Loop& scene, int support)> remove;
};

void PrintTo(const SupportCase& c, std::ostream* os) {
  *os << c.name;
}

class HitMemoResting : public HitMemoTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(HitMemoResting, LosingTheSupportStartsAFall) {
  // A body resting half a pixel above a support, both with the variables the
  // motion step reads.
  Obj b = make("block", 100, 67.5, 32, 32);
  b.set_hittable(true);
  b.set_int("action_fallFlag", 0);
  b.set_real("action_moveCount", 0);
  const int body = put(b);
  const int support = put_square("block", 100, 100);
  for (int frame = 0; frame < 3; ++frame) {
    scene.object(body).add_age(1);
    run_actions(scene.object(body));
    ASSERT_EQ(scene.object(body).get_int("action_fallFlag"), 0) << frame;
  }
  GetParam().remove(scene, support);
  scene.object(body).add_age(1);
  run_actions(scene.object(body));
  EXPECT_EQ(scene.object(body).get_int("action_fallFlag"), 1);
  EXPECT_EQ(scene.object(body).get_real("action_fallCount"), 0);
  EXPECT_EQ(scene.object(body).y(), 83.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HitMemoResting,
    ::testing::Values(
        SupportCase{"destroyed", [](Loop& s, int o) { s.destroy_object_at(o); }},
        SupportCase{"slid_away_without_a_step", [](Loop& s, int o) { s.object(o).move(40, 0); }},
        SupportCase{"ended", [](Loop& s, int o) { s.object(o).set_ended(true); }},
        SupportCase{"made_unhittable", [](Loop& s, int o) { s.object(o).set_hittable(false); }},
        SupportCase{"lowered_by_two_pixels", [](Loop& s, int o) { s.object(o).move(0, 2); }}),
    [](const ::testing::TestParamInfo<SupportCase>& info) { return std::string(info.param.name); });

// A body that has not changed finds its answer without making its question
// again (HitMemo::recall_made); any change of the body itself, or its answer
// given up for other questions, must make it again, and the answer must be
// the fresh one either way.
struct MadeCase {
  const char* name;
  // Changes the scene around the body (left-top (84, 84), 32 x 32) with a
  // hittable "block" `other` whose corner overlaps it.
  std::function<void(Loop& scene, int body, int other)> change;
  bool made_again;
};

void PrintTo(const MadeCase& c, std::ostream* os) {
  *os << c.name;
}

class HitMemoMade : public HitMemoTest, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(HitMemoMade, UnchangedBodyAsksWithoutMakingItsQuestion) {
  const MadeCase& c = GetParam();
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));

  int made = 0;
  const auto ask = [&]() -> std::vector<int> {
    Obj& asker = scene.object(body);
    const std::vector<int>* hits =
        probe_cache(scene).hits().recall_made(scene, asker, 3, [&asker, &made] {
          ++made;
          return HitMemo::question_of(asker, any_label, 1);
        });
    return hits == nullptr ? std::vector<int>{-1} : *hits;
  };
  ASSERT_EQ(ask(), (std::vector<int>{other}));
  ASSERT_EQ(made, 1);
  ASSERT_EQ(ask(), (std::vector<int>{other}));
  ASSERT_EQ(made, 1) << "the second time the question is not made";

  c.change(scene, body, other);
  const std::vector<int> after = ask();
  EXPECT_EQ(made, c.made_again ? 2 : 1);
  // Not kept (-1) or the answer a probe gives now.
  if (after != std::vector<int>{-1}) {
    EXPECT_EQ(after, fresh_hits(body, any_label, 1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HitMemoMade,
    ::testing::Values(
        MadeCase{"nothing_changed", [](Loop&, int, int) {}, false},
        MadeCase{"variables_and_age_changed",
                 [](Loop& s, int b, int) {
                   s.object(b).set_int("action_fallFlag", 1);
                   s.object(b).add_age(5);
                 },
                 false},
        MadeCase{"neighbour_moved_away",
                 [](Loop& s, int, int o) {
                   move_to(s.object(o), 200, 200);
                   s.object(o).update_partition();
                 },
                 false},
        MadeCase{"moved", [](Loop& s, int b, int) { s.object(b).move(-10, -10); }, true},
        MadeCase{"moved_and_back",
                 [](Loop& s, int b, int) {
                   s.object(b).move(-10, -10);
                   s.object(b).move(10, 10);
                 },
                 true},
        MadeCase{"shrunk", [](Loop& s, int b, int) { s.object(b).set_scale(0.5); }, true},
        MadeCase{"turned", [](Loop& s, int b, int) { s.object(b).set_angle(45); }, true},
        MadeCase{"reshaped", [](Loop& s, int b, int) { s.object(b).set_shape(1); }, true},
        MadeCase{"narrowed", [](Loop& s, int b, int) { s.object(b).set_width(8); }, true},
        MadeCase{"assigned_a_copy_of_itself",
                 [](Loop& s, int b, int) {
                   const Obj copy = s.object(b);
                   s.object(b) = copy;
                 },
                 true},
        MadeCase{"answer_given_up_for_other_questions",
                 [](Loop& s, int b, int) {
                   // One new question more than the body keeps answers.
                   Simulate probe(s.object(b));
                   for (int k = 1; k <= 7; ++k) {
                     probe.try_at(Point(100 + k, 100), any_label, 1);
                   }
                 },
                 true}),
    [](const ::testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

TEST_F(HitMemoTest, ACopyOfABodyAlwaysMakesItsQuestion) {
  const int body = put_square("player", 84, 84);
  const int other = put_square("block", 112, 112);
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  ASSERT_EQ(remembered_hits(body, any_label, 1), (std::vector<int>{other}));
  int made = 0;
  HitMemo& memo = probe_cache(scene).hits();
  const auto ask = [&](const Obj& asker) {
    return memo.recall_made(scene, asker, 3, [&asker, &made] {
      ++made;
      return HitMemo::question_of(asker, any_label, 1);
    });
  };
  // Outside the table a count may come back at an address another object
  // had, so the question is made every time.
  for (int round = 1; round <= 2; ++round) {
    const Obj copy = scene.object(body);
    const std::vector<int>* hits = ask(copy);
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(*hits, (std::vector<int>{other}));
    EXPECT_EQ(made, round);
  }
  // A copy moved after it asked, at the same address and with the count
  // any copy moved once has, asks another question.
  Obj copy = scene.object(body);
  ASSERT_NE(ask(copy), nullptr);
  copy.move(-10, -10);
  EXPECT_EQ(ask(copy), nullptr) << "a question never asked before is not kept";
  EXPECT_EQ(made, 4);
}

// A body covering 3 x 3 cells whose answer is looked at through the
// region of its cells: a neighbour changing within one covered cell alone,
// at the region's edge, must be seen.
struct EdgeCellCase {
  const char* name;
  Point from;  // the neighbour's left-top before and after; 4 x 4, within one cell
  Point to;
};

void PrintTo(const EdgeCellCase& c, std::ostream* os) {
  *os << c.name;
}

class HitMemoEdgeCell : public HitMemoTest, public ::testing::WithParamInterface<EdgeCellCase> {};

TEST_P(HitMemoEdgeCell, ChangeInOneCoveredCellIsSeen) {
  const EdgeCellCase& c = GetParam();
  // Box 100..132 both ways, covering cells 2 to 4 both ways; the
  // neighbour at 130 reaches into it, at 140 not.
  const int body = put_square("player", 100, 100);
  Obj n = make("block", c.from.real(), c.from.imag(), 4, 4);
  n.set_hittable(true);
  const int other = put(n);
  const std::vector<Cell> cells_before = scene.object(other).footprint().cells();
  ASSERT_EQ(cells_before.size(), 1U);
  const std::vector<int> before = fresh_hits(body, any_label, 1);
  const auto ask = [&]() -> std::vector<int> {
    Obj& asker = scene.object(body);
    asker.add_age(1);
    const std::vector<int>* hits = probe_cache(scene).hits().recall_made(
        scene, asker, 3, [&asker] { return HitMemo::question_of(asker, any_label, 1); });
    return hits == nullptr ? std::vector<int>{-1} : *hits;
  };
  // Kept, then found again without a change.
  ASSERT_EQ(remembered_hits(body, any_label, 1), before);
  ASSERT_EQ(remembered_hits(body, any_label, 1), before);
  ASSERT_EQ(ask(), before);
  ASSERT_EQ(ask(), before);

  Obj& o = scene.object(other);
  o.set_position(Point(c.to.real() + 2, c.to.imag() + 2));
  o.update_partition();
  ASSERT_EQ(o.footprint().cells(), cells_before) << "the neighbour stays in its cell";
  const std::vector<int> after = ask();
  EXPECT_EQ(after, fresh_hits(body, any_label, 1));
  EXPECT_NE(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HitMemoEdgeCell,
    ::testing::Values(EdgeCellCase{"last_column_and_row_leaving", {130, 130}, {140, 140}},
                      EdgeCellCase{"last_column_and_row_coming", {140, 140}, {130, 130}},
                      EdgeCellCase{"last_column_leaving", {130, 106}, {140, 106}},
                      EdgeCellCase{"last_row_coming", {106, 140}, {106, 130}}),
    [](const ::testing::TestParamInfo<EdgeCellCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace vertil
