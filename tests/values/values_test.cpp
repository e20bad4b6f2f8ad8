/*
 * Tests the named value tables. A Value cell keeps one independent slot per type, so setters never
 * convert, and its kind follows the last typed setter. Values maps names, sorted by byte, to cells
 * and creates a cell when an absent name is read. A VarName remembers a place and a layout id from
 * its last lookup, and every lookup through it must land on the same cell a plain name finds,
 * however the table changed in between. Each write advances a write count, and a note made under a
 * rule's tag holds only until that count moves.
 */
#include "values/values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vertil {
namespace {

// A default cell reads as zero or empty in every slot and has kind none.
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
  // set_real left the integer slot alone; kind reports only the last typed setter.
  EXPECT_EQ(v.kind(), Value::real);

  Value r;
  r.set_real(2.0);
  EXPECT_EQ(r.get_int(), 0);

  Value t;
  t.set_text("a");
  // set_text2 fills its own slot without changing the kind that set_text gave.
  t.set_text2("b");
  EXPECT_EQ(t.kind(), Value::text);
  EXPECT_EQ(t.get_text(), "a");
  EXPECT_EQ(t.get_text2(), "b");

  Value p;
  p.set_point(Point(1, 2));
  p.set_int2(7);
  // set_int2 takes over the kind while the point slot keeps its value.
  EXPECT_EQ(p.kind(), Value::integer2);
  EXPECT_EQ(p.get_point(), Point(1, 2));
}

TEST(ValueTest, AddIntKeepsKindAndWrapsAround) {
  Value v;
  EXPECT_EQ(v.add_int(5), 5);
  // Unlike Values::add_int, the cell's own add_int leaves the kind as it was.
  EXPECT_EQ(v.kind(), Value::none);
  v.set_int(INT_MAX);
  // Integer addition wraps: INT_MAX plus 1 comes back as INT_MIN.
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
  // set_int writes only the integer slot, so the real slot keeps 2.5 while the kind moves to
  // integer.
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
  // The running value is 2.7 - 5.4 = -2.7, which truncates toward zero to -2, not down to -3.
  EXPECT_EQ(t.add_real("r", -5.4), -2);
  EXPECT_DOUBLE_EQ(t.get_real("r"), -2.7);
}

TEST(ValuesTest, SetText2CreatesWithKindZeroAndNeverChangesTheKind) {
  Values t;
  // On an absent name set_text2 creates a kind-none cell, and on an existing one it keeps whatever
  // kind the cell already had.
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
  // After clear, the read recreates a at zero instead of finding the old 1.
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
  // Byte order puts the empty name first, then B (0x42) before a (0x61) and b.
  EXPECT_EQ(names, (std::vector<std::string>{"", "B", "a", "b"}));
}

TEST(ValuesTest, CopiesAreIndependent) {
  Values a;
  a.set_text("name", "first");
  // The copy is deep: writes and inserts in b never reach a.
  Values b = a;
  b.set_text("name", "second");
  b.set_int("extra", 1);
  EXPECT_EQ(a.get_text("name"), "first");
  EXPECT_FALSE(a.has("extra"));
}

// A lookup through a name that remembers a place must do exactly what the
// plain name does, whatever place it remembers.
struct RememberedPlaceCase {
  const char* label;
  std::vector<std::string> names;  // the table before, each holding its index
  const char* name;
  std::size_t place;  // remembered before the lookups
};

class RememberedPlaceTest : public ::testing::TestWithParam<RememberedPlaceCase> {};

TEST_P(RememberedPlaceTest, FindsTheCellThePlainNameFinds) {
  const RememberedPlaceCase& c = GetParam();
  Values through_plain;
  for (std::size_t i = 0; i < c.names.size(); ++i) {
    // Name i holds i + 1 as its integer and i + 0.5 as its real, so landing on a wrong cell gives
    // a different value.
    through_plain.set_int(c.names[i], static_cast<int>(i) + 1);
    through_plain.set_real(c.names[i], 0.5 + static_cast<double>(i));
  }
  Values through_remembered = through_plain;
  const VarName name{c.name};
  // set_place works on a const VarName, so the remembered place is state that lookups update
  // through a const reference.
  name.set_place(c.place);

  EXPECT_EQ(through_remembered.get_int(name), through_plain.get_int(c.name));
  EXPECT_EQ(through_remembered.get_real(name), through_plain.get_real(c.name));
  EXPECT_EQ(through_remembered.add_int(name, 7), through_plain.add_int(c.name, 7));
  EXPECT_EQ(through_remembered.add_real(name, 2.75), through_plain.add_real(c.name, 2.75));
  through_remembered.set_real(name, -1.25);
  through_plain.set_real(c.name, -1.25);
  through_remembered.set_int(name, 40);
  through_plain.set_int(c.name, 40);
  // Equal entries show both tables wrote the same cell and, for an absent name, inserted it at the
  // same place.
  EXPECT_EQ(through_remembered.entries(), through_plain.entries());

  // The place is now the name's own, so the next lookup needs no search.
  const auto& entries = through_remembered.entries();
  ASSERT_LT(name.place(), entries.size());
  EXPECT_EQ(entries[name.place()].first, c.name);
}

