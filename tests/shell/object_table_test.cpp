// The scene's object table: queued creation and destruction, the flush, id
// reuse and the range errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/shell/scene_fixture.h"

namespace vertil {
namespace {

using testing::callback_log;
using testing::logging_callback;

class ObjectTableTest : public ::testing::Test, public testing::SceneFixture {};

TEST_F(ObjectTableTest, ObjectsGetIdsInAddOrderAndStartInThatOrderAtTheFlush) {
  for (const char* label : {"first", "second", "third"}) {
    scene.add(make(label, 0, 0, 4, 4, logging_callback));
  }
  // add only queues: the objects get no ids and no init until flush.
  EXPECT_EQ(scene.pending_count(), 3u);
  EXPECT_TRUE(callback_log().empty()) << "nothing starts before the flush";
  scene.flush();
  // The flush starts each object once, in add order, with phase 0.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"first:0", "second:0", "third:0"}));
  // After three objects the scene's id reads 3.
  EXPECT_EQ(scene.id(), 3);
  for (int id = 0; id < 3; ++id) {
    EXPECT_EQ(scene.object(id).id(), id);
    EXPECT_EQ(scene.object(id).kind(), obj_kind::in_table);
    EXPECT_EQ(scene.object(id).owner(), &scene);
  }
  EXPECT_EQ(scene.object(1).label(), "second");
}

TEST_F(ObjectTableTest, FreedIdsAreReusedSmallestFirst) {
  // put places each object straight into the table, so these get ids 0 to 3.
  for (int i = 0; i < 4; ++i) put(make("o", 0, 0, 4, 4));
  scene.destroy_object_at(2);
  scene.destroy_object_at(1);
  // Destruction is flushed before creation, so the new objects already
  // take the freed ids in the same flush.
  scene.add(make("new-a", 0, 0, 4, 4));
  scene.add(make("new-b", 0, 0, 4, 4));
  scene.add(make("new-c", 0, 0, 4, 4));
  scene.flush();
  EXPECT_EQ(scene.object(1).label(), "new-a");
  EXPECT_EQ(scene.object(2).label(), "new-b");
  // The freed ids go out smallest first, not in destruction order, and the third object appends at
  // 4.
  EXPECT_EQ(scene.object(4).label(), "new-c");
  EXPECT_EQ(scene.id(), 5);
  // -1 means no freed id is left.
  EXPECT_EQ(scene.take_free_id(), -1);
}

TEST_F(ObjectTableTest, DestroyedObjectIsEndedAtOnceAndClearedAtTheFlush) {
  Obj o = make("victim", 0, 0, 4, 4, logging_callback);
  o.set_int("score", 7);
  const int id = put(o);
  scene.destroy_object_at(id);
  // destroy_object_at sets the ended flag at once, so the object drops out of the same frame's
  // draw.
  EXPECT_TRUE(scene.object(id).ended());
  EXPECT_EQ(scene.object(id).get_int("score"), 7) << "variables survive until the flush";
  callback_log().clear();
  draw_frame();
  EXPECT_TRUE(callback_log().empty()) << "a destroyed object is not drawn in its frame";
  scene.flush();
  EXPECT_FALSE(scene.object(id).has("score"));
  // After the flush the variable is gone and reads as 0. The label count and the free id show that
  // the object left its tables.
  EXPECT_EQ(scene.object(id).get_int("score"), 0);
  EXPECT_EQ(scene.labels().label_count("victim"), 0);
  EXPECT_EQ(scene.take_free_id(), id);
}

TEST_F(ObjectTableTest, DestroyingTwiceBeforeAFlushHasNoFurtherEffect) {
  const int a = put(make("a", 0, 0, 4, 4));
  const int b = put(make("b", 0, 0, 4, 4));
  scene.destroy_object_at(a);
  scene.destroy_object_at(a);
  scene.flush();
  EXPECT_EQ(scene.take_free_id(), a);
  // The second destroy freed nothing more, and the neighbour stays live.
  EXPECT_EQ(scene.take_free_id(), -1);
  EXPECT_FALSE(scene.object(b).ended());
}

TEST_F(ObjectTableTest, ReviveBeforeTheFlushKeepsSlotAndVariables) {
  Obj o = make("phoenix", 0, 0, 4, 4);
  o.set_int("lives", 3);
  const int id = put(o);
  scene.destroy_object_at(id);
  scene.object(id).set_ended(false);
  scene.flush();
  EXPECT_EQ(scene.object(id).get_int("lives"), 3);
  // Clearing the ended flag keeps the slot and variables, but the flush still drops the label
  // entry.
  EXPECT_EQ(scene.take_free_id(), -1);
  EXPECT_EQ(scene.labels().label_count("phoenix"), 0) << "it still leaves its tables";
}

struct RangeCase {
  const char* name;
  int table_size;
  int id;
};

class ObjectRangeTest : public ObjectTableTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ObjectRangeTest, OutOfRangeIdsThrowTheStandardText) {
  for (int i = 0; i < GetParam().table_size; ++i) put(make("o", 0, 0, 4, 4));
  // The unary + turns each captureless lambda into a plain function pointer, so the initializer
  // list has one element type.
  for (auto call :
       {+[](Loop&s, int id) { s.object(id); }, +[](Loop&s, int id) { s.destroy_object_at(id); }}) {
    try {
      call(scene, GetParam().id);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      // Both accessors report the same standard-library text, including for negative ids.
      EXPECT_STREQ(e.what(), "vector:: at(size_t)");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, ObjectRangeTest,
                         ::testing::Values(RangeCase{"one_past_the_end", 5, 5},
                                           RangeCase{"empty_table", 0, 0},
                                           RangeCase{"negative", 3, -1},
                                           RangeCase{"far_negative", 3, -100000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTableTest, ObjectWithoutLayerStartsButIsNeverSteppedOrDrawn) {
  const int id = put(make("loner", 0, 0, 4, 4, logging_callback, ""));
  // An empty layer still gets its init call when put.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"loner:0"}));
  scene.step();
  draw_frame();
  EXPECT_EQ(callback_log().size(), 1u);
  // Step and draw both pass over it, so it neither logs again nor ages.
  EXPECT_EQ(scene.object(id).age(), 0);
}

// Queues a child object from its init phase.
void spawner(Obj& o) {
  testing::logging_callback(o);
  if (o.phase() == phase::init && o.label() == "parent") {
    // Queues during the flush that started the parent.
    Loop::of(o).add(Obj(o.owner(), "child", "default", testing::logging_callback, 0, 0, 1, 1, 0));
  }
}

TEST_F(ObjectTableTest, ObjectsQueuedDuringTheFlushJoinTheSameFlush) {
  scene.add(make("parent", 0, 0, 4, 4, spawner));
  scene.add(make("sibling", 0, 0, 4, 4, logging_callback));
  scene.flush();
  // The child starts in the same flush, after everything queued before it, and takes the next id,
  // 2.
  EXPECT_EQ(callback_log(), (std::vector<std::string>{"parent:0", "sibling:0", "child:0"}));
  EXPECT_EQ(scene.object(2).label(), "child");
  EXPECT_EQ(scene.pending_count(), 0u);
}

TEST_F(ObjectTableTest, HittableObjectsEnterTheHitTable) {
  Obj a = make("a", 0, 0, 4, 4);
  a.set_hittable(true);
  put(make("b", 0, 0, 4, 4));
  const int id = put(a);
  // Only the hittable object is counted, although two objects are in the scene.
  EXPECT_EQ(scene.hit_table().count(), 1);
  EXPECT_EQ(scene.hit_table().id_at(0), id);
  EXPECT_EQ(scene.hit_table().object_at(0), &scene.object(id));
  scene.destroy_object_at(id);
  scene.flush();
  EXPECT_EQ(scene.hit_table().count(), 0);
  EXPECT_EQ(scene.hit_table().id_at(0), -1);
  // An empty hit table answers id -1 and a null object for slot 0.
  EXPECT_EQ(scene.hit_table().object_at(0), nullptr);
}

}  // namespace
}  // namespace vertil
