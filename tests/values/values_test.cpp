#include "values/values.h"

#include <gtest/gtest.h>

#include <climits>

namespace vertil {
namespace {

TEST(ValueTest, FreshCellReadsZeroInEverySlot) {
  Value v;
  EXPECT_EQ(v.kind(), Value::none);
  EXPECT_EQ(v.get_int(), 0);
  EXPECT_EQ(v.get_real(), 0.0);
  EXPECT_EQ(v.get_text(), "");
  EXPECT_EQ(v.get_int2(), 0);
  EXPECT_EQ(v.get_point(), Point(0, 0));
  EXPECT_EQ(v.get_text2(), "");
}

TEST(ValueTest, SlotsAreIndependentAndKindFollowsTheLastSetter) {
  Value v;
  v.set_int(3);
  v.set_real(1.5);
  EXPECT_EQ(v.get_int(), 3);
  EXPECT_EQ(v.get_real(), 1.5);
  EXPECT_EQ(v.kind(), Value::real);

  Value r;
  r.set_real(2.0);
  EXPECT_EQ(r.get_int(), 0);

  Value t;
  t.set_text("a");
  t.set_text2("b");
  EXPECT_EQ(t.kind(), Value::text);
  EXPECT_EQ(t.get_text(), "a");
  EXPECT_EQ(t.get_text2(), "b");

  Value p;
  p.set_point(Point(1, 2));
  p.set_int2(7);
  EXPECT_EQ(p.kind(), Value::integer2);
  EXPECT_EQ(p.get_point(), Point(1, 2));
}

TEST(ValueTest, AddIntKeepsKindAndWrapsAround) {
  Value v;
  EXPECT_EQ(v.add_int(5), 5);
  EXPECT_EQ(v.kind(), Value::none);
  v.set_int(INT_MAX);
  EXPECT_EQ(v.add_int(1), INT_MIN);
}

TEST(ValuesTest, ReadingAnAbsentNameCreatesIt) {
  Values t;
  EXPECT_FALSE(t.has("x"));
  EXPECT_EQ(t.get_int("x"), 0);
  EXPECT_TRUE(t.has("x"));
  EXPECT_EQ(t.find("x")->kind(), Value::none);
}

TEST(ValuesTest, SlotsNeverConvert) {
  Values t;
  t.set_real("x", 2.5);
  EXPECT_EQ(t.get_int("x"), 0);
  EXPECT_EQ(t.get_real("x"), 2.5);
  t.set_int("x", 4);
  EXPECT_EQ(t.get_real("x"), 2.5);
  EXPECT_EQ(t.find("x")->kind(), Value::integer);
}

TEST(ValuesTest, AddIntCreatesThenAccumulatesWithKindInteger) {
  Values t;
  EXPECT_EQ(t.add_int("n", 5), 5);
  EXPECT_EQ(t.add_int("n", 5), 10);
  EXPECT_EQ(t.get_int("n"), 10);
  EXPECT_EQ(t.find("n")->kind(), Value::integer);
}

TEST(ValuesTest, AddRealReturnsTheNewValueTruncatedTowardZero) {
  Values t;
  EXPECT_EQ(t.add_real("r", 2.7), 2);
  EXPECT_DOUBLE_EQ(t.get_real("r"), 2.7);
  EXPECT_EQ(t.add_real("r", -5.4), -2);
  EXPECT_DOUBLE_EQ(t.get_real("r"), -2.7);
}

TEST(ValuesTest, SetText2CreatesWithKindZeroAndNeverChangesTheKind) {
  Values t;
  t.set_text2("t", "a");
  EXPECT_EQ(t.find("t")->kind(), Value::none);
  EXPECT_EQ(t.get_text("t"), "");
  EXPECT_EQ(t.get_text2("t"), "a");
  t.set_int("t", 1);
  t.set_text2("t", "b");
  EXPECT_EQ(t.find("t")->kind(), Value::integer);
}

TEST(ValuesTest, ClearRemovesEverything) {
  Values t;
  t.set_int("a", 1);
  t.set_text("b", "x");
  t.clear();
  EXPECT_FALSE(t.has("a"));
  EXPECT_FALSE(t.has("b"));
  EXPECT_EQ(t.get_int("a"), 0);
}

TEST(ValuesTest, NamesAreCaseSensitiveAndKeptInByteOrder) {
  Values t;
  t.set_int("b", 1);
  t.set_int("B", 2);
  t.set_int("", 3);
  t.set_int("a", 4);
  EXPECT_EQ(t.get_int("b"), 1);
  EXPECT_EQ(t.get_int("B"), 2);
  std::vector<std::string> names;
  for (const auto& [name, value] : t.entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "B", "a", "b"}));
}

TEST(ValuesTest, CopiesAreIndependent) {
  Values a;
  a.set_text("name", "first");
  Values b = a;
  b.set_text("name", "second");
  b.set_int("extra", 1);
  EXPECT_EQ(a.get_text("name"), "first");
  EXPECT_FALSE(a.has("extra"));
}

}  // namespace
}  // namespace vertil