// PastTheEnd remembers index 5 of a two-entry table; the prefix cases put rank beside rank_count,
// and OtherCaseThere puts Rank, which sorts before a, at place 0.
INSTANTIATE_TEST_SUITE_P(
    Places, RememberedPlaceTest,
    ::testing::Values(RememberedPlaceCase{"ItsOwnPlace", {"a", "rank", "z"}, "rank", 1},
                      RememberedPlaceCase{"AnotherNamesPlace", {"a", "rank", "z"}, "rank", 2},
                      RememberedPlaceCase{"PastTheEnd", {"a", "rank"}, "rank", 5},
                      RememberedPlaceCase{"AbsentNameIsCreatedInOrder", {"a", "rank", "z"}, "m", 1},
                      RememberedPlaceCase{"EmptyTable", {}, "rank", 0},
                      RememberedPlaceCase{"ALongerNameThere", {"a", "rank_count", "z"}, "rank", 1},
                      RememberedPlaceCase{"AShorterNameThere", {"a", "rank", "z"}, "rank_count", 1},
                      RememberedPlaceCase{"OtherCaseThere", {"Rank", "a"}, "rank", 0}),
    [](const ::testing::TestParamInfo<RememberedPlaceCase>& info) { return info.param.label; });

TEST(ValuesTest, OneRememberedNameServesTablesOfDifferentLayouts) {
  Values short_table;
  short_table.set_int("rank", 1);
  Values long_table;
  long_table.set_int("a", 0);
  long_table.set_int("b", 0);
  // rank sits at place 0 in one table and at place 2 in the other, so each read through the one
  // name follows a read made on the other layout.
  long_table.set_int("rank", 2);
  const VarName rank{"rank"};
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(short_table.get_int(rank), 1);
    EXPECT_EQ(long_table.get_int(rank), 2);
  }
  EXPECT_EQ(short_table.entries().size(), 1u);
  // The sizes show that no lookup through the name inserted anything.
  EXPECT_EQ(long_table.entries().size(), 3u);
}

// Every change a table can go through between two lookups of one name: the
// name's kept layout and place must never give another cell than the plain
// name finds. Each case seeds the VarName on the table (so it remembers the
// table's layout), changes the table, and compares the next lookups and
// writes with the plain name's on a copy.
struct KeptLayoutCase {
  const char* label;
  void (*change)(Values& table);
};

Values table_of(std::initializer_list<const char*> names) {
  Values t;
  int i = 1;
  // Names get 10, 20, 30 in the order given, so rank as the second name holds 20.
  for (const char* n : names) t.set_int(n, 10 * i++);
  return t;
}

// Each change runs after rank was seeded at place 1 of a, rank, z.
const KeptLayoutCase kept_layout_cases[] = {
    {"NothingChanged", [](Values&) {}},
    {"NameInsertedBeforeIt", [](Values& t) { t.set_int("b", 5); }},
    {"NameInsertedAfterIt", [](Values& t) { t.set_int("zz", 5); }},
    {"ReadOfAnAbsentNameInsertsIt", [](Values& t) { (void)t.get_real("aa"); }},
    {"ClearedAndRefilledInAnotherOrder",
     [](Values& t) {
       t.clear();
       t.set_int("z", 3);
       t.set_int("b", 2);
       // After the refill the sorted names are b, rank, z: rank is back at place 1, but in a table
       // of other names.
       t.set_int("rank", 1);
     }},
    {"ClearedTheNameAbsent", [](Values& t) { t.clear(); }},
    {"AssignedFromATableOfOtherNames",
     [](Values& t) {
       // Sorted, rank lands at place 3.
       t = table_of({"a", "b", "c", "rank", "x"});
     }},
    {"AssignedFromATableOfTheSameNamesInAnotherOrder",
     [](Values& t) {
       t = table_of({"z", "rank", "a"});
     }},
    {"MovedIntoFromATableOfOtherNames",
     [](Values& t) {
       Values other = table_of({"rank", "rank_count", "x"});
       // rank moves to place 0, with rank_count right after it.
       t = std::move(other);
     }},
    {"MovedFromThenRefilled",
     [](Values& t) {
       Values taker = std::move(t);
       // Refills the moved-from table; only its later contents are compared, not what the move
       // left in it.
       t.set_int("m", 1);
       t.set_int("rank", 2);
     }},
    {"MovedFromLeftEmpty", [](Values& t) { Values taker(std::move(t)); }},
};

