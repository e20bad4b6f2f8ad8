// The ordered, case-sensitive table of named variables that every object,
// window and scene carries.
//
// Reading a name that was never written creates it (and yields zero); adding
// to an absent name creates it with the added amount. Names are compared as
// byte strings. Variables are only removed all at once by clear().
//
// Objects are copied many times a frame by the collision probes, so the table
// is a flat vector kept sorted by name: one allocation per copy, binary
// search per lookup, the same observable order as an ordered map. The
// rules' frequent lookups go through a VarName, which remembers the place the
// name had in the last table and that table's layout (see values/var_name.h
// and values/name_layouts.h): in a table of the same layout the same cell is
// found with one comparison of numbers, in another the place is tried first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/name_layouts.h"
#include "values/value.h"
#include "values/var_name.h"

namespace vertil {

// How many times a table of variables has been written: every write, every
// name inserted and every clear moves it on, and so does assigning another
// table over one (the count then moves past both, so a count read of one
// table is never read of it again after a change). A copy starts with the
// source's count, and holds the same values.
class WriteCount {
 public:
  WriteCount() = default;
  WriteCount(const WriteCount&) = default;
  WriteCount& operator=(const WriteCount& other) noexcept {
    count_ = (count_ > other.count_ ? count_ : other.count_) + 1;
    return *this;
  }
  ~WriteCount() = default;
  void bump() { ++count_; }
  std::uint64_t value() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

class Values {
 public:
  using Entry = std::pair<std::string, Value>;

  Values() = default;
  Values(const Values&) = default;
  Values& operator=(const Values&) = default;
  // The table moved from is left empty, of the empty layout.
  Values(Values&& other) noexcept
      : entries_(std::move(other.entries_)),
        layout_(other.layout_),
        writes_(other.writes_),
        noted_writes_(other.noted_writes_),
        noted_tag_(other.noted_tag_) {
    other.clear();
  }
  Values& operator=(Values&& other) noexcept {
    if (this != &other) {
      entries_ = std::move(other.entries_);
      layout_ = other.layout_;
      writes_ = other.writes_;
      other.clear();
    }
    return *this;
  }
  ~Values() = default;

  void set_int(std::string_view name, int v) { written(name).set_int(v); }
  int get_int(std::string_view name) { return cell(name).get_int(); }
  int add_int(std::string_view name, int d) { return add_int_to(written(name), d); }

  void set_real(std::string_view name, double v) { written(name).set_real(v); }
  double get_real(std::string_view name) { return cell(name).get_real(); }
  // Returns the new value truncated toward zero.
  int add_real(std::string_view name, double d) { return add_real_to(written(name), d); }

  // The same operations through a name that remembers its place.
  void set_int(const VarName& name, int v) { written(name).set_int(v); }
  int get_int(const VarName& name) { return cell(name).get_int(); }
  int add_int(const VarName& name, int d) { return add_int_to(written(name), d); }
  void set_real(const VarName& name, double v) { written(name).set_real(v); }
  double get_real(const VarName& name) { return cell(name).get_real(); }
  int add_real(const VarName& name, double d) { return add_real_to(written(name), d); }

  void set_text(std::string_view name, std::string s) { written(name).set_text(std::move(s)); }
  std::string get_text(std::string_view name) { return cell(name).get_text(); }

  void set_int2(std::string_view name, int v) { written(name).set_int2(v); }
  int get_int2(std::string_view name) { return cell(name).get_int2(); }

  void set_point(std::string_view name, Point p) { written(name).set_point(p); }
  Point get_point(std::string_view name) { return cell(name).get_point(); }

  // Creates the variable with kind 0 when absent; never changes the kind.
  void set_text2(std::string_view name, std::string s) { written(name).set_text2(std::move(s)); }
  std::string get_text2(std::string_view name) { return cell(name).get_text2(); }

  void clear() {
    entries_.clear();
    layout_ = name_layouts::empty;
    writes_.bump();
  }

  // Moves on with every change of the table (see WriteCount).
  std::uint64_t writes() const { return writes_.value(); }
  // A note that the table, as it is now, holds values a rule of its owner
  // has just read and will need again: unchanged_since_note(tag) holds
  // while nothing has been written since, so the rule may take them as
  // known instead of reading them. One note per table; the tag tells whose
  // it is. A copy carries the note with the values; a table assigned over
  // loses it.
  void note_unchanged(int tag) {
    noted_writes_ = writes_.value();
    noted_tag_ = tag;
  }
  bool unchanged_since_note(int tag) const {
    return noted_writes_ == writes_.value() && noted_tag_ == tag;
  }
  // Does not create the variable.
  bool has(std::string_view name) const;

  // The variables in name order (for dumps and tests).
  const std::vector<Entry>& entries() const { return entries_; }
  // The stored cell, or null when the name is absent. Does not create it.
  const Value* find(std::string_view name) const;
  // The layout of the names held (values/name_layouts.h): equal layouts
  // mean the same names at the same places.
  std::uint32_t layout() const { return layout_; }

 private:
  // The place of the name's entry, inserted fresh when absent.
  std::size_t place_of(std::string_view name);
  // The stored cell of the name, inserted fresh when absent.
  Value& cell(std::string_view name);
  // The same cell. In a table of the layout the name remembers, its place
  // is the cell's; otherwise the place is tried and the search made, and
  // what was found is remembered.
  Value& cell(const VarName& name) {
    const VarName::Kept kept = name.kept();
    if (kept.layout == layout_ && layout_ != name_layouts::no_layout) {
#ifdef VERTIL_PROBE_CROSS_CHECK
      check_kept_place(name, kept.place);
#endif
      return entries_[kept.place].second;
    }
    if (kept.place < entries_.size() && entries_[kept.place].first == name.text()) {
      name.keep(layout_, kept.place);
      return entries_[kept.place].second;
    }
    return search_cell(name);
  }
  Value& search_cell(const VarName& name);
  // The cell, for a write.
  Value& written(std::string_view name) {
    writes_.bump();
    return cell(name);
  }
  Value& written(const VarName& name) {
    writes_.bump();
    return cell(name);
  }
#ifdef VERTIL_PROBE_CROSS_CHECK
  // Aborts when the place kept for the layout is not the name's.
  void check_kept_place(const VarName& name, std::size_t place) const;
#endif
  // The cell's value after adding (kind integer) / the new real truncated.
  static int add_int_to(Value& v, int d);
  static int add_real_to(Value& v, double d);

  std::vector<Entry> entries_;
  std::uint32_t layout_ = name_layouts::empty;
  WriteCount writes_;
  // The count when the note was made; never a count before the first.
  std::uint64_t noted_writes_ = UINT64_MAX;
  int noted_tag_ = 0;
};

}  // namespace vertil
