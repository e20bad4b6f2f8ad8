/*
 * Every lookup that may create a name goes through place_of, which keeps the sorted order, the
 * layout and the write count in step; find and has only search.
 */
#include "values/values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vertil {

namespace {

// Compares an entry with a bare name, so lower_bound can search without building an Entry.
struct NameLess {
  bool operator()(const Values::Entry& e, std::string_view name) const { return e.first < name; }
};

}  // namespace

std::size_t Values::place_of(std::string_view name) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name, NameLess{});
  if (it == entries_.end() || it->first != name) {
    it = entries_.emplace(it, std::string(name), Value{});
    // An insert shifts the later places, so the table moves to a new layout, and places kept for
    // the old layout stop matching.
    layout_ = name_layouts::after_insert(layout_, name);
    writes_.bump();
  }
  return static_cast<std::size_t>(it - entries_.begin());
}

Value& Values::cell(std::string_view name) {
  return entries_[place_of(name)].second;
}

Value& Values::search_cell(const VarName& name) {
  const std::size_t place = place_of(name.text());
  // Read after place_of, which may have just changed the layout.
  name.keep(layout_, place);
  return entries_[place].second;
}

#ifdef VERTIL_PROBE_CROSS_CHECK
void Values::check_kept_place(const VarName& name, std::size_t place) const {
  if (place < entries_.size() && entries_[place].first == name.text()) return;
  std::fprintf(stderr, "variable layout: \"%.*s\" kept at place %zu of layout %u, not there\n",
               static_cast<int>(name.text().size()), name.text().data(), place, layout_);
  std::abort();
}
#endif

const Value* Values::find(std::string_view name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name, NameLess{});
  return (it != entries_.end() && it->first == name) ? &it->second : nullptr;
}

bool Values::has(std::string_view name) const {
  return find(name) != nullptr;
}

int Values::add_int_to(Value& v, int d) {
  v.add_int(d);
  // add_int leaves the kind alone, so setting the value again marks the cell as an integer.
  v.set_int(v.get_int());
  return v.get_int();
}

int Values::add_real_to(Value& v, double d) {
  v.set_real(v.get_real() + d);
  // Truncates toward zero: 2.7 gives 2, and -2.7 gives -2.
  return static_cast<int>(v.get_real());
}

}  // namespace vertil