class KeptLayoutTest : public ::testing::TestWithParam<KeptLayoutCase> {};

TEST_P(KeptLayoutTest, FindsTheCellThePlainNameFinds) {
  Values table = table_of({"a", "rank", "z"});
  const VarName rank{"rank"};
  // The first lookup through rank seeds its place and layout from this table.
  ASSERT_EQ(table.get_int(rank), 20);
  // Seeded: the name remembers this table's layout.
  ASSERT_EQ(rank.kept().layout, table.layout());

  GetParam().change(table);
  // plain is copied after the change, so both sides start from the same contents.
  Values plain = table;
  EXPECT_EQ(table.get_int(rank), plain.get_int("rank"));
  EXPECT_EQ(table.entries(), plain.entries());
  table.set_int(rank, 99);
  plain.set_int("rank", 99);
  // add_real adds to the real slot, which set_int leaves alone; from 0 both sides reach 0.5 and
  // return it truncated as 0.
  EXPECT_EQ(table.add_real(rank, 0.5), plain.add_real("rank", 0.5));
  EXPECT_EQ(table.entries(), plain.entries());
  // Found again, the name remembers the changed table's layout.
  EXPECT_EQ(rank.kept().layout, table.layout());
  ASSERT_LT(rank.place(), table.entries().size());
  EXPECT_EQ(table.entries()[rank.place()].first, "rank");
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptLayoutTest, ::testing::ValuesIn(kept_layout_cases),
                         [](const ::testing::TestParamInfo<KeptLayoutCase>& info) {
                           return info.param.label;
                         });

TEST(ValuesTest, TablesBuiltByTheSameInsertsShareALayoutOthersDoNot) {
  const Values first = table_of({"a", "rank", "z"});
  const Values second = table_of({"a", "rank", "z"});
  EXPECT_EQ(first.layout(), second.layout());
  // A three-name table gets a real layout id, distinct from no_layout.
  EXPECT_NE(first.layout(), name_layouts::no_layout);
  const Values fewer = table_of({"a", "rank"});
  const Values other = table_of({"a", "rank", "y"});
  EXPECT_NE(first.layout(), fewer.layout());
  EXPECT_NE(first.layout(), other.layout());
  // A default-built table starts in the empty layout.
  EXPECT_EQ(Values().layout(), name_layouts::empty);
  // Writing or reading a name already there keeps the layout.
  Values written = first;
  written.set_int("rank", 7);
  (void)written.get_int("z");
  EXPECT_EQ(written.layout(), first.layout());
}

TEST(ValuesTest, OneRememberedNameAlternatingBetweenLayoutsStaysRight) {
  Values blocks[] = {table_of({"a", "rank", "z"}), table_of({"rank", "z"}),
                     table_of({"a", "rank", "z"}), table_of({"a", "b", "c", "rank"})};
  const VarName rank{"rank"};
  for (int round = 0; round < 3; ++round) {
    for (Values& t : blocks) {
      // The expected value comes from a plain lookup, and each round raises every table's rank by
      // one.
      const int expected = t.find("rank")->get_int();
      EXPECT_EQ(t.get_int(rank), expected);
      t.set_int(rank, expected + 1);
      EXPECT_EQ(t.find("rank")->get_int(), expected + 1);
    }
  }
}

// A rule that noted a table's values takes them as known while the note
// holds: every change of the table must end it, and reads must not.
struct NoteCase {
  const char* label;
  void (*change)(Values& table);
  bool note_holds;
};

// One VarName at namespace scope serves every case, so its kept place and layout carry over from
// one case to the next.
const VarName noted_rank{"rank"};

