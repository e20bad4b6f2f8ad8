// A variable name that remembers where it was last found in a table.
//
// The rules read the same few names of every object of a kind, every frame,
// and objects of one kind carry the same names, so the place a name had in
// the last table looked at is almost always its place in the next one. A
// lookup through a VarName tries that place first (one comparison of names)
// and only searches when the name is not there. The place is a guess that is
// always checked: every lookup finds exactly the cell the plain name finds,
// and a guess that is wrong, out of range or never set costs the search.
//
// Declare one per call site or per file, for the program's whole run:
//   constinit VarName dead_count{"dead_count"};
// The name must outlive it (a string literal). The remembered place is the
// only thing that changes; it is kept with relaxed atomic operations, so
// tables in different threads may share one VarName.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace vertil {

class VarName {
 public:
  constexpr explicit VarName(std::string_view text) : text_(text) {}
  VarName(const VarName&) = delete;
  VarName& operator=(const VarName&) = delete;

  std::string_view text() const { return text_; }

  // The place of the name in the table it was last found in; 0 before any.
  std::size_t place() const { return place_.load(std::memory_order_relaxed); }
  void set_place(std::size_t place) const {
    place_.store(static_cast<std::uint32_t>(place), std::memory_order_relaxed);
  }

 private:
  std::string_view text_;
  mutable std::atomic<std::uint32_t> place_{0};
};

}  // namespace vertil
