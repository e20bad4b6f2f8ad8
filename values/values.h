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
// rules' frequent lookups go through a VarName, which tries the place the name
// had in the last table first (see values/var_name.h): the same cell, found
// with one comparison instead of the search.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/value.h"
#include "values/var_name.h"

namespace vertil {

class Values {
 public:
  using Entry = std::pair<std::string, Value>;

  void set_int(std::string_view name, int v) { cell(name).set_int(v); }
  int get_int(std::string_view name) { return cell(name).get_int(); }
  int add_int(std::string_view name, int d) { return add_int_to(cell(name), d); }

  void set_real(std::string_view name, double v) { cell(name).set_real(v); }
  double get_real(std::string_view name) { return cell(name).get_real(); }
  // Returns the new value truncated toward zero.
  int add_real(std::string_view name, double d) { return add_real_to(cell(name), d); }

  // The same operations through a name that remembers its place.
  void set_int(const VarName& name, int v) { cell(name).set_int(v); }
  int get_int(const VarName& name) { return cell(name).get_int(); }
  int add_int(const VarName& name, int d) { return add_int_to(cell(name), d); }
  void set_real(const VarName& name, double v) { cell(name).set_real(v); }
  double get_real(const VarName& name) { return cell(name).get_real(); }
  int add_real(const VarName& name, double d) { return add_real_to(cell(name), d); }

  void set_text(std::string_view name, std::string s) { cell(name).set_text(std::move(s)); }
  std::string get_text(std::string_view name) { return cell(name).get_text(); }

  void set_int2(std::string_view name, int v) { cell(name).set_int2(v); }
  int get_int2(std::string_view name) { return cell(name).get_int2(); }

  void set_point(std::string_view name, Point p) { cell(name).set_point(p); }
  Point get_point(std::string_view name) { return cell(name).get_point(); }

  // Creates the variable with kind 0 when absent; never changes the kind.
  void set_text2(std::string_view name, std::string s) { cell(name).set_text2(std::move(s)); }
  std::string get_text2(std::string_view name) { return cell(name).get_text2(); }

  void clear() { entries_.clear(); }
  // Does not create the variable.
  bool has(std::string_view name) const;

  // The variables in name order (for dumps and tests).
  const std::vector<Entry>& entries() const { return entries_; }
  // The stored cell, or null when the name is absent. Does not create it.
  const Value* find(std::string_view name) const;

 private:
  // The place of the name's entry, inserted fresh when absent.
  std::size_t place_of(std::string_view name);
  // The stored cell of the name, inserted fresh when absent.
  Value& cell(std::string_view name);
  // The same cell; the name's remembered place is tried first and updated.
  Value& cell(const VarName& name) {
    const std::size_t guess = name.place();
    if (guess < entries_.size() && entries_[guess].first == name.text()) {
      return entries_[guess].second;
    }
    return search_cell(name);
  }
  Value& search_cell(const VarName& name);
  // The cell's value after adding (kind integer) / the new real truncated.
  static int add_int_to(Value& v, int d);
  static int add_real_to(Value& v, double d);

  std::vector<Entry> entries_;
};

}  // namespace vertil