const NoteCase note_cases[] = {
    {"NothingDone", [](Values&) {}, true},
    {"ReadsOfNamesThere",
     [](Values& t) {
       (void)t.get_int("rank");
       (void)t.get_real("a");
       (void)t.get_text("z");
       (void)t.get_int2("z");
       (void)t.get_point("a");
       (void)t.get_text2("rank");
       (void)t.get_int(noted_rank);
       (void)t.get_real(noted_rank);
       (void)t.find("rank");
       (void)t.has("absent");
     },
     true},
    {"CopiedOut", [](Values& t) { Values copy = t; }, true},
    {"ReadOfAnAbsentNameInsertsIt", [](Values& t) { (void)t.get_int("b"); }, false},
    {"SetIntToTheSameValue", [](Values& t) { t.set_int("rank", t.get_int("rank")); }, false},
    {"AddIntOfZero", [](Values& t) { t.add_int("rank", 0); }, false},
    {"SetReal", [](Values& t) { t.set_real("a", 1.5); }, false},
    {"AddReal", [](Values& t) { t.add_real("a", 0.5); }, false},
    {"SetText", [](Values& t) { t.set_text("z", "text"); }, false},
    {"SetInt2", [](Values& t) { t.set_int2("z", 2); }, false},
    {"SetPoint", [](Values& t) { t.set_point("z", Point(1, 2)); }, false},
    {"SetText2", [](Values& t) { t.set_text2("z", "second"); }, false},
    {"SetIntThroughAKeptName", [](Values& t) { t.set_int(noted_rank, 20); }, false},
    {"AddIntThroughAKeptName", [](Values& t) { t.add_int(noted_rank, 0); }, false},
    {"SetRealThroughAKeptName", [](Values& t) { t.set_real(noted_rank, 0); }, false},
    {"AddRealThroughAKeptName", [](Values& t) { t.add_real(noted_rank, 0); }, false},
    {"Cleared", [](Values& t) { t.clear(); }, false},
    {"AssignedFromACopyOfItself",
     [](Values& t) {
       const Values copy = t;
       // Assigning equal contents still ends the note.
       t = copy;
     },
     false},
    {"AssignedFromAnotherNotedTable",
     [](Values& t) {
       Values other = table_of({"a", "rank", "z"});
       // Even a source noted under the same tag 7 does not carry the note across an assignment.
       other.note_unchanged(7);
       t = other;
     },
     false},
    {"MovedIntoFromACopyOfItself",
     [](Values& t) {
       Values copy = t;
       t = std::move(copy);
     },
     false},
    {"MovedFrom", [](Values& t) { Values taker(std::move(t)); }, false},
};

class NoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTest, HoldsUntilTheTableChanges) {
  Values table = table_of({"a", "rank", "z"});
  table.note_unchanged(7);
  ASSERT_TRUE(table.unchanged_since_note(7));
  ASSERT_FALSE(table.unchanged_since_note(8)) << "another rule's tag";
  // The note holds exactly when the write count is unchanged, which the last check ties together.
  const std::uint64_t writes = table.writes();
  GetParam().change(table);
  EXPECT_EQ(table.unchanged_since_note(7), GetParam().note_holds);
  EXPECT_EQ(table.writes() == writes, GetParam().note_holds);
}

INSTANTIATE_TEST_SUITE_P(Changes, NoteTest, ::testing::ValuesIn(note_cases),
                         [](const ::testing::TestParamInfo<NoteCase>& info) {
                           return info.param.label;
                         });

TEST(ValuesTest, ANoteTravelsWithTheValuesItWasMadeOf) {
  EXPECT_FALSE(Values().unchanged_since_note(0)) << "no note before one is made";
  Values table = table_of({"a", "rank"});
  table.note_unchanged(3);
  // Copy construction carries the note along with the values.
  Values copy = table;
  EXPECT_TRUE(copy.unchanged_since_note(3));
  copy.set_int("rank", 5);
  EXPECT_FALSE(copy.unchanged_since_note(3));
  EXPECT_TRUE(table.unchanged_since_note(3)) << "the copy's write is not the source's";
  Values taker(std::move(table));
  // A move carries the note too, and the moved-to table holds rank's 20.
  EXPECT_TRUE(taker.unchanged_since_note(3));
  EXPECT_EQ(taker.get_int("rank"), 20);
  // A table assigned over never shows a count it showed before, so an old
  // note made of it cannot come back.
  Values target = table_of({"a"});
  const std::uint64_t before = target.writes();
  target = taker;
  EXPECT_GT(target.writes(), before);
  // Unlike copy construction, assignment leaves a count above the source's as well as above the
  // target's old one.
  EXPECT_GT(target.writes(), taker.writes());
}

}  // namespace
}  // namespace vertil
